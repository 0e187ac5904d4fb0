/*
 * Turns a dialog button into an owner-drawn one and keeps it so: MakeOwnerDrawn swaps the
 * button-kind bits of the style, and WindowProc then rewrites later style changes and turns double
 * clicks into presses.
 */
#include "window/button.h"

void CButton::MakeOwnerDrawn() {
    ownerDrawn_ = true;
    // Only the BS_TYPEMASK bits are replaced, so the other style bits survive; SWP_FRAMECHANGED
    // makes the window take up the changed style.
    LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ownerDrawn_) {
        if (message == BM_SETSTYLE) {
            // The dialog sets BS_DEFPUSHBUTTON or BS_PUSHBUTTON; keep owner drawing.
            WPARAM style = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
            return DefaultWith(message, style, lParam);
        }
        if (message == WM_LBUTTONDBLCLK) {
            // Owner-drawn buttons report double clicks instead of pressing.
            return SendMessage(WM_LBUTTONDOWN, wParam, lParam);
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
