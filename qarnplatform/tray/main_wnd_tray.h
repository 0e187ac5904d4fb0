// The main window's notification-area part: the icon for the whole session,
// a left click that shows the window, a right click that opens the tray
// menu, the installation balloons, and hiding to the notification area.
//
// The main window hands its messages to HandleMessage first: while the menu
// is tracked that carries the menu's measuring, drawing and mnemonics, and
// a restarted shell gets the icon again.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "tray_icon.h"
#include "tray_menu.h"

// The balloon text of an installation notice code (the title repeated for
// a code it does not know).
UINT InstallNoticeStringId(WPARAM code);

class CMainWndTray {
public:
    using StateReader = std::function<TrayMenuState()>;
    using CursorReader = std::function<POINT()>;

    // content: the main window, owner of the menu and window of the icon;
    // frame: its frame, or none.
    CMainWndTray(HWND content, HWND frame);

    void SetStateReader(StateReader reader) { readState_ = std::move(reader); }
    void SetIconLoader(TrayIconLoader loader) { loadIcon_ = std::move(loader); }
    void SetCursorReader(CursorReader reader) { readCursor_ = std::move(reader); }

    // Icon resource 128 with the brand name as its tip.
    BOOL AddIcon();
    void RemoveIcon() { icon_.Remove(); }

    // WM_TRAY_NOTIFY: WM_LBUTTONUP shows the frame and the window, WM_RBUTTONUP
    // opens the menu; 0 for every mouse message.
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM mouseMessage);
    // WM_INSTALL_NOTICE: the balloon of the code; 0.
    LRESULT OnInstallNotice(WPARAM code);
    BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Command 109 shows the window alone; a left click shows the frame too.
    void ShowFromTray(bool withFrame);
    // Hides the window, then its frame; the program goes on in the
    // notification area.
    void HideToTray();

    const CTrayIcon& Icon() const { return icon_; }
    bool IsMenuOpen() const { return menu_ != nullptr; }

private:
    void OpenMenu();

    HWND content_;
    HWND frame_;
    CTrayIcon icon_;
    HICON programIcon_ = nullptr;
    std::unique_ptr<CUCustomMenu> menu_;  // only while tracked
    StateReader readState_;
    TrayIconLoader loadIcon_ = LoadProgramIcon;
    CursorReader readCursor_;
};
