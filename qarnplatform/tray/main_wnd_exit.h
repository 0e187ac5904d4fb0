// How the main program ends: the close button's decision (hide, end, or ask
// with the exit dialog) and the end itself, which logs the user out as the
// user's settings ask, removes the tray icon and ends the process.
//
// The log-out is sent and waited for, at most kExitLogoutWaitMs with the
// window's messages pumped, so that a user who leaves is really logged out
// while a dead platform never keeps the user waiting long. A failed or late
// log-out still ends the program. No setting is written on the way out.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CMainWndTray;
class CUExitDlgProxy;

constexpr DWORD kExitLogoutWaitMs = 3000;

struct ExitSessionState {
    bool loggedIn = false;
    std::string account;  // the user record's account (the guest's name for a guest)
    std::string token;    // the session token
};

// Deletes the account's cached user information. Only an account that is
// one plain folder name has a cache folder of its own; anything else could
// name the users' folder or a root, and nothing is deleted.
void ForgetUserInfo(const std::string& account);

// Forgets the account's cached user information, sends "Dvk_Logout" with
// the token and waits for the reply at most timeoutMs, dispatching this
// thread's messages meanwhile. TRUE when the platform answered in time.
BOOL LogoutAndWait(const std::string& account, const std::string& token, DWORD timeoutMs);

// The line of user_login.log for an exit chosen from the tray menu.
std::string ExitLogLine(const std::string& account, const SYSTEMTIME& now);

class CMainWndExit {
public:
    // mainWindow: the parent of the clear question; tray: the icon to remove
    // and the hiding road of the close button.
    CMainWndExit(HWND mainWindow, CMainWndTray* tray);
    ~CMainWndExit();

    // Tray command 102: the exit line in user_login.log, then the end.
    void OnCmdExit(const ExitSessionState& session);
    // Tray command 103 (clear TRUE) and every other end. Does not return,
    // unless a test replaced the process end.
    void ExitProgram(const ExitSessionState& session, BOOL clearAccount);
    // The close button (and the system menu's close).
    void OnBtnClose(const ExitSessionState& session);

    // While shown, the tray menu greys its account entries.
    bool IsClearQuestionShown() const { return clearQuestionShown_; }
    bool IsExitDialogShown() const { return exitDialog_ != nullptr; }

private:
    HWND mainWindow_;
    CMainWndTray* tray_;
    bool clearQuestionShown_ = false;
    std::unique_ptr<CUExitDlgProxy> exitDialog_;
};
