/*
 * An owner-drawn radio button that paints its glyph from a bitmap strip and draws its caption in
 * colors that follow focus. The control keeps its own check state: WindowProc answers BM_GETCHECK
 * and BM_SETCHECK itself, and checking one button posts WM_DIBRADIO_UNCHECK to the other members
 * of its dialog group. A global counter stamps each check, so an uncheck notice older than a
 * button's own latest check is ignored. Mouse and focus messages move m_radioState among the
 * hover, pressed and checked glyphs, while m_tRadioState keeps the state to return to when the
 * pointer leaves.
 */
#include "dibradiobutton.h"

#include <vector>

#include "window/memory_dc.h"

namespace {

// Counts the moments a radio button became checked. An uncheck notice
// carries the count of the check that sent it, so a notice that was still
// queued when this button was checked later is not taken.
LPARAM g_checkCount = 0;

}  // namespace

BOOL CDibRadioButton::Create(const std::string& caption, DWORD style, const RECT& rect, HWND parent, UINT id) {
    // Whatever button type the caller passes is replaced by BS_AUTORADIOBUTTON, and the other
    // style bits are kept.
    style = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_AUTORADIOBUTTON;
    HWND hwnd = ::CreateWindowExA(0, "BUTTON", caption.c_str(), style | WS_CHILD, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceModule(), nullptr);
    // Returns FALSE if the window could not be created or subclassed.
    return hwnd && SubclassWindow(hwnd);
}

void CDibRadioButton::PreSubclassWindow() {
    // The caption is captured once here, and Draw paints caption_, so later window text changes
    // are not shown.
    caption_ = GetWindowText();
    checked_ = ::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    kind_ = static_cast<int>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & BS_TYPEMASK);
    // Both accepted types count as kRadioKind, the only kind that a click or the Space key checks.
    if (kind_ == BS_AUTORADIOBUTTON || kind_ == 13) kind_ = kRadioKind;
    if (checked_) m_radioState = m_tRadioState = kChecked;
    MakeOwnerDrawn();
}

void CDibRadioButton::SetGlyphSet(int row) {
    // The strip has only rows 0 and 1, so any other value is ignored.
    if (row != 0 && row != 1) return;
    glyphRow_ = row;
    if (m_hWnd) Invalidate();
}

void CDibRadioButton::SetBackgroundColor(COLORREF color) {
    backgroundColor_ = color;
    if (m_hWnd) Invalidate();
}

void CDibRadioButton::SetTextColor(COLORREF color) {
    // Both the resting color and the color shown now are set, so the change appears without
    // waiting for a focus change.
    textColor_ = shownTextColor_ = color;
    if (m_hWnd) Invalidate();
}

void CDibRadioButton::SetFocusTextColor(COLORREF color) {
    focusTextColor_ = color;
    if (m_hWnd) Invalidate();
}

void CDibRadioButton::SetCurrentTextColor(COLORREF color) {
    shownTextColor_ = color;
    if (m_hWnd) Invalidate();
}

void CDibRadioButton::ApplyCheck(BOOL checked) {
    checked_ = checked;
    if (!checked) {
        m_radioState = m_tRadioState = kUnchecked;
        Invalidate();
        return;
    }
    // The other members of the group learn it by a posted message, so they
    // repaint after the click has been handled.
    checkCount_ = ++g_checkCount;
    // The group is collected by following GetNextDlgGroupItem until it returns a window already
    // met, which ends the loop when the group wraps around.
    std::vector<HWND> met;
    HWND parent = GetParent();
    for (HWND hwnd = m_hWnd; hwnd;) {
        bool seen = false;
        for (HWND known : met) seen = seen || known == hwnd;
        if (seen) break;
        met.push_back(hwnd);
        hwnd = ::GetNextDlgGroupItem(parent, hwnd, FALSE);
    }
    for (HWND hwnd : met) {
        // Each notice carries this check's stamp. A member that is checked later holds a larger
        // stamp and ignores the notice.
        if (hwnd != m_hWnd) ::PostMessageA(hwnd, WM_DIBRADIO_UNCHECK, 0, checkCount_);
    }
    m_radioState = m_tRadioState = kChecked;
    Invalidate();
}

