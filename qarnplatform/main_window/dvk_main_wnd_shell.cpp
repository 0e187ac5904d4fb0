// What the main window hands to its tray icon and menu, its exit and close
// decision, the settings dialog, and its answers to the pages' points and
// usage-count requests and the installation notices.
#include <memory>

#include "dvk_main_wnd.h"
#include "material_web_dlg.h"
#include "udownloaddlg.h"
#include "update_mgr.h"
#include "interface.h"
#include "main_wnd_exit.h"
#include "main_wnd_ids.h"
#include "main_wnd_tray.h"
#include "page_requests.h"
#include "window/wnd.h"
#include "resource.h"
#include "window/shell_open.h"
#include "umessageboxex.h"
#include "user_set_dlg.h"

// The tray is created on first use from the window and frame handles. Its state reader calls
// ReadTrayMenuState each time, so the menu shows the window's flags as they are at that moment.
CMainWndTray& CDVKMainWnd::Tray() {
    if (!tray_) {
        tray_.reset(new CMainWndTray(m_hWnd, GetFrameHandle()));
        tray_->SetStateReader([this] { return ReadTrayMenuState(); });
    }
    return *tray_;
}

// Also created on first use. It holds a pointer to the tray and creates the tray if none exists
// yet, so both objects stay owned by this window.
CMainWndExit& CDVKMainWnd::Exit() {
    if (!exit_) exit_.reset(new CMainWndExit(m_hWnd, &Tray()));
    return *exit_;
}

// Converts the window's BOOL flags to bools for the menu. The install flags come from the states
// kept by the install checks.
TrayMenuState CDVKMainWnd::ReadTrayMenuState() const {
    TrayMenuState state;
    state.loggedIn = loggedIn_ != FALSE;
    state.loginBusy = loginBusy_ != FALSE;
    state.penrikInstalled = IsProgramInstalled(PenrikProgram().code) != FALSE;
    state.sabloInstalled = IsProgramInstalled(SabloProgram().code) != FALSE;
    // The settings dialog, the switch question (a log-in road that is open)
    // or the clear question.
    state.questionShown = settingsShown_ || interacting_ || (exit_ && exit_->IsClearQuestionShown());
    return state;
}

// The exit helper gets a by-value copy of the log-in flag, the account and the session token, so
// each exit decision uses the token held at the moment of that call.
ExitSessionState CDVKMainWnd::ExitSession() const {
    ExitSessionState session;
    session.loggedIn = loggedIn_ != FALSE;
    session.account = user_.account;
    session.token = sessionToken_;
    return session;
}

// Returns 0 when the program keeps running and 1 after posting a quit. The manager is created
// once, and its timers are routed through ArmTimer and StopTimer.
int CDVKMainWnd::StartUpdateCheck() {
    if (!updateMgr_) {
        updateMgr_ = std::make_unique<CUpdateMgr>();
        // The watch's timer 1004 lives in the window's list like the others.
        updateMgr_->UseWindowTimers({[this](UINT_PTR id, UINT periodMs) { ArmTimer(id, periodMs); },
                                     [this](UINT_PTR id) { StopTimer(id); }});
    }
    // The first check's updater starts once the window has been painted
    // (FinishStartUp); a later check's at once.
    if (updateMgr_->PrepareUpdateCheck(m_hWnd) != kUpdateCheckQuit) {
        if (startUpFinished_) updateMgr_->StartPreparedLaunch(m_hWnd);
        return 0;
    }
    // The updater could not start, or an installation is pending: the
    // program ends (the updater installs and starts it again).
    ::PostQuitMessage(0);
    return 1;
}

// outcome comes from the updater's launch message. The program quits only when the manager answers
// kUpdateCheckQuit.
void CDVKMainWnd::OnUpdaterLaunched(WPARAM outcome) {
    if (updateMgr_ && updateMgr_->OnLaunchFinished(outcome) == kUpdateCheckQuit) ::PostQuitMessage(0);
}

// Each watch tick may return text for the version label. An empty text leaves the label as it is.
void CDVKMainWnd::OnUpdaterWatch() {
    if (!updateMgr_) return;
    const std::string text = updateMgr_->OnWatchTimer();
    if (!text.empty()) versionLabel_.SetText(text);
}

void CDVKMainWnd::AddTrayIcon() { Tray().AddIcon(); }

// Does not create the tray just to remove an icon that was never added.
void CDVKMainWnd::RemoveTrayIcon() {
    if (tray_) tray_->RemoveIcon();
}

void CDVKMainWnd::ExitProgram(BOOL clearAccount) { Exit().ExitProgram(ExitSession(), clearAccount); }

void CDVKMainWnd::HideToTray() { Tray().HideToTray(); }

// settingsShown_ blocks a second dialog while the modal one runs, and ReadTrayMenuState reports it
// as an open question. The inner block destroys the dialog before the flag clears. The dialog gets
// a null parent.
void CDVKMainWnd::OnBtnSettings() {
    if (settingsShown_) return;
    settingsShown_ = TRUE;
    {
        CUserSetDlgProxy dialog(static_cast<HWND>(nullptr));
        dialog.SetUser(user_.account);
        dialog.DoModal();
    }
    settingsShown_ = FALSE;
}

