// The session check ("Dvk_HeartBeat"): the stored token, the local time and
// the drawing programs running now, sent to config.ini [ONLINE] ONLINE. The
// log-in dialog sends it once before an automatic log-in; the main window
// sends it every minute and ends the session when the platform says so.
#pragma once

#include <windows.h>

#include <string>

#include "async_request.h"

extern const char kHeartbeatTag[];  // "Dvk_HeartBeat"

class CSessionCheck {
public:
    // Sends the check asynchronously; the reply goes to the window, tagged
    // kHeartbeatTag, with the account as its extra text. FALSE when the
    // token is too long to be packed (nothing is sent).
    static BOOL Send(HWND window, const std::string& token, const std::string& account);

    // The log-in dialog's reading: the session is valid only when the
    // reply's "kick" is exactly "0".
    static BOOL IsSessionValid(const std::string& replyText);

    // The main window's reading: the session of currentAccount has been
    // ended by the platform only when the reply was asked for that account,
    // the account is not the guest, and "kick" is exactly "1". Failed
    // requests and every other reply keep the session.
    static BOOL IsKickedOut(const tagAsyncReply& reply, const std::string& currentAccount);

private:
    static std::string KickText(const std::string& replyText, bool* found);
};
