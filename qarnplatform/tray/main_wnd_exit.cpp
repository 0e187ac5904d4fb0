/*
 * Carries out the program's end. The tray's exit command logs a line and then ends. The close
 * button reads the user's settings and either hides the window to the tray, ends, or asks through
 * the exit dialog. ExitProgram decides from the auto-login and remember-account texts, or from the
 * clear question, whether to log out and remove the local user. It then removes the tray icon,
 * sends the log-out on a worker thread, waits with messages pumped, and ends through
 * EndOwnProcess. A shared_ptr lets the worker and the waiter share the LogoutJob, so either one
 * may finish last.
 */
#include "main_wnd_exit.h"

#include <process.h>

#include <atomic>
#include <cstdio>

#include "account_name.h"
#include "file_utils.h"
#include "interface.h"
#include "log_file.h"
#include "main_wnd_tray.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "process_end.h"
#include "resource.h"
#include "uexitdlg.h"
#include "umessageboxex.h"
#include "user_info.h"
#include "user_set_config.h"
#include "window/wnd.h"

namespace {

// What the log-out worker and the waiting thread share; the worker may
// outlive the wait (a platform that does not answer).
struct LogoutJob {
    std::string url;
    std::string body;
    // Written by the worker before it sets done. It is atomic because, after a timeout, the waiter
    // may read it while the worker is still running.
    std::atomic<bool> answered{false};
    // A manual-reset event that starts unsignalled. It is null if creation failed, and
    // LogoutAndWait checks for that before it starts any thread.
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~LogoutJob() {
        if (done) ::CloseHandle(done);
    }
};

unsigned __stdcall LogoutThread(void* parameter) {
    // Takes ownership of the heap copy handed through void* and deletes it on return; the local
    // copy keeps the job alive even after the waiter has gone.
    std::unique_ptr<std::shared_ptr<LogoutJob>> held(static_cast<std::shared_ptr<LogoutJob>*>(parameter));
    std::shared_ptr<LogoutJob> job = *held;
    std::string reply;
    // Only a PostRequest result of 1 counts as answered. The reply text is never read.
    job->answered = CInterface::PostRequest(job->url, job->body, &reply) == 1;
    ::SetEvent(job->done);
    return 0;
}

// Waits for the handle, dispatching every message of this thread; a quit
// message stays queued for the thread's own loop.
BOOL WaitPumpingAll(HANDLE handle, DWORD timeoutMs) {
    // GetTickCount64 does not wrap, so the deadline comparison stays valid.
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        // Recomputed on every pass so dispatching messages never stretches the total wait.
        // Example: with a timeout of 3000 and a message at 1000, the next wait is 2000. Past the
        // deadline this is 0, so the wait only polls.
        const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
        DWORD woke = ::MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return TRUE;
        // WAIT_OBJECT_0 + 1 means input is queued. A timeout or a failure ends with FALSE.
        if (woke != WAIT_OBJECT_0 + 1) return FALSE;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return ::WaitForSingleObject(handle, left) == WAIT_OBJECT_0;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

}  // namespace

void ForgetUserInfo(const std::string& account) {
    if (!IsPlainFolderName(account)) return;
    const std::string folder = CUserInfoOperate::GetUserInfoFolder(account);
    if (PathExists(folder)) DeletePath(folder);
}

BOOL LogoutAndWait(const std::string& account, const std::string& token, DWORD timeoutMs) {
    // The cache is forgotten before the request, so even a failed log-out leaves no cached user
    // information.
    ForgetUserInfo(account);
    auto job = std::make_shared<LogoutJob>();
    if (!job->done) return FALSE;
    job->url = CInterface::GetConfigValue("LOGOUT", "LOGOUT");
    job->body = CInterface::PackParams({token}, 1);
    // The worker gets its own heap shared_ptr. If the thread cannot start, it is deleted here
    // because no worker will ever free it.
    auto* handOver = new std::shared_ptr<LogoutJob>(job);
    uintptr_t thread = _beginthreadex(nullptr, 0, LogoutThread, handOver, 0, nullptr);
    if (!thread) {
        delete handOver;
        return FALSE;
    }
    ::CloseHandle(reinterpret_cast<HANDLE>(thread));
    // A timeout gives FALSE even if the worker succeeds later.
    return WaitPumpingAll(job->done, timeoutMs) && job->answered;
}

std::string ExitLogLine(const std::string& account, const SYSTEMTIME& now) {
    char tail[64] = {};
    // Zero-padded fields, a space in front and a newline after: 21 characters, which fit well
    // within the 64-byte buffer.
    std::snprintf(tail, sizeof tail, " %04d-%02d-%02d %02d:%02d:%02d\n", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return "[User Exit] Exit dravik " + account + tail;
}

CMainWndExit::CMainWndExit(HWND mainWindow, CMainWndTray* tray) : mainWindow_(mainWindow), tray_(tray) {}

CMainWndExit::~CMainWndExit() = default;

void CMainWndExit::OnCmdExit(const ExitSessionState& session) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CLogFile::AppendLine(ExitLogLine(session.account, now), common::pathhelper::GetUserLoginLogPath());
    ExitProgram(session, FALSE);
}

void CMainWndExit::ExitProgram(const ExitSessionState& session, BOOL clearAccount) {
    // Both start false, so a session that is not logged in only loses its icon and ends.
    bool logout = false;
    bool removeUser = false;
    if (session.loggedIn) {
        CUserSetConfig settings(session.account);
        const std::string autoLogin = settings.ReadAutoLoginText();
        const std::string remember = settings.ReadRememberAccountText();
        bool cleared = false;
        if (clearAccount) {
            int answer = -1;
            // Kept true only while the modal question runs, so that the tray menu greys its
            // account entries.
            clearQuestionShown_ = true;
            CUMessageBoxEXProxy question(LoadResourceString(IDS_CLEAR_QUESTION), &answer, kMessageBoxOkCancel,
                                         mainWindow_);
            question.DoModal();
            clearQuestionShown_ = false;
            // Cancel or closing the box leaves cleared false, so the settings decide below.
            if (answer == kResultOk) {
                logout = removeUser = cleared = true;
            }
        }
        if (!cleared) {
            // An account that logs in by itself stays logged in for the next start.
            logout = autoLogin.empty() || autoLogin[0] != '1';
            // Removal happens only when the text starts with '0'; an empty text keeps the user.
            removeUser = !remember.empty() && remember[0] == '0';
        }
    }
    // The icon goes before the log-out wait of up to kExitLogoutWaitMs.
    if (tray_) tray_->RemoveIcon();
    if (logout) {
        // The result is ignored: a failed or late log-out still ends the program.
        LogoutAndWait(session.account, session.token, kExitLogoutWaitMs);
    }
    if (removeUser) CInterface::RemoveLocalUser(session.account);
    EndOwnProcess(0);
}

void CMainWndExit::OnBtnClose(const ExitSessionState& session) {
    CUserSetConfig settings(session.account);
    const std::string neverNotice = settings.ReadNeverNoticeText();
    const std::string exitType = settings.ReadExitTypeText();
    // Only the exact text "0" brings up the dialog. Any other text, including an empty one,
    // follows the stored exit type.
    if (neverNotice == "0") {
        // exitDialog_ is non-null only while the dialog is modal; IsExitDialogShown relies on
        // this.
        exitDialog_.reset();
        int result = -1;
        exitDialog_.reset(new CUExitDlgProxy(&result, nullptr));
        exitDialog_->SetIniPath(common::pathhelper::GetUserSettingPath(session.account));
        // The dialog preselects 0 for "0" and 1 for anything else.
        exitDialog_->SetExitType(exitType == "0" ? 0 : 1);
        exitDialog_->DoModal();
        exitDialog_.reset();
        // Any other result, such as closing the dialog, leaves the window as it is.
        if (result == kExitMinimize) {
            if (tray_) tray_->HideToTray();
        } else if (result == kExitQuit) {
            ExitProgram(session, FALSE);
        }
        return;
    }
    // "0" hides the window. Any other value, including an empty one, ends the program.
    if (exitType == "0") {
        if (tray_) tray_->HideToTray();
    } else {
        ExitProgram(session, FALSE);
    }
}