void CDVKMainWnd::OnBtnClose() { Exit().OnBtnClose(ExitSession()); }

void CDVKMainWnd::OnBtnVersion() { StartUpdateCheck(); }

void CDVKMainWnd::OnBtnDownloadList() { OnShowDownloadList(); }

// Returns TRUE for each tray command listed here and FALSE for any other id. Plain exit goes
// through the exit helper's command path; exit-and-clear calls ExitProgram with clearAccount TRUE.
BOOL CDVKMainWnd::OnTrayCommand(UINT id) {
    switch (id) {
    case kTrayCmdExit:
        Exit().OnCmdExit(ExitSession());
        return TRUE;
    case kTrayCmdExitAndClear:
        ExitProgram(TRUE);
        return TRUE;
    case kTrayCmdSwitchUser:
        SwitchUser();
        return TRUE;
    case kTrayCmdSettings:
        OnBtnSettings();
        return TRUE;
    case kTrayCmdStartPenrik:
        LaunchSoftware(PenrikProgram().code);
        return TRUE;
    case kTrayCmdStartSablo:
        LaunchSoftware(SabloProgram().code);
        return TRUE;
    case kTrayCmdVisitPlatform:
        ShellOpenTarget(CInterface::GetConfigValue("TOVEMAR", "TOVEMAR"), SW_SHOW);
        return TRUE;
    case kTrayCmdShowMain:
        Tray().ShowFromTray(false);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CDVKMainWnd::OnTrayNotify(WPARAM wParam, LPARAM lParam) { return Tray().OnTrayNotify(wParam, lParam); }

LRESULT CDVKMainWnd::OnInstallNotice(WPARAM code, LPARAM) { return Tray().OnInstallNotice(code); }

// A logged-out user gets only a message. The list is created once. Each showing passes the current
// page's internet and setup managers, or null for each when there is no page.
LRESULT CDVKMainWnd::OnShowDownloadList() {
    if (!loggedIn_) {
        AskUser(LoadResourceString(IDS_LOGIN_FIRST), kMessageBoxOk);
        return 0;
    }
    if (!downloadList_) {
        // Its rows' requests go to the store page, wherever it is then.
        CUDownloadListBox::SetPageWindowSource(&GetMaterialPageWindow);
        downloadList_ = std::make_unique<CUDownloadDlgProxy>(m_hWnd);
    }
    CMaterialNagWebDlg* page = materialPage_ ? materialPage_->GetMaterialPage() : nullptr;
    downloadList_->Show(page ? page->GetInetManager() : nullptr, page ? page->GetSetupManager() : nullptr);
    return 0;
}

CUDownloadDlgProxy* CDVKMainWnd::GetDownloadList() const { return downloadList_.get(); }

// Both page handlers share one helper, created on first use with userInfo_ and a callback that
// refreshes the user display. Each call passes a fresh session holding the current log-in flag and
// account.
LRESULT CDVKMainWnd::OnPayPointsRequest(WPARAM kind, LPARAM request) {
    if (!pageRequests_) pageRequests_.reset(new CMainWndPageRequests(&userInfo_, [this] { RefreshUserDisplay(); }));
    PageRequestSession session;
    session.loggedIn = loggedIn_ != FALSE;
    session.account = user_.account;
    return pageRequests_->OnPayPointsRequest(kind, request, session);
}

LRESULT CDVKMainWnd::OnUsageCount(WPARAM kind, LPARAM request) {
    if (!pageRequests_) pageRequests_.reset(new CMainWndPageRequests(&userInfo_, [this] { RefreshUserDisplay(); }));
    PageRequestSession session;
    session.loggedIn = loggedIn_ != FALSE;
    session.account = user_.account;
    return pageRequests_->OnUsageCount(kind, request, session);
}

void CDVKMainWnd::OnSysCommand(WPARAM command, LPARAM lParam) {
    // The low four bits of a system command are used by Windows internally, so they are masked
    // off. That way a close from the system menu or the title bar follows the same path as the
    // close button; other commands get default handling.
    if ((command & 0xFFF0) == SC_CLOSE) {
        OnBtnClose();
        return;
    }
    DefaultWith(WM_SYSCOMMAND, command, lParam);
}

// The label sits right-aligned in a fixed 196 by 16 box at 700, 561 in the window's client
// coordinates.
void CDVKMainWnd::InitVersionLabel() {
    const std::string text = OwnVersionLabel();
    versionLabel_.SubclassDlgItem(IDC_MW_VERSION, this);
    // A click arrives as command 1077: the update check.
    versionLabel_.SetLink(TRUE, TRUE).SetText(text).SetTransparent(TRUE).SetFontName("宋体").SetFontSize(10);
    versionLabel_.SetTextColor(RGB(38, 72, 94)).SetLinkCursor(::LoadCursor(nullptr, IDC_HAND));
    versionLabel_.SetAlignment(CLabel::kAlignRight);
    versionLabel_.MoveWindow(700, 561, 196, 16);
}
