/*
 * Draws a paging bar for a list. The page count comes from the item count and items per page,
 * ComputePageSlots picks which page numbers and gap markers to show, Relayout measures each slot
 * in a bold font and places it with LayoutSlotsX, and DoPaint draws the slots with the current and
 * hovered pages highlighted. A press and release on the same page slot makes that page current.
 * Each accepted SetCurPage call, and each shrink that moves the current page, sends
 * WM_PAGE_CHANGED to the notify window or the parent. Once Relayout has run, slotRects_ is indexed
 * like slotValues_.
 */
#include "multipages.h"

#include <string>

namespace {

// Up to this many pages, every page gets its own slot. Above it, all three layouts below also come
// to 13 slots, counting the gaps.
const int kMaxDirectSlots = 13;
const int kMinSlotWidth = 18;
const int kSlotHeight = 18;
const int kTextPadding = 4;
const int kSlotGap = 3;

const COLORREF kSlotFrame = RGB(68, 130, 166);
const COLORREF kCurrentFill = RGB(127, 180, 221);
const COLORREF kCurrentText = RGB(255, 255, 255);
const COLORREF kPageFill = RGB(228, 243, 250);
const COLORREF kPageText = RGB(68, 130, 166);
const COLORREF kHoverFill = RGB(167, 211, 244);
const COLORREF kHoverText = RGB(255, 255, 255);
const COLORREF kBarFrame = RGB(136, 136, 136);
const COLORREF kBarFill = RGB(247, 247, 247);

const char kPageChangeTag[] = "PageChange";

void AppendRange(std::vector<int>& slots, int first, int last) {
    for (int page = first; page <= last; ++page) slots.push_back(page);
}

// kPageSlotGap is drawn as "..." and every other value as its page number.
std::string SlotText(int value) { return value == kPageSlotGap ? "..." : std::to_string(value); }

// The frame is one pixel wide and the fill covers only the inside, so both colors show.
void FillFramed(HDC dc, const RECT& rect, COLORREF frame, COLORREF fill) {
    HBRUSH frameBrush = CreateSolidBrush(frame);
    FrameRect(dc, &rect, frameBrush);
    DeleteObject(frameBrush);
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    HBRUSH fillBrush = CreateSolidBrush(fill);
    FillRect(dc, &inner, fillBrush);
    DeleteObject(fillBrush);
}

}  // namespace

// With 20 pages: page 3 gives 1 to 10, a gap, 19 and 20; page 10 gives 1, 2, a gap, 7 to 13, a
// gap, 19 and 20; page 16 gives 1, 2, a gap and 11 to 20. The middle case needs 7 ≤ c ≤ n − 6, so
// c − 3 … c + 3 never overlaps the first or last two pages.
std::vector<int> ComputePageSlots(int pageCount, int currentPage) {
    std::vector<int> slots;
    if (pageCount <= 0) return slots;
    const int n = pageCount;
    const int c = currentPage;
    if (n <= kMaxDirectSlots) {
        AppendRange(slots, 1, n);
    } else if (c < 7) {
        AppendRange(slots, 1, 10);
        slots.push_back(kPageSlotGap);
        AppendRange(slots, n - 1, n);
    } else if (c <= n - 6) {
        AppendRange(slots, 1, 2);
        slots.push_back(kPageSlotGap);
        AppendRange(slots, c - 3, c + 3);
        slots.push_back(kPageSlotGap);
        AppendRange(slots, n - 1, n);
    } else {
        AppendRange(slots, 1, 2);
        slots.push_back(kPageSlotGap);
        AppendRange(slots, n - 9, n);
    }
    return slots;
}

// Alignment 0 starts at x = 2, 1 centers the row and 2 right-aligns it. For 1 and 2, a row wider
// than the client starts at 0. Example: widths 18 and 18 with gap 3 total 39, so in a client 100
// wide a centered row gets lefts 30 and 51.
std::vector<int> LayoutSlotsX(const std::vector<int>& widths, int gap, int clientWidth, int alignment) {
    int total = 0;
    for (int w : widths) total += w;
    if (!widths.empty()) total += static_cast<int>(widths.size() - 1) * gap;
    int x = 2;
    if (alignment == 1) x = (clientWidth - total) / 2;
    else if (alignment == 2) x = clientWidth - total;
    if (alignment != 0 && x < 0) x = 0;
    std::vector<int> lefts;
    for (int w : widths) {
        lefts.push_back(x);
        x += w + gap;
    }
    return lefts;
}

