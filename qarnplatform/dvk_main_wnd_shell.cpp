// What the main window hands to its tray icon, tray menu, exit, settings,
// download list and update check, and its answers to the pages' points and
// usage-count requests. Each is virtual: these parts are built out on their
// own. Until then the close button ends the program at once, the hide
// button hides the pair, and the pages are told to stop (-1).
#include "dvk_main_wnd.h"
#include "main_wnd_ids.h"

int CDVKMainWnd::StartUpdateCheck() { return 0; }

void CDVKMainWnd::AddTrayIcon() {}

void CDVKMainWnd::RemoveTrayIcon() {}

void CDVKMainWnd::ExitProgram(BOOL /*askFirst*/) {
    RemoveTrayIcon();
    ::ExitProcess(0);
}

void CDVKMainWnd::HideToTray() {
    if (HWND frame = GetFrameHandle()) ::ShowWindow(frame, SW_HIDE);
    ShowWindow(SW_HIDE);
}

void CDVKMainWnd::OnBtnSettings() {}

void CDVKMainWnd::OnBtnClose() { ExitProgram(FALSE); }

void CDVKMainWnd::OnBtnVersion() {}

void CDVKMainWnd::OnBtnDownloadList() {}

BOOL CDVKMainWnd::OnTrayCommand(UINT /*id*/) { return FALSE; }

LRESULT CDVKMainWnd::OnTrayNotify(WPARAM, LPARAM) { return 0; }

LRESULT CDVKMainWnd::OnInstallNotice(WPARAM, LPARAM) { return 0; }

LRESULT CDVKMainWnd::OnShowDownloadList() { return 0; }

LRESULT CDVKMainWnd::OnPayPointsRequest(LPARAM) { return -1; }

LRESULT CDVKMainWnd::OnUsageCount(LPARAM) { return -1; }

void CDVKMainWnd::OnSysCommand(WPARAM command, LPARAM lParam) { DefaultWith(WM_SYSCOMMAND, command, lParam); }

void CDVKMainWnd::InitVersionLabel() {
    versionLabel_.SubclassDlgItem(IDC_MW_VERSION, this);
    versionLabel_.SetTransparent(TRUE).SetTextColor(RGB(90, 110, 130)).SetFontSize(9);
    versionLabel_.SetAlignment(CLabel::kAlignRight);
    versionLabel_.MoveWindow(700, 561, 196, 16);
}
