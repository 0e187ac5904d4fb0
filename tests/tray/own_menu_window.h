// The popup menu window ("#32768") this thread is tracking. Other test
// programs may show menus at the same time; only this thread's is meant.
#pragma once

#include <windows.h>

namespace tray_test {

inline BOOL CALLBACK TakeMenuWindow(HWND hwnd, LPARAM out) {
    char name[16] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    if (lstrcmpA(name, "#32768") != 0 || !::IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
}

inline HWND FindOwnMenuWindow() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), TakeMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace tray_test