CMultiPages::CMultiPages() : handCursor_(LoadCursor(nullptr, IDC_HAND)) {}

CMultiPages::~CMultiPages() {
    if (boldFont_) DeleteObject(boldFont_);
}

void CMultiPages::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CMultiPages::Recount() {
    // Rounds up: 25 items at 10 per page give (25 + 9) / 10 = 3 pages. No items gives -1, not 0.
    pageCount_ = itemCount_ > 0 ? (itemCount_ + itemsPerPage_ - 1) / itemsPerPage_ : -1;
}

void CMultiPages::SetItemCount(int count) {
    const int previousPages = pageCount_;
    itemCount_ = count;
    Recount();
    // A list that shrank below the current page shows its last page; with
    // no pages left the bar goes back to page 1.
    const int lastPage = pageCount_ > 0 ? pageCount_ : 1;
    if (currentPage_ > lastPage) {
        currentPage_ = lastPage;
        Repaint();
        Announce();
        return;
    }
    // Only a change in page count needs a new layout.
    if (pageCount_ != previousPages) Repaint();
}

void CMultiPages::AddItem() {
    // A count of -1, meaning no items yet, is treated as 0 before the item is added.
    itemCount_ = (itemCount_ < 0 ? 0 : itemCount_) + 1;
    Recount();
    Repaint();
}

// Only the last page can be partial: 25 items at 10 per page give 10, 10 and 5, and an exact
// multiple gives a full last page.
int CMultiPages::GetItemsOnPage(int page) const {
    if (page < 1 || page > pageCount_) return 0;
    if (page < pageCount_) return itemsPerPage_;
    const int rest = itemCount_ % itemsPerPage_;
    return rest ? rest : itemsPerPage_;
}

// row gets the zero-based row of the last item only while the last page is shown. Otherwise row is
// -1 and the call returns FALSE.
BOOL CMultiPages::GetLastItemRow(int& row) const {
    row = -1;
    if (pageCount_ <= 0 || currentPage_ != pageCount_) return FALSE;
    row = GetItemsOnPage(pageCount_) - 1;
    return TRUE;
}

void CMultiPages::SetNotifyWindow(HWND window) {
    notifyWindow_ = window;
    Repaint();
}

void CMultiPages::SetCurPage(int page) {
    if (page < 1 || page > pageCount_) return;
    if (page != currentPage_) {
        currentPage_ = page;
        Repaint();
    }
    // Announces even when page is already current, so picking the shown page still notifies.
    Announce();
}

void CMultiPages::SetAlignment(int alignment) {
    alignment_ = alignment;
    Repaint();
}

void CMultiPages::SetTransparent(BOOL transparent) {
    transparent_ = transparent;
    Repaint();
}

// The page number goes in wParam only on the parent path; the notify-window path sends 0. lParam
// always carries the address of kPageChangeTag.
void CMultiPages::Announce() {
    LPARAM tag = reinterpret_cast<LPARAM>(kPageChangeTag);
    if (notifyWindow_) {
        ::SendMessageA(notifyWindow_, WM_PAGE_CHANGED, 0, tag);
    } else if (m_hWnd && GetParent()) {
        ::SendMessageA(GetParent(), WM_PAGE_CHANGED, static_cast<WPARAM>(currentPage_), tag);
    }
}

void CMultiPages::Repaint() {
    // Without a window only the slot values are recomputed, and the rectangles wait for Relayout
    // at the first paint.
    if (!m_hWnd) {
        slotValues_ = ComputePageSlots(pageCount_, currentPage_);
        return;
    }
    HDC dc = ::GetDC(m_hWnd);
    Relayout(dc);
    ::ReleaseDC(m_hWnd, dc);
    Invalidate(FALSE);
}

// Created once, from the window's font or else the default GUI font, and kept until the destructor
// deletes it.
HFONT CMultiPages::BoldFont() {
    if (boldFont_) return boldFont_;
    HFONT base = m_hWnd ? GetFont() : nullptr;
    if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA font = {};
    GetObjectA(base, sizeof font, &font);
    font.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectA(&font);
    return boldFont_;
}

