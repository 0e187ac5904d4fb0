/*
 * Builds the notification-area popup menu from a TrayMenuState and shows it at a point.
 * BuildTrayMenu creates the popup, appends the eight entries in a fixed order, then greys entries
 * by the state. TrackTrayMenu needs a menu already built by it, since it returns 0 when the menu
 * has no handle.
 */
#include "tray_menu.h"

#include "resource.h"
#include "window/wnd.h"

HICON LoadProgramIcon(UINT iconId) {
    // Loads a 16 by 16 icon from the resource module; LoadImageA answers null when the resource is
    // not there.
    return static_cast<HICON>(::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 16, 16, 0));
}

void BuildTrayMenu(CUCustomMenu* menu, const TrayMenuState& state, const TrayIconLoader& loadIcon) {
    // Nothing is appended when there is no menu or the popup cannot be created.
    if (!menu || !menu->CreatePopupMenu()) return;
    auto add = [&](UINT command, UINT text, UINT icon) {
        // An icon id of 0 means no icon, and the loader is not called then.
        menu->AppendItem(0, new CUCustomMenuText(command, LoadResourceString(text), icon ? loadIcon(icon) : nullptr));
    };
    add(kTrayCmdShowMain, IDS_TRAY_SHOW_MAIN, 0);
    add(kTrayCmdVisitPlatform, IDS_TRAY_VISIT_PLATFORM, 0);
    if (state.penrikInstalled) {
        // Both branches use the same command; only the text and icon tell whether the program is
        // installed.
        add(kTrayCmdStartPenrik, IDS_TRAY_START_PENRIK, IDI_PENRIK);
    } else {
        add(kTrayCmdStartPenrik, IDS_TRAY_START_PENRIK_MISSING, IDI_PENRIK_MISSING);
    }
    if (state.sabloInstalled) {
        add(kTrayCmdStartSablo, IDS_TRAY_START_SABLO, IDI_SABLO);
    } else {
        add(kTrayCmdStartSablo, IDS_TRAY_START_SABLO_MISSING, IDI_SABLO_MISSING);
    }
    add(kTrayCmdSettings, IDS_TRAY_SETTINGS, 0);
    add(kTrayCmdSwitchUser, state.loggedIn ? IDS_TRAY_SWITCH_USER : IDS_TRAY_LOGIN, 0);
    add(kTrayCmdExitAndClear, IDS_TRAY_EXIT_AND_CLEAR, 0);
    add(kTrayCmdExit, IDS_TRAY_EXIT, 0);

    // Greying rules overlap, and greying an entry twice changes nothing. For example, a logged-out
    // session with the settings dialog shown greys Settings, Switch User and Exit and Clear.
    if (!state.loggedIn) menu->GrayItem(kTrayCmdExitAndClear);
    if (state.questionShown) {
        for (UINT command : {kTrayCmdSettings, kTrayCmdSwitchUser, kTrayCmdExitAndClear}) menu->GrayItem(command);
    }
    if (state.loginBusy) {
        for (UINT command : {kTrayCmdSwitchUser, kTrayCmdSettings}) menu->GrayItem(command);
    }
}

UINT TrackTrayMenu(HWND owner, CUCustomMenu* menu, POINT at, bool returnCommand) {
    if (!menu || !menu->GetSafeHmenu()) return 0;
    // Without the foreground the menu would not close on a click elsewhere.
    ::SetForegroundWindow(owner);
    // Flags 0 keep the default alignment and button, and the choice is posted to the owner as
    // WM_COMMAND.
    UINT flags = returnCommand ? TPM_RETURNCMD : 0;
    // Without TPM_RETURNCMD, TrackPopupMenu's answer only tells success, so the caller gets a
    // nonzero value rather than a command id.
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu->GetSafeHmenu(), flags, at.x, at.y, 0, owner, nullptr));
    ::PostMessageA(owner, WM_NULL, 0, 0);
    return chosen;
}
