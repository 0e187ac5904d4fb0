/*
 * Draws an owner-drawn combo box with a flat one-pixel border, a button taken from a three-frame
 * bitmap, and white items with a coloured band for the marked one. It also subclasses the
 * drop-down list window so the list gets a two-colour frame. One shared record (g_list) holds the
 * list being served, its own procedure and whether the pointer moved in it since the last click.
 * The list's own procedure is also saved as a window property, so a list that is no longer served
 * can still pass its messages on. Paint serves the list on the first paint, WindowProc routes
 * painting, mouse, colour and erase messages, and OnChildNotify answers the reflected item
 * messages and focus notices.
 */
#include "ctrlcombobox.h"

#include <vector>

#include "window/memory_dc.h"

namespace {

// The one drop-down list served at a time, shared by every combo box.
struct SharedList {
    // The list now served; null when none is.
    HWND window = nullptr;
    // The served list's own procedure, which SharedListProc passes every message on to.
    WNDPROC previous = nullptr;
    // Set by pointer moves, scrolling and the wheel in the list, and cleared by a left click in
    // the list or the combo box; while it is set, WM_PRINT draws no frame.
    bool moved = false;
    // These colours outlive the reset in WM_NCDESTROY, so the next list served is framed the same
    // way.
    COLORREF outer = RGB(104, 185, 224);
    COLORREF inner = RGB(255, 255, 255);
};
SharedList g_list;

// Both rectangles are drawn in window coordinates with a null brush, so only outlines are drawn:
// for a 100x60 list, the outer one is (0,0,100,60) and the inner one is (1,1,99,59).
void FrameListBorder(HWND list, HDC dc) {
    RECT rect;
    ::GetWindowRect(list, &rect);
    ::OffsetRect(&rect, -rect.left, -rect.top);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HPEN outer = ::CreatePen(PS_SOLID, 1, g_list.outer);
    HGDIOBJ oldPen = ::SelectObject(dc, outer);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    HPEN inner = ::CreatePen(PS_SOLID, 1, g_list.inner);
    ::SelectObject(dc, inner);
    ::InflateRect(&rect, -1, -1);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(outer);
    ::DeleteObject(inner);
}

LRESULT CALLBACK SharedListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the served list uses the record; any other list still running this procedure uses its
    // saved property, and with neither it falls back to DefWindowProc.
    WNDPROC previous = hwnd == g_list.window ? g_list.previous : nullptr;
    if (!previous) {
        // A list that is no longer served: find its own procedure again.
        previous = reinterpret_cast<WNDPROC>(::GetPropA(hwnd, "Kestrin.ListProc"));
        if (!previous) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PRINT:
    case WM_PRINTCLIENT: {
        // The list paints itself first, so the frame lands on top of its own drawing.
        LRESULT result = ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
        if (!g_list.moved) FrameListBorder(hwnd, reinterpret_cast<HDC>(wParam));
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        g_list.moved = true;
        break;
    case WM_LBUTTONDOWN:
        g_list.moved = false;
        break;
    // On the window's last message its own procedure is put back and the property removed; when it
    // is the served list the record is cleared but the colours are kept.
    case WM_NCDESTROY:
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        ::RemovePropA(hwnd, "Kestrin.ListProc");
        if (g_list.window == hwnd) g_list = SharedList{nullptr, nullptr, false, g_list.outer, g_list.inner};
        break;
    default:
        break;
    }
    return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

// A window is subclassed at most once. If it already runs SharedListProc, the property holds its
// real procedure; storing SharedListProc itself as the previous one would make it call itself
// without end.
void ServeList(HWND list) {
    if (!list || g_list.window == list) return;
    auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(list, GWLP_WNDPROC));
    WNDPROC previous = current;
    if (current == &SharedListProc) {
        previous = reinterpret_cast<WNDPROC>(::GetPropA(list, "Kestrin.ListProc"));
    } else {
        ::SetPropA(list, "Kestrin.ListProc", reinterpret_cast<HANDLE>(current));
        ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedListProc));
    }
    g_list.window = list;
    g_list.previous = previous;
}

// The parts of a combo box; all null when it has none (or is no window).
COMBOBOXINFO ReadComboInfo(HWND combo) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    // A failed call may have filled part of the record, so it is reset to make every handle null.
    if (!combo || !::GetComboBoxInfo(combo, &info)) info = COMBOBOXINFO{};
    return info;
}

}  // namespace

