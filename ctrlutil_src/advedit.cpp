/*
 * An edit control subclass that paints its own rounded frame (two offset rims and a fill), swaps a
 * placeholder text in and out as the focus comes and goes, masks input only while the box holds
 * user text, and changes border, background and font while the mouse hovers over it. The flag
 * empty_ is the shared state: it is set from the window text at subclassing and on each EN_CHANGE
 * or EN_UPDATE not caused by SetOwnText, and the focus handlers, the mask, the colour notification
 * and GetUserText all read it. Hover starts at WM_MOUSEHOVER and ends at WM_MOUSELEAVE, which asks
 * for tracking to be requested again on the next mouse move.
 */
#include "advedit.h"

#include "window/font_height.h"

namespace {

const char kPasswordHint[] = "请输入密码";

void RoundRectangle(HDC dc, const RECT& r, SIZE corner) {
    ::RoundRect(dc, r.left, r.top, r.right, r.bottom, corner.cx, corner.cy);
}

}  // namespace

// ownCursor_ is true only for a cursor loaded from a file; a cursor from LoadCursorA is shared by
// the system and is not destroyed.
CAdvEdit::~CAdvEdit() {
    if (font_) ::DeleteObject(font_);
    if (cursor_ && ownCursor_) ::DestroyCursor(cursor_);
}

void CAdvEdit::PreSubclassWindow() {
    BuildFont(m_nFontSize);
    std::string text = GetWindowText();
    // A window text equal to the placeholder counts as empty, so a box created already showing its
    // placeholder is not taken as user input.
    empty_ = text.empty() || (!placeholder_.empty() && text == placeholder_);
}

void CAdvEdit::BuildFont(int tenthsOfPoint) {
    // Returns early when the requested size is already shown and a font exists; SetTextFont clears
    // shownFontSize_ to force a rebuild.
    if (tenthsOfPoint == shownFontSize_ && font_) return;
    if (font_) {
        // The control must let go of the old font before it is deleted.
        if (m_hWnd) ::SendMessageA(m_hWnd, WM_SETFONT, 0, FALSE);
        ::DeleteObject(font_);
        font_ = nullptr;
    }
    int height = FontHeightOfPoints(tenthsOfPoint, true);
    font_ = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_.c_str());
    shownFontSize_ = tenthsOfPoint;
    if (m_hWnd) {
        ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // clientRect_ is saved after the font changes, and PaintHint draws the hint into that
        // rectangle.
        clientRect_ = GetClientRect();
    }
}

void CAdvEdit::SetTextFont(int tenthsOfPoint, const std::string& face) {
    m_nFontSize = tenthsOfPoint;
    face_ = face;
    shownFontSize_ = 0;  // rebuild even at the same size: the face may differ
    BuildFont(m_nFontSize);
}

void CAdvEdit::SetBorderColors(COLORREF normal, COLORREF hover) {
    borderColor_ = normal;
    hoverBorderColor_ = hover;
}

void CAdvEdit::SetRimColors(COLORREF first, COLORREF second) {
    firstRimColor_ = first;
    secondRimColor_ = second;
}

void CAdvEdit::SetOwnText(const std::string& text) {
    settingOwnText_ = true;
    SetWindowText(text);
    settingOwnText_ = false;
}

void CAdvEdit::SetPlaceholder(const std::string& text, COLORREF color) {
    placeholder_ = text;
    placeholderColor_ = color;
    // A focused box stays empty for typing; the placeholder comes when the
    // focus leaves.
    if (m_hWnd && empty_ && ::GetFocus() != m_hWnd) SetOwnText(placeholder_);
}

// With no text the mask character is 0, so the placeholder reads as plain text; once empty_ turns
// false, '*' masks what is typed.
void CAdvEdit::ApplyMask() {
    if (!passwordMode_ || !m_hWnd) return;
    ::SendMessageA(m_hWnd, EM_SETPASSWORDCHAR, empty_ ? 0 : '*', 0);
    Invalidate(TRUE);
}

void CAdvEdit::SetPasswordMode(BOOL on) {
    passwordMode_ = on;
    ApplyMask();
}

// An empty text sets empty_ and, while the box lacks the focus, shows the placeholder instead.
void CAdvEdit::RefreshPasswordMask(const std::string& text) {
    if (!passwordMode_) return;
    empty_ = text.empty();
    ApplyMask();
    bool focused = m_hWnd && ::GetFocus() == m_hWnd;
    SetOwnText(empty_ && !focused ? placeholder_ : text);
}

CAdvEdit& CAdvEdit::SetTextColor(COLORREF color) {
    textColor_ = color;
    return *this;
}

CAdvEdit& CAdvEdit::SetBkColor(COLORREF color) {
    backgroundColor_ = color;
    return *this;
}

// Only the values whose flag is set are replaced; the others keep what earlier calls gave them.
void CAdvEdit::SetHoverEffects(int flags, int hoverFontSize, COLORREF hoverBackground, int hoverBorderWidth) {
    hoverFlags_ = flags;
    if (flags & kHoverFontSize) m_nHoverFontSize = hoverFontSize;
    if (flags & kHoverBackground) hoverBackgroundColor_ = hoverBackground;
    if (flags & kHoverBorderWidth) hoverBorderWidth_ = hoverBorderWidth;
}

// The old cursor is destroyed only after the new one loads, so a failed load leaves the current
// cursor in place.
BOOL CAdvEdit::SetCursorFromFile(const std::string& path) {
    HCURSOR loaded = ::LoadCursorFromFileA(path.c_str());
    if (!loaded) return FALSE;
    if (cursor_ && ownCursor_) ::DestroyCursor(cursor_);
    cursor_ = loaded;
    ownCursor_ = true;
    return TRUE;
}

