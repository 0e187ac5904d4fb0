// The log-in road with the platform, without any window of its own: the
// log-in request ("Dvk_login" to config.ini [IP3] "URL "), the reading of
// its reply, the session save after a successful log-in, and the automatic
// log-in at start (the stored token first, then the remembered password).
//
// The log-in dialog makes one CLoginSession with its own window handle,
// starts a log-in with Login or StartAutoLogin, hands every
// WM_ASYNC_HTTP_REPLY it receives to OnReply and reacts to the outcome.
// Everything runs on the window's thread.
#pragma once

#include <windows.h>

#include <string>

#include "async_request.h"
#include "user_account_db.h"

extern const char kLoginTag[];  // "Dvk_login"

enum class LoginOutcome {
    kPending,         // a request is on its way: wait for its reply
    kLoggedIn,        // logged in and the session saved, or the stored session still valid
    kNotStarted,      // automatic log-in: not prepared, or the settings are from another machine
    kIgnored,         // a reply this session is not waiting for
    kNetworkFailure,  // box 113: no reply, an unreadable or unexpected one, a token that cannot be kept
    kNoSuchAccount,   // tip 115 at the account box
    kWrongPassword,   // tip 116 at the password box
    kNotActivated,    // box 118
    kLocked,          // box 181
    kUnsavableName,   // box 183: the name cannot be a local account; nothing was sent or written
};

class CLoginSession {
public:
    // Replies go to replyWindow (WM_ASYNC_HTTP_REPLY).
    explicit CLoginSession(HWND replyWindow);

    // Sends the log-in of the account and password, both as typed (the
    // caller has checked that they are 1 to 30 bytes). autoLogin is the
    // auto-login box: it is stored with the session, and only then the
    // password. kPending, or kUnsavableName without any request or file.
    LoginOutcome Login(const std::string& account, const std::string& password, bool autoLogin);

    // The automatic log-in's condition: the first account of userslist.ini
    // has AUTOLOGIN "1" and a remembered password. TRUE fills Account().
    BOOL PrepareAutoLogin();
    // Prepares, checks the machine marker and sends the session check with
    // the stored token (or, without a token, the log-in with the password).
    // kPending, or kNotStarted when nothing was sent.
    LoginOutcome StartAutoLogin();

    // Any reply of the window: the awaited log-in or session check gives
    // its outcome; a refused session check during an automatic log-in
    // sends the remembered password (kPending). Every other reply, or none,
    // is kIgnored.
    LoginOutcome OnReply(const tagAsyncReply* reply);

    // The account and password of the attempt.
    const tagUserAccount& Account() const { return account_; }
    BOOL IsLoggedIn() const { return loggedIn_; }
    BOOL IsAutoLoginPrepared() const { return autoLoginPrepared_; }
    BOOL IsBusy() const { return !awaitedTag_.empty(); }

    // Stores what a successful log-in keeps: folders, first settings,
    // token, machine marker, AUTOLOGIN, remembered account, account list.
    // FALSE when the token does not read back unchanged or cannot be sent
    // in a session check: such a session would end at the next check.
    BOOL SaveLoginSession(const std::string& token);

private:
    LoginOutcome OnLoginReply(const tagAsyncReply& reply);
    LoginOutcome OnSessionCheckReply(const tagAsyncReply& reply);
    void AppendLogLine() const;

    HWND replyWindow_;
    tagUserAccount account_;
    bool autoLogin_ = false;
    BOOL autoLoginPrepared_ = FALSE;
    BOOL loggedIn_ = FALSE;
    std::string awaitedTag_;  // the tag of the request on its way, or ""
};