CCtrlComboboxEx::CCtrlComboboxEx() {
    // A positive height asks for a 15-unit cell height.
    font_ = ::CreateFontA(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                          CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

CCtrlComboboxEx::~CCtrlComboboxEx() {
    // The control owns the font and the button bitmap; the window is unsubclassed only while it
    // still exists.
    if (m_hWnd && ::IsWindow(m_hWnd)) UnsubclassWindow();
    if (font_) ::DeleteObject(font_);
    if (buttonImage_) ::DeleteObject(buttonImage_);
}

// SWP_FRAMECHANGED makes the system recompute the frame without WS_BORDER. Index -1 sets the
// selection field's height and index 0 sets the items' height.
void CCtrlComboboxEx::PreSubclassWindow() {
    // Only the border goes: the drop-down kind, owner drawing and strings
    // are the template's (the system reads them at creation only).
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // The items were measured before the control was attached.
    ::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kItemHeight);
    ::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, 0, kItemHeight);
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

BOOL CCtrlComboboxEx::LoadButtonImage(UINT id, const char* type) {
    // The old image is released before the lookup, so a failed load leaves no image and no size.
    if (buttonImage_) ::DeleteObject(buttonImage_);
    buttonImage_ = nullptr;
    buttonImageSize_ = SIZE{0, 0};
    // Resource type 2 is the standard bitmap type, used when none is given.
    if (!::FindResourceA(ResourceModule(), MAKEINTRESOURCEA(id), type ? type : MAKEINTRESOURCEA(2))) {
        return FALSE;
    }
    buttonImage_ = LoadBitmapResource(id, &buttonImageSize_);
    if (m_hWnd) Invalidate(FALSE);
    return buttonImage_ != nullptr;
}

BOOL CCtrlComboboxEx::LoadButtonImageFromFile(const std::string& path) {
    if (buttonImage_) ::DeleteObject(buttonImage_);
    buttonImage_ = nullptr;
    buttonImageSize_ = SIZE{0, 0};
    // An empty path only clears the image.
    if (path.empty()) return TRUE;
    buttonImage_ = static_cast<HBITMAP>(
        ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (buttonImage_) {
        BITMAP info = {};
        ::GetObjectA(buttonImage_, sizeof(info), &info);
        // The size comes from the loaded bitmap's own header.
        buttonImageSize_ = SIZE{info.bmWidth, info.bmHeight};
    }
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

void CCtrlComboboxEx::SetHoverBorderColor(COLORREF color) {
    hoverBorderColor_ = color;
    if (m_hWnd) Invalidate(FALSE);
}

void CCtrlComboboxEx::SetBorderColor(COLORREF color) {
    borderColor_ = color;
    if (m_hWnd) Invalidate(FALSE);
}

void CCtrlComboboxEx::SetListBorderColors(COLORREF outer, COLORREF inner) {
    // The list colours are shared by every combo box, since all of them use one list record.
    g_list.outer = outer;
    g_list.inner = inner;
    if (g_list.window) ::InvalidateRect(g_list.window, nullptr, TRUE);
}

bool CCtrlComboboxEx::ListWasMoved() { return g_list.moved; }

HWND CCtrlComboboxEx::GetListWindow() const { return ReadComboInfo(m_hWnd).hwndList; }

HWND CCtrlComboboxEx::GetEditWindow() const { return ReadComboInfo(m_hWnd).hwndItem; }

bool CCtrlComboboxEx::HasEditPart() const {
    // The low two style bits hold the kind: 1 simple, 2 drop-down, 3 drop-down list. Only the
    // drop-down list has no edit part.
    DWORD kind = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & 3;
    return kind != CBS_DROPDOWNLIST;
}

void CCtrlComboboxEx::DrawBorder(HDC dc) {
    // Mapping the screen rectangle into the control's own coordinates gives, for example,
    // (200,100)-(320,124) becoming (0,0)-(120,24), the outline drawn on hover or otherwise.
    RECT rect = GetWindowRect();
    ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    HPEN pen = ::CreatePen(PS_SOLID, 1, hover_ ? hoverBorderColor_ : borderColor_);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CCtrlComboboxEx::RubBorderOut(HDC dc) {
    // Used when the pointer leaves: a white outline one pixel outside the rectangle DrawBorder
    // uses.
    RECT rect = GetWindowRect();
    ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::InflateRect(&rect, 1, 1);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CCtrlComboboxEx::Paint() {
    // The list window exists by the first paint, so that is where it is served.
    if (firstPaint_) {
        ServeList(GetListWindow());
        firstPaint_ = FALSE;
    }
    // With an edit part the default painting runs first. Without one, validating the window skips
    // it, and the text is drawn below instead.
    if (HasEditPart()) {
        Default();
    } else {
        ::ValidateRect(m_hWnd, nullptr);
    }

    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return;
    RECT client = GetClientRect();
    RECT inner = client;
    ::InflateRect(&inner, -1, -1);
    ::FrameRect(dc, &inner, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    RECT button = {client.left + 1, client.top + 1, client.right - 2, client.bottom - 1};
    // For a 120x24 client area with a 17-pixel scroll bar width, the button is (101,1,118,23).
    button.left = button.right - ::GetSystemMetrics(SM_CXVSCROLL);

    if (!HasEditPart()) {
        RECT text = {client.left + 1, client.top + 1, button.left, client.bottom - 1};
        ::FillRect(dc, &text, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        LOGFONTA logFont = {};
        ::GetObjectA(font_, sizeof(logFont), &logFont);
        int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
        ::OffsetRect(&text, 0, (client.bottom - client.top - height - 4) / 2);
        std::string caption = GetWindowText();
        HGDIOBJ oldFont = ::SelectObject(dc, font_);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_VCENTER);
        ::SelectObject(dc, oldFont);
    }

    // Frame 0 is normal, 1 is hover and 2 is hover while the list is dropped. For a 51-pixel-wide
    // image each frame is 17 wide and frame 2 starts at x = 34; it is stretched 4 pixels taller.
    buttonShown_ = !buttonOnFocusOnly_ || editFocused_;
    if (buttonShown_) {
        if (!hover_) {
            buttonFrame_ = 0;
        } else {
            buttonFrame_ = ::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) ? 2 : 1;
        }
        if (buttonImage_) {
            int frameWidth = buttonImageSize_.cx / 3;
            HDC source = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(source, buttonImage_);
            ::SetStretchBltMode(dc, COLORONCOLOR);
            ::StretchBlt(dc, button.left - 1, button.top + 1, frameWidth, buttonImageSize_.cy + 4, source,
                         frameWidth * buttonFrame_, 0, frameWidth, buttonImageSize_.cy, SRCCOPY);
            ::SelectObject(source, old);
            ::DeleteDC(source);
        }
    } else {
        ::FillRect(dc, &button, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    DrawBorder(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void CCtrlComboboxEx::DrawItem(const DRAWITEMSTRUCT& item) {
    // An item ID of -1 means there is no item to draw, as with an empty list, so nothing is drawn.
    if (item.itemID == static_cast<UINT>(-1)) return;
    int length = static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, item.itemID, 0));
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
        ::SendMessageA(m_hWnd, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(buffer.data()));
        text = buffer.data();
    }
    HDC dc = item.hDC;
    COLORREF oldColor = ::GetTextColor(dc);
    RECT rect = item.rcItem;
    // Selected or hot items get a band inset 3 pixels on the left and 2 on the right, with white
    // text. Text colour, mode and font are restored because the system owns the DC.
    bool marked = (item.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
    if (!marked) {
        ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    } else {
        RECT band = {rect.left + 3, rect.top, rect.right - 2, rect.bottom};
        HBRUSH highlight = ::CreateSolidBrush(kHighlight);
        ::FillRect(dc, &band, highlight);
        ::DeleteObject(highlight);
        ::SetTextColor(dc, RGB(255, 255, 255));
    }
    HGDIOBJ oldFont = ::SelectObject(dc, font_);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    RECT textRect = {rect.left + 6, rect.top, rect.right - 6, rect.bottom};
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColor);
    ::SelectObject(dc, oldFont);
}

void CCtrlComboboxEx::ShiftList(HWND list) {
    // A drop-down list is a child of the desktop, the list of a simple
    // combo box one of the control: its place is in its own parent's terms.
    RECT rect;
    ::GetWindowRect(list, &rect);
    // A drop-down list is placed in the desktop's terms and a simple box's list in the control's
    // terms, so the point is mapped to the list's own parent.
    POINT topLeft = {rect.left, rect.top};
    ::MapWindowPoints(HWND_DESKTOP, ::GetAncestor(list, GA_PARENT), &topLeft, 1);
    listPosition_ = POINT{topLeft.x, topLeft.y + listOffset_};
    // Recording the list makes WindowProc shift only once and lets the erase step find it.
    shiftedList_ = list;
    ::SetWindowPos(list, nullptr, listPosition_.x, listPosition_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(list, nullptr, TRUE);
    Invalidate(FALSE);
}

void CCtrlComboboxEx::EraseUnderShiftedList(HDC dc) {
    if (!::IsWindow(shiftedList_)) return;
    RECT list;
    ::GetWindowRect(shiftedList_, &list);
    // The list's place before the shift is rebuilt by moving it up listOffset_. For a 100x80 list
    // now at (10,50) with an offset of 5, old is (10,45,110,125) and the left band is
    // (10,45,110,50).
    const RECT shifted = {listPosition_.x, listPosition_.y, listPosition_.x + (list.right - list.left),
                          listPosition_.y + (list.bottom - list.top)};
    RECT old = shifted;
    ::OffsetRect(&old, 0, -listOffset_);
    RECT uncovered;
    // The list only moved down: what it left is one band along the old top.
    if (::SubtractRect(&uncovered, &old, &shifted)) {
        ::MapWindowPoints(::GetAncestor(shiftedList_, GA_PARENT), m_hWnd, reinterpret_cast<POINT*>(&uncovered), 2);
        ::FillRect(dc, &uncovered, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ::InvalidateRect(shiftedList_, nullptr, TRUE);
}

bool CCtrlComboboxEx::OnMouseNotice(HWND hwnd, UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        // Returning false lets the move go on to the default handling.
        RequestMouseNotices(hwnd, 1);
        return false;
    case WM_MOUSEHOVER: {
        // The border is drawn at once, then a full repaint follows with the hover button frame.
        hover_ = TRUE;
        HDC dc = ::GetDC(m_hWnd);
        DrawBorder(dc);
        ::ReleaseDC(m_hWnd, dc);
        Invalidate(FALSE);
        return true;
    }
    case WM_MOUSELEAVE: {
        hover_ = FALSE;
        HDC dc = ::GetDC(m_hWnd);
        RubBorderOut(dc);
        ::ReleaseDC(m_hWnd, dc);
        Invalidate(FALSE);
        return true;
    }
    default:
        return false;
    }
}

BOOL CCtrlComboboxEx::PreTranslateMessage(MSG* msg) {
    // The edit part's mouse notices count for the whole control.
    if (msg->hwnd != m_hWnd && ::IsChild(m_hWnd, msg->hwnd)) {
        // Returning TRUE ends the handling of the edit part's hover and leave notices here.
        if (OnMouseNotice(msg->hwnd, msg->message)) return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CCtrlComboboxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Reset at creation, so the button is always shown unless set later.
        buttonOnFocusOnly_ = FALSE;
        break;
    case WM_LBUTTONDOWN:
        g_list.moved = false;
        Invalidate(FALSE);
        break;
    case WM_GETDLGCODE:
        Invalidate(FALSE);
        break;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
        if (OnMouseNotice(m_hWnd, message)) return 1;
        break;
    case WM_COMMAND:
        // Without an edit part, redraw is off while the default handling runs, and one repaint of
        // the custom drawing follows.
        if (!HasEditPart()) {
            ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
            LRESULT result = Default();
            ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
            Invalidate(FALSE);
            return result;
        }
        break;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_CTLCOLOREDIT: {
        // The default handling runs first so OnEditColor's settings take effect; its brush is
        // still returned.
        LRESULT result = Default();
        OnEditColor(reinterpret_cast<HDC>(wParam));
        return result;
    }
    case WM_CTLCOLORLISTBOX:
        // Once: the list asks again as it repaints in its new place.
        if (listOffset_ >= 0 && firstPaint_ && !shiftedList_) {
            LRESULT result = Default();
            ShiftList(reinterpret_cast<HWND>(lParam));
            return result;
        }
        break;
    case WM_ERASEBKGND:
        // With an offset of 0 the list never moved, so there is no band to erase.
        if (shiftedList_ && listOffset_ >= 1) {
            LRESULT result = Default();
            EraseUnderShiftedList(reinterpret_cast<HDC>(wParam));
            return result;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CCtrlComboboxEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND:
        // The edit part's focus, as the control reports it to its parent
        // (which gets the notice too).
        if (HIWORD(wParam) == CBN_SETFOCUS || HIWORD(wParam) == CBN_KILLFOCUS) {
            // Only the focus notices change state, and FALSE lets the parent see them too.
            editFocused_ = HIWORD(wParam) == CBN_SETFOCUS;
            if (buttonOnFocusOnly_) Invalidate(FALSE);
        }
        return FALSE;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        // Every item gets the same height, matching the one set in PreSubclassWindow.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kItemHeight;
        *result = TRUE;
        return TRUE;
    case WM_COMPAREITEM:
        *result = 1;
        return TRUE;
    default:
        return FALSE;
    }
}

// The base class leaves the edit colours as the default set them; CCtrlComboboxS sets its text
// colour.
void CCtrlComboboxEx::OnEditColor(HDC) {}

void CCtrlComboboxS::OnEditColor(HDC dc) { ::SetTextColor(dc, editTextColor_); }
