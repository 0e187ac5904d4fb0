/*
 * CLabel subclasses a STATIC window and paints it itself, double-buffered: first the background
 * (the parent's pixels or bkColor_), then the window text with DrawText in the label's font and
 * colour. The font setters record face, size, weight and underline and build an owned HFONT from
 * the window's current font. Before a window exists that build waits for PreSubclassWindow. A link
 * label takes hit testing and sets its cursor. A press and release inside its client area becomes
 * Click, which either tells the parent or opens linkUrl_.
 */
#include "window/label.h"

#include "window/font_height.h"
#include "window/shell_open.h"

namespace {

constexpr LONG kMinimumCellHeight = 12;

}  // namespace

CLabel::~CLabel() {
    // A live window still using the owned font is given the default font first, so it never holds
    // a deleted handle.
    if (m_hWnd && ::IsWindow(m_hWnd) && font_ && GetFont() == font_) {
        ::SendMessageA(m_hWnd, WM_SETFONT, 0, FALSE);
    }
    if (font_) ::DeleteObject(font_);
}

BOOL CLabel::Create(const std::string& text, DWORD style, const RECT& rect, HWND parent, UINT id) {
    HWND hwnd = ::CreateWindowExA(0, "STATIC", text.c_str(), style | WS_CHILD, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceModule(), nullptr);
    if (!hwnd) return FALSE;
    // The child starts in its parent's font, which RebuildFont later takes as its base.
    if (parent) ::SendMessageA(hwnd, WM_SETFONT, ::SendMessageA(parent, WM_GETFONT, 0, 0), FALSE);
    return SubclassWindow(hwnd);
}

void CLabel::PreSubclassWindow() {
    // Setters called before there was a window only recorded their values (RebuildFont returned
    // early), so the font is built now.
    if (fontChanged_) RebuildFont();
}

CLabel& CLabel::SetText(const std::string& text) {
    // Without a window the text is dropped.
    if (m_hWnd) SetWindowText(text);
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF color) {
    textColor_ = color;
    RedrawIfShown();
    return *this;
}

CLabel& CLabel::SetTransparent(BOOL transparent) {
    transparent_ = transparent;
    RedrawIfShown();
    return *this;
}

CLabel& CLabel::SetFontName(const std::string& face) {
    face_ = face;
    fontChanged_ = true;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontSize(int points) {
    points_ = points;
    fontChanged_ = true;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontBold(BOOL bold) {
    bold_ = bold;
    fontChanged_ = true;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontUnderline(BOOL underline) {
    underline_ = underline;
    fontChanged_ = true;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    RedrawIfShown();
    return *this;
}

CLabel& CLabel::SetLink(BOOL link, BOOL notifyParent) {
    link_ = link;
    notifyParent_ = notifyParent;
    return *this;
}

CLabel& CLabel::SetLinkUrl(const std::string& address) {
    linkUrl_ = address;
    return *this;
}

CLabel& CLabel::SetLinkCursor(HCURSOR cursor) {
    linkCursor_ = cursor;
    return *this;
}

void CLabel::RedrawIfShown() {
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) Invalidate();
}

void CLabel::RebuildFont() {
    if (!m_hWnd) return;  // built when the window is attached
    LOGFONTA logical = {};
    HFONT base = GetFont();
    // A window without a font, or a font that cannot be read, falls back to the default GUI font's
    // description.
    if (!base || !::GetObjectA(base, sizeof(logical), &logical)) {
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logical), &logical);
    }
    if (!face_.empty()) {
        // lstrcpynA cuts the face name to fit LF_FACESIZE, terminator included.
        lstrcpynA(logical.lfFaceName, face_.c_str(), LF_FACESIZE);
    }
    if (points_ > 0) {
        // lfWidth 0 lets the width follow the new height.
        logical.lfHeight = FontHeightOfPoints(points_);
        logical.lfWidth = 0;
    }
    // A negative height is a character height, and 0 asks for the default size, which is left
    // alone; for example -9 gives 9, below 12, so the height becomes -12.
    LONG cell = logical.lfHeight < 0 ? -logical.lfHeight : logical.lfHeight;
    if (cell != 0 && cell < kMinimumCellHeight) {
        logical.lfHeight = -kMinimumCellHeight;
        logical.lfWidth = 0;
    }
    // The weight always follows bold_, so a bold base font turns normal unless bold_ is set.
    logical.lfWeight = bold_ ? FW_BOLD : FW_NORMAL;
    logical.lfUnderline = underline_ ? TRUE : FALSE;
    HFONT font = ::CreateFontIndirectA(&logical);
    if (!font) return;
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_) ::DeleteObject(font_);
    font_ = font;
    RedrawIfShown();
}

void CLabel::DoPaint(HDC memory) {
    RECT client = GetClientRect();
    if (transparent_) {
        // Transparent labels show the parent's pixels; others fill with bkColor_.
        PaintParentBackground(m_hWnd, memory);
    } else {
        HBRUSH fill = ::CreateSolidBrush(bkColor_);
        ::FillRect(memory, &client, fill);
        ::DeleteObject(fill);
    }
    HFONT font = GetFont();
    HGDIOBJ previous = ::SelectObject(memory, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, IsWindowEnabled() ? textColor_ : ::GetSysColor(COLOR_GRAYTEXT));
    // Text wraps at words within the client area, and "&" is drawn as itself rather than
    // underlining the next character.
    UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
    if (alignment_ == kAlignCenter) format |= DT_CENTER;
    if (alignment_ == kAlignRight) format |= DT_RIGHT;
    std::string text = GetWindowText();
    ::DrawTextA(memory, text.c_str(), static_cast<int>(text.size()), &client, format);
    ::SelectObject(memory, previous);
}

void CLabel::Click() {
    // With notifyParent_ the parent is told and no address opens, even when linkUrl_ is set.
    if (notifyParent_) {
        HWND parent = GetParent();
        if (parent) {
            ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED),
                           reinterpret_cast<LPARAM>(m_hWnd));
        }
        return;
    }
    // Link addresses come from the platform: only web addresses open.
    OpenWebAddress(linkUrl_);
}

LRESULT CLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam,
                            kPaintMessage | kPrintClientMessage | kNoEraseMessage | kDoubleBuffered, &painted))
        return painted;
    switch (message) {
    case WM_SETTEXT: {
        // The static stores the new text first, so the repaint draws it.
        LRESULT result = Default();
        RedrawIfShown();
        return result;
    }
    case WM_ENABLE:
        // The enabled state picks the text colour, so the label repaints; the message still goes
        // on to the base.
        RedrawIfShown();
        break;
    case WM_NCHITTEST:
        // A plain static lets clicks through to its parent; a link takes them.
        if (link_) return HTCLIENT;
        break;
    case WM_SETCURSOR:
        if (link_) {
            ::SetCursor(linkCursor_ ? linkCursor_ : ::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (link_) {
            // The press is remembered so that only a release following a press on the label
            // clicks.
            pressed_ = true;
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (link_ && pressed_) {
            pressed_ = false;
            // The short casts keep negative client coordinates negative.
            POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT client = GetClientRect();
            // Releasing outside the client area clears the press without clicking.
            if (::PtInRect(&client, point)) Click();
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
