/*
 * Sends the heartbeat request and reads the reply's kick field. The two readers differ only in the
 * text they accept: "0" keeps a log-in and "1" ends a session. Both go through KickText, which
 * finds the first kick child anywhere under the root.
 */
#include "session_check.h"

#include "interface.h"
#include "reply_fields.h"
#include "user_setting_defaults.h"

const char kHeartbeatTag[] = "Dvk_HeartBeat";

BOOL CSessionCheck::Send(HWND window, const std::string& token, const std::string& account) {
    tagAsyncRequest request;
    if (!CInterface::BuildHeartbeatParams(token, &request.params)) return FALSE;
    request.tag = kHeartbeatTag;
    request.replyWindow = window;
    request.url = CInterface::GetConfigValue("ONLINE", "ONLINE");
    request.extra = account;
    CInterface::AsyncRequest(request);
    return TRUE;
}

std::string CSessionCheck::KickText(const std::string& replyText, bool* found) {
    CReplyFields fields;
    std::string kick;
    *found = fields.Load(replyText) && fields.Find("kick", &kick);
    return kick;
}

BOOL CSessionCheck::IsSessionValid(const std::string& replyText) {
    bool found = false;
    const std::string kick = KickText(replyText, &found);
    return found && kick == "0";
}

BOOL CSessionCheck::IsKickedOut(const tagAsyncReply& reply, const std::string& currentAccount) {
    // Send stores the account as the request's extra text, so a reply asked for an earlier account
    // never ends the current one.
    if (!reply.result || currentAccount == kGuestUserName || reply.extra != currentAccount) return FALSE;
    bool found = false;
    const std::string kick = KickText(reply.replyText, &found);
    return found && kick == "1";
}
