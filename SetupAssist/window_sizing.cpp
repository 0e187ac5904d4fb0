/*
 * Places one control or sizes a window, either in the installer's window itself or in its first
 * inner dialog page. A non-zero id moves and sizes that control; id 0 sizes the window so its
 * client area matches, or sizes the page exactly.
 */
#include "window_sizing.h"

namespace {

// Shared by every SetWindowPos call here, so nothing changes window order or takes activation.
const UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE;

// The outer size of a window whose inside is width x height, from the
// window's own styles and menu.
SIZE OuterSizeFor(HWND window, int width, int height) {
    RECT rect = {0, 0, width, height};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE));
    // A child window cannot have a menu, so only a top-level window's menu adds its bar height to
    // the outer size.
    const BOOL hasMenu = (style & WS_CHILD) == 0 && GetMenu(window) != nullptr;
    AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void PlaceControl(HWND window, int controlId, int x, int y, int width, int height) {
    HWND control = GetDlgItem(window, controlId);
    if (control) SetWindowPos(control, nullptr, x, y, width, height, kKeepOrder);
}

}  // namespace

void PlaceControlOrSizeWindow(HWND window, int controlId, int x, int y, int width, int height) {
    if (!IsWindow(window)) return;
    if (controlId != 0) {
        PlaceControl(window, controlId, x, y, width, height);
        return;
    }
    const SIZE outer = OuterSizeFor(window, width, height);
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, kKeepOrder | SWP_NOMOVE);
}

void PlaceControlOrSizePage(HWND window, int controlId, int x, int y, int width, int height) {
    if (!IsWindow(window)) return;
    // Only the first child of the dialog class is looked at; any later page is left alone.
    HWND page = FindWindowEx(window, nullptr, TEXT("#32770"), nullptr);
    if (!page) return;
    if (controlId != 0) {
        PlaceControl(page, controlId, x, y, width, height);
        return;
    }
    // No frame adjustment here: the page's outer size is width x height as given.
    SetWindowPos(page, nullptr, 0, 0, width, height, kKeepOrder | SWP_NOMOVE);
}
