// The notification-area menu of the main window: its entries by the
// session's state, the greying rules, and the tracking that lets the menu
// close when the user clicks elsewhere.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ucustommenu.h"

enum TrayCommand : UINT {
    kTrayCmdExit = 102,
    kTrayCmdExitAndClear = 103,
    kTrayCmdSwitchUser = 104,
    kTrayCmdSettings = 105,
    kTrayCmdStartPenrik = 106,
    kTrayCmdStartSablo = 107,
    kTrayCmdVisitPlatform = 108,
    kTrayCmdShowMain = 109,
};

struct TrayMenuState {
    bool loggedIn = false;
    bool loginBusy = false;
    bool penrikInstalled = false;
    bool sabloInstalled = false;
    // The settings dialog, the switch question or the clear question is shown.
    bool questionShown = false;
};

// An icon resource as a handle the menu may own, or null.
using TrayIconLoader = std::function<HICON(UINT iconId)>;
HICON LoadProgramIcon(UINT iconId);

// Appends the entries in their order, with the texts and icons of the state,
// and greys what the state rules out.
void BuildTrayMenu(CUCustomMenu* menu, const TrayMenuState& state, const TrayIconLoader& loadIcon = LoadProgramIcon);

// Brings the owner to the foreground, tracks the menu at the point (the
// chosen command arrives at the owner as WM_COMMAND) and posts WM_NULL after
// it, so that the menu closes when the user clicks elsewhere. With
// returnCommand the command is answered instead of sent.
UINT TrackTrayMenu(HWND owner, CUCustomMenu* menu, POINT at, bool returnCommand = false);
