// The page-number bar of a paged list: numbered slots for the pages (with
// "..." for runs left out), the current page highlighted, a click on a
// number moves to that page and announces it.
//
// Announcement: WM_PAGE_CHANGED, sent to the notify window with wParam 0
// when one is set, else to the parent with wParam = the new page. lParam
// points at the text "PageChange" only as a tag: another program can send
// this message too, so receivers read the page from wParam or GetCurPage,
// never through lParam.
#pragma once

#include <windows.h>

#include <vector>

#include "private_messages.h"  // WM_PAGE_CHANGED
#include "window/wnd.h"

// A slot that shows "..." instead of a page number.
const int kPageSlotGap = -1;

// The page numbers the bar shows for page count N and current page C: all
// pages up to 13; beyond that the first pages, the last two and the pages
// round the current one, with kPageSlotGap where pages are left out. Empty
// when there are no pages.
std::vector<int> ComputePageSlots(int pageCount, int currentPage);

// Left edges of the slots of the given widths, gap pixels apart, placed in
// a client area of clientWidth: alignment 0 from x 2, 1 centred, 2 at the
// right edge (never left of 0).
std::vector<int> LayoutSlotsX(const std::vector<int>& widths, int gap, int clientWidth, int alignment);

class CMultiPages : public CWnd {
public:
    CMultiPages();
    ~CMultiPages() override;

    void SetItemCount(int count);
    void AddItem();
    int GetItemCount() const { return itemCount_; }
    int GetPageCount() const { return pageCount_; }
    int GetCurPage() const { return currentPage_; }

    // Entries on the page: 0 outside 1..page count.
    int GetItemsOnPage(int page) const;
    // Whether the last entry is on the current page; row gets its 0-based
    // row there, or -1.
    BOOL GetLastItemRow(int& row) const;

    void SetNotifyWindow(HWND window);
    // Pages 1 to page count only; announces the change.
    void SetCurPage(int page);

    void SetAlignment(int alignment);
    void SetTransparent(BOOL transparent);

    // The slots as laid out now (page numbers and rectangles), for painting
    // and hit tests.
    const std::vector<int>& SlotValues() const { return slotValues_; }
    const std::vector<RECT>& SlotRects() const { return slotRects_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    // Into a buffer: the bar, then the page slots.
    void DoPaint(HDC dc) override;

private:
    void Recount();
    void Relayout(HDC dc);
    void Announce();
    void Repaint();
    int SlotAt(POINT point) const;
    bool IsPageSlot(int slot) const;
    HFONT BoldFont();

    int itemCount_ = -1;
    int currentPage_ = 1;
    int pageCount_ = -1;
    int itemsPerPage_ = 20;
    int alignment_ = 1;
    int hoverSlot_ = -1;
    std::vector<int> slotValues_;
    std::vector<RECT> slotRects_;
    int pressedSlot_ = -1;
    BOOL tracking_ = FALSE;
    HWND notifyWindow_ = nullptr;
    BOOL transparent_ = FALSE;
    HCURSOR handCursor_ = nullptr;
    HFONT boldFont_ = nullptr;
};