void CMultiPages::Relayout(HDC dc) {
    slotValues_ = ComputePageSlots(pageCount_, currentPage_);
    // Widths are measured in the same bold font used to draw, so each label fits its slot.
    HGDIOBJ previousFont = SelectObject(dc, BoldFont());
    std::vector<int> widths;
    for (int value : slotValues_) {
        const std::string text = SlotText(value);
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const int width = extent.cx + 2 * kTextPadding;
        // Each slot is its text width plus 4 pixels on each side, with a minimum of 18, so "7" is
        // widened to 18.
        widths.push_back(width < kMinSlotWidth ? kMinSlotWidth : width);
    }
    SelectObject(dc, previousFont);
    const RECT client = GetClientRect();
    const std::vector<int> lefts = LayoutSlotsX(widths, kSlotGap, client.right, alignment_);
    // Slots are centered vertically, and pinned to the top when the client is shorter than a slot.
    int top = (client.bottom - kSlotHeight) / 2;
    if (top < 0) top = 0;
    slotRects_.clear();
    for (size_t i = 0; i < widths.size(); ++i) {
        slotRects_.push_back(RECT{lefts[i], top, lefts[i] + widths[i], top + kSlotHeight});
    }
}

// Gap slots and the current page cannot be clicked. A -1 from SlotAt fails the range test.
bool CMultiPages::IsPageSlot(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < slotValues_.size() && slotValues_[slot] != kPageSlotGap &&
           slotValues_[slot] != currentPage_;
}

int CMultiPages::SlotAt(POINT point) const {
    for (size_t i = 0; i < slotRects_.size(); ++i) {
        if (PtInRect(&slotRects_[i], point)) return static_cast<int>(i);
    }
    return -1;
}

void CMultiPages::DoPaint(HDC dc) {
    const RECT client = GetClientRect();
    if (transparent_) {
        PaintParentBackground(m_hWnd, dc);
    } else {
        FillFramed(dc, client, kBarFrame, kBarFill);
    }
    // Layout is redone on every paint, so size and font changes take effect.
    Relayout(dc);
    HGDIOBJ previousFont = SelectObject(dc, BoldFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < slotValues_.size(); ++i) {
        const int value = slotValues_[i];
        RECT rect = slotRects_[i];
        COLORREF text = kPageText;
        // Gap slots get no frame or fill and keep the plain page text color.
        if (value == currentPage_) {
            FillFramed(dc, rect, kSlotFrame, kCurrentFill);
            text = kCurrentText;
        } else if (value != kPageSlotGap) {
            const bool hover = static_cast<int>(i) == hoverSlot_;
            FillFramed(dc, rect, kSlotFrame, hover ? kHoverFill : kPageFill);
            text = hover ? kHoverText : kPageText;
        }
        SetTextColor(dc, text);
        const std::string label = SlotText(value);
        DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, previousFont);
}

LRESULT CMultiPages::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    // Paint messages are handled here with double buffering before any other message.
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage | kDoubleBuffered, &painted))
        return painted;
    // The signed casts keep coordinates left of or above the client negative.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_SETCURSOR: {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(m_hWnd, &cursor);
        // The hand shows only over a slot that can be clicked. Returning TRUE keeps the default
        // handler from resetting the cursor.
        SetCursor(IsPageSlot(SlotAt(cursor)) ? handCursor_ : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_MOUSEMOVE: {
        // tracking_ stops the leave-notice request from repeating until WM_MOUSELEAVE clears it.
        if (!tracking_) tracking_ = RequestMouseNotices(m_hWnd, 1);
        const int slot = IsPageSlot(SlotAt(point)) ? SlotAt(point) : -1;
        if (slot != hoverSlot_) {
            hoverSlot_ = slot;
            Invalidate(FALSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        tracking_ = FALSE;
        if (hoverSlot_ != -1) {
            hoverSlot_ = -1;
            Invalidate(FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressedSlot_ = IsPageSlot(SlotAt(point)) ? SlotAt(point) : -1;
        return 0;
    case WM_LBUTTONUP: {
        const int slot = SlotAt(point);
        const int pressed = pressedSlot_;
        pressedSlot_ = -1;
        // A click counts only if it is released over the same slot it was pressed on, and that
        // slot can still be clicked.
        if (pressed != -1 && slot == pressed && IsPageSlot(slot)) SetCurPage(slotValues_[slot]);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