BOOL CAdvEdit::SetCursorFromResource(UINT id) {
    HCURSOR loaded = ::LoadCursorA(ResourceModule(), MAKEINTRESOURCEA(id));
    if (!loaded) return FALSE;
    if (cursor_ && ownCursor_) ::DestroyCursor(cursor_);
    cursor_ = loaded;
    ownCursor_ = false;
    return TRUE;
}

// While empty_ is set the window may hold the placeholder, so an empty string is returned instead
// of the window text.
std::string CAdvEdit::GetUserText() const { return empty_ ? std::string() : GetWindowText(); }

bool CAdvEdit::IsPasswordStyle() const {
    return passwordMode_ || (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & ES_PASSWORD) != 0;
}

void CAdvEdit::EraseBackground(HDC dc) {
    RECT client = GetClientRect();
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::GetCurrentObject(dc, OBJ_BRUSH);
    // Without hover, the second rim is drawn 4 pixels down and right of the grown rectangle, then
    // the first rim at its unshifted place, then the fill; for a client of 0,0,100,20 the rims are
    // 0,0,108,28 and -4,-4,104,24. While hovering, all three are skipped.
    if (!hover_) {
        HBRUSH second = ::CreateSolidBrush(secondRimColor_);
        ::SelectObject(dc, second);
        RECT rim = client;
        ::InflateRect(&rim, 4, 4);
        ::OffsetRect(&rim, 4, 4);
        RoundRectangle(dc, rim, corner_);
        HBRUSH first = ::CreateSolidBrush(firstRimColor_);
        ::SelectObject(dc, first);
        ::OffsetRect(&rim, -4, -4);
        RoundRectangle(dc, rim, corner_);
        HBRUSH fill = ::CreateSolidBrush(backgroundColor_);
        ::SelectObject(dc, fill);
        ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(second);
        ::DeleteObject(first);
        ::DeleteObject(fill);
    }
    // The border uses the hover width only when that effect was enabled; otherwise it is 1 pixel.
    int width = hover_ && (hoverFlags_ & kHoverBorderWidth) ? hoverBorderWidth_ : 1;
    HPEN pen = ::CreatePen(PS_SOLID, width, hover_ ? hoverBorderColor_ : borderColor_);
    ::SelectObject(dc, pen);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    RECT border = client;
    ::InflateRect(&border, 4, 4);
    RoundRectangle(dc, border, corner_);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    // The font follows the hover state in the same repaint that changes the border; BuildFont does
    // nothing when the size is unchanged.
    if (hoverFlags_ & kHoverFontSize) BuildFont(hover_ ? m_nHoverFontSize : m_nFontSize);
}

void CAdvEdit::PaintHint() {
    // The hint is drawn only for an empty password box that is not hovered.
    if (!IsPasswordStyle() || hover_ || !empty_) return;
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    HGDIOBJ oldFont = font_ ? ::SelectObject(dc, font_) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(192, 192, 192));
    RECT area = clientRect_;
    ::DrawTextA(dc, kPasswordHint, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont) ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CAdvEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        break;
    case WM_NCPAINT:
        PaintHint();
        // Returning 0 skips the default non-client painting.
        return 0;
    case WM_MOUSEMOVE:
        if (cursor_) ::SetCursor(cursor_);
        // trackRequest_ stays set until RequestMouseNotices succeeds, so the request is made once
        // after each leave.
        if (trackRequest_ && RequestMouseNotices(m_hWnd, 1)) trackRequest_ = FALSE;
        break;
    case WM_MOUSEHOVER:
        hover_ = TRUE;
        Invalidate(TRUE);
        return 0;
    case WM_MOUSELEAVE: {
        hover_ = FALSE;
        trackRequest_ = TRUE;
        Invalidate(TRUE);
        // The parent repaints the control's area shifted 3 pixels down and right, where the second
        // rim reaches past the control.
        HWND parent = GetParent();
        if (parent) {
            RECT area = GetRectInParent();
            ::OffsetRect(&area, 3, 3);
            ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        return 0;
    }
    case WM_SETFOCUS: {
        // The default handling runs first; SetOwnText then clears the placeholder without altering
        // empty_, since settingOwnText_ keeps the change notification from counting it.
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (empty_) SetOwnText(std::string());
        return result;
    }
    case WM_KILLFOCUS: {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (empty_) SetOwnText(placeholder_);
        return result;
    }
    case WM_CHAR:
        // WM_CHAR arrives before the character is inserted, so a length below 2 catches the step
        // between empty and one character, when the colours and the hint change.
        if (::GetWindowTextLengthA(m_hWnd) < 2) Invalidate(TRUE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CAdvEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        bool hoverBack = hover_ && (hoverFlags_ & kHoverBackground);
        ::SetBkColor(dc, hoverBack ? hoverBackgroundColor_ : backgroundColor_);
        ::SetTextColor(dc, empty_ ? placeholderColor_ : textColor_);
        *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE) return FALSE;
        // Every change but the control's own placeholder swaps is the
        // user's: typing, pasting by keyboard or menu, a program's text.
        // EN_UPDATE comes before the new text is shown, so a paste into an
        // empty password box is masked before it can be seen.
        if (!settingOwnText_) {
            // The mask is applied again only when the box changes between empty and non-empty.
            BOOL wasEmpty = empty_;
            empty_ = ::GetWindowTextLengthA(m_hWnd) == 0;
            if (wasEmpty != empty_) ApplyMask();
        }
        (void)lParam;
        *result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}
