/*
 * Drives the main window's tray icon. It adds the icon with the brand tip, turns mouse
 * notifications into showing the window or opening the menu, and shows installation balloons. The
 * menu is built from the injected state reader, icon loader and cursor reader, and only one is
 * tracked at a time. HandleMessage gives each message first to the open menu, then to the icon's
 * check for a restarted shell.
 */
#include "main_wnd_tray.h"

#include "private_messages.h"
#include "resource.h"
#include "window/wnd.h"

// Example: code 3 falls to the default and gives the title string, as do 7 to 11, 13 and codes
// above 14.
UINT InstallNoticeStringId(WPARAM code) {
    switch (code) {
    case 0: return IDS_NOTICE_INSTALLED;
    case 1: return IDS_NOTICE_UNKNOWN_ERROR;
    case 2: return IDS_NOTICE_ALREADY_INSTALLED;
    case 4: return IDS_NOTICE_PROGRAM_MISSING;
    case 5: return IDS_NOTICE_INSTALL_FAILED;
    case 6: return IDS_NOTICE_UNINSTALLED;
    case 12: return IDS_NOTICE_INITIALISE_FIRST;
    case 14: return IDS_NOTICE_DOWNLOAD_FAILED;
    default: return IDS_NOTICE_TITLE;
    }
}

CMainWndTray::CMainWndTray(HWND content, HWND frame) : content_(content), frame_(frame) {}

BOOL CMainWndTray::AddIcon() {
    // Loaded once. LR_SHARED leaves the icon to the system, so it is never destroyed here, and
    // later AddIcon calls reuse it.
    if (!programIcon_) {
        programIcon_ = static_cast<HICON>(::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(IDI_DRAVIK), IMAGE_ICON,
                                                       16, 16, LR_SHARED));
    }
    return icon_.Add(content_, WM_TRAY_NOTIFY, programIcon_, LoadResourceString(IDS_BRAND_NAME));
}

LRESULT CMainWndTray::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONUP:
        ShowFromTray(true);
        break;
    case WM_RBUTTONUP:
        OpenMenu();
        break;
    default:
        break;
    }
    return 0;
}

void CMainWndTray::OpenMenu() {
    // A right click while a menu is being tracked is ignored.
    if (menu_) return;  // one menu at a time
    POINT at = {0, 0};
    if (readCursor_) {
        // The injected reader takes the place of the real cursor position.
        at = readCursor_();
    } else {
        ::GetCursorPos(&at);
    }
    menu_.reset(new CUCustomMenu);
    // With no state reader, the menu is built from a default TrayMenuState.
    BuildTrayMenu(menu_.get(), readState_ ? readState_() : TrayMenuState{}, loadIcon_);
    // Once Add has run, the owner is the icon's window; before that, the content window.
    HWND owner = icon_.Record().hWnd ? icon_.Record().hWnd : content_;
    TrackTrayMenu(owner, menu_.get(), at);
    // menu_ is set only while tracking runs, so HandleMessage forwards menu messages only during
    // that time.
    menu_.reset();
}

LRESULT CMainWndTray::OnInstallNotice(WPARAM code) {
    icon_.ShowBalloon(LoadResourceString(IDS_NOTICE_TITLE), LoadResourceString(InstallNoticeStringId(code)));
    return 0;
}

BOOL CMainWndTray::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The menu comes first, so its measuring and drawing messages are consumed before the icon
    // check.
    if (menu_ && menu_->HandleOwnerMessage(message, wParam, lParam, result)) return TRUE;
    if (icon_.OnShellMessage(message)) {
        *result = 0;
        return TRUE;
    }
    return FALSE;
}

void CMainWndTray::ShowFromTray(bool withFrame) {
    // The frame is shown before the content, which is then brought to the foreground.
    if (withFrame && frame_) ::ShowWindow(frame_, SW_SHOW);
    ::ShowWindow(content_, SW_SHOW);
    ::SetForegroundWindow(content_);
}

void CMainWndTray::HideToTray() {
    ::ShowWindow(content_, SW_HIDE);
    // The reverse order of ShowFromTray: content first, then frame.
    if (frame_) ::ShowWindow(frame_, SW_HIDE);
}