LRESULT CDibRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        // Hover and leave notices arrive only while tracking is requested. The flag prevents
        // asking again on every move until WM_MOUSELEAVE clears it.
        if (!m_bTracking) m_bTracking = RequestMouseNotices(m_hWnd, HOVER_DEFAULT);
        break;
    case WM_MOUSEHOVER:
        mbOver = TRUE;
        m_radioState = checked_ ? kHoverChecked : kHoverUnchecked;
        Invalidate();
        break;
    case WM_MOUSELEAVE:
        mbOver = FALSE;
        m_bTracking = FALSE;
        m_radioState = m_tRadioState;
        Invalidate();
        break;
    case WM_LBUTTONDOWN:
        m_radioState = kPressed;
        m_bFocused = TRUE;
        pressed_ = TRUE;
        Invalidate();
        break;
    case WM_LBUTTONUP: {
        // The coordinates are signed: a release left of or above the control gives negative
        // values, which PtInRect rejects.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client = GetClientRect();
        // Only a release inside the client area that follows a press on this button checks it, so
        // dragging off the button cancels the check.
        if (::PtInRect(&client, point) && pressed_ && kind_ == kRadioKind) {
            ApplyCheck(TRUE);
            // The pointer is still over the control, so the hover glyph shows now and kChecked is
            // the state restored when the pointer leaves.
            m_radioState = kHoverChecked;
            m_tRadioState = kChecked;
        }
        pressed_ = FALSE;
        Invalidate();
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind_ == kRadioKind) ApplyCheck(TRUE);
        break;
    case WM_SETFOCUS:
        m_bFocused = TRUE;
        shownTextColor_ = focusTextColor_;
        Invalidate();
        break;
    case WM_KILLFOCUS:
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        pressed_ = m_bFocused = mbOver = FALSE;
        shownTextColor_ = textColor_;
        Invalidate();
        break;
    case BM_GETCHECK:
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        ApplyCheck(wParam != 0);
        return 0;
    case WM_DIBRADIO_UNCHECK:
        // A notice stamped before this button's own last check is dropped: a button checked with
        // stamp 5 stays checked when a notice with stamp 4 arrives.
        if (checked_ && lParam >= checkCount_) {
            checked_ = FALSE;
            m_radioState = m_tRadioState = kUnchecked;
            Invalidate();
        }
        return 0;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CDibRadioButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return FALSE;
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

void CDibRadioButton::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    int saved = ::SaveDC(dc);
    RECT client = GetClientRect();

    HBITMAP strip = LoadBitmapResource(bitmapId_);

    // The glyph is centered vertically: a client 24 high and a glyph 16 high give top 4.
    int top = (client.bottom - kGlyphSize) / 2;
    // A disabled control shows the disabled glyph until it is enabled again.
    disabled_ = (item.itemState & ODS_DISABLED) != 0;
    int glyph = disabled_ ? static_cast<int>(kDisabled) : m_radioState;
    if (transparent_) {
        PaintParentBackground(m_hWnd, dc);
    } else {
        HBRUSH brush = ::CreateSolidBrush(backgroundColor_);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    // The strip holds rows of glyphsPerRow_ glyphs side by side, so glyph 2 of row 1 with 5 glyphs
    // per row starts at (5 + 2) * kGlyphSize.
    int sourceX = (glyphRow_ * glyphsPerRow_ + glyph) * kGlyphSize;
    DrawBitmap(dc, strip, 0, top + 2, kGlyphSize, kGlyphSize, sourceX, 0);
    if (!caption_.empty()) {
        ::SetBkMode(dc, TRANSPARENT);
        int x = kGlyphSize + textGap_;
        if (disabled_) {
            ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption_.c_str()),
                         static_cast<WPARAM>(caption_.size()), x, top, 0, 0, DST_TEXT | DSS_DISABLED);
        } else {
            ::SetTextColor(dc, shownTextColor_);
            ::TextOutA(dc, x, top, caption_.c_str(), static_cast<int>(caption_.size()));
        }
    }

    // The bitmap is loaded and freed again on every paint.
    if (strip) ::DeleteObject(strip);
    ::RestoreDC(dc, saved);
}
