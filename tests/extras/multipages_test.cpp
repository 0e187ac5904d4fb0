// The page-number bar: which pages its slots show, where they sit, the
// counts, and the announcements of a page change.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "multipages.h"

namespace {

// G stands for the gap marker. A slot holding it is the "..." between page runs rather than a page
// number, and it keeps the expected slot lists short.
const int G = kPageSlotGap;

// Returns every page from first to last inclusive, so Range(4, 10) gives the seven pages 4 through
// 10. It returns an empty list when first is past last.
std::vector<int> Range(int first, int last) {
    std::vector<int> pages;
    for (int p = first; p <= last; ++p) pages.push_back(p);
    return pages;
}

// Concatenates the parts in order, so a case can be written as head, gap, window, gap and tail.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Up to 13 pages, every page gets a slot. Past 13 pages the row always holds 13 slots. With the
// current page at 6 or below it shows pages 1..10, a gap and the last two pages. From pages-5
// upward it shows 1, 2, a gap and the last ten pages. In between it shows 1, 2, a gap,
// current-3..current+3, a gap and the last two. For 14 pages, page 8 gives the window 5..11 and
// page 9 switches to the tail 5..14.
TEST(PageSlots, Table) {
    // One table row: the page count, the current page and the exact slot values expected. A zero
    // or negative page count expects no slots at all.
    struct Case {
        int pages, current;
        std::vector<int> slots;
    } const cases[] = {
        {13, 1, Range(1, 13)},
        {13, 13, Range(1, 13)},
        {14, 1, Join({Range(1, 10), {G}, {13, 14}})},
        {14, 6, Join({Range(1, 10), {G}, {13, 14}})},
        {14, 7, Join({{1, 2, G}, Range(4, 10), {G, 13, 14}})},
        {14, 8, Join({{1, 2, G}, Range(5, 11), {G, 13, 14}})},
        {14, 9, Join({{1, 2, G}, Range(5, 14)})},
        {14, 14, Join({{1, 2, G}, Range(5, 14)})},
        {20, 6, Join({Range(1, 10), {G}, {19, 20}})},
        {20, 14, Join({{1, 2, G}, Range(11, 17), {G, 19, 20}})},
        {20, 15, Join({{1, 2, G}, Range(11, 20)})},
        {20, 16, Join({{1, 2, G}, Range(11, 20)})},
        {29, 7, Join({{1, 2, G}, Range(4, 10), {G, 28, 29}})},
        {29, 23, Join({{1, 2, G}, Range(20, 26), {G, 28, 29}})},
        {29, 24, Join({{1, 2, G}, Range(20, 29)})},
        {29, 29, Join({{1, 2, G}, Range(20, 29)})},
        {-1, 1, {}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        // The streamed text names the failing page count and current page, because every case
        // shares one assertion.
        EXPECT_EQ(c.slots, ComputePageSlots(c.pages, c.current)) << c.pages << " pages, page " << c.current;
    }
}

// LayoutSlotsX takes slot widths, a gap, the available width and an alignment mode, and returns
// each slot's left x. The cases show mode 0 aligned left, 1 centred and 2 aligned right.
TEST(PageSlots, HorizontalPlacement) {
    const std::vector<int> widths = {18, 18, 30};  // total 66 + 2 gaps of 3 = 72
    // Left alignment starts at 2, and each next x is the previous x plus its width plus the gap:
    // 2+18+3 = 23, then 23+18+3 = 44.
    EXPECT_EQ((std::vector<int>{2, 23, 44}), LayoutSlotsX(widths, 3, 200, 0));
    // Centred: (200 - 72) / 2 = 64, and the same steps of 21 follow.
    EXPECT_EQ((std::vector<int>{64, 85, 106}), LayoutSlotsX(widths, 3, 200, 1));
    // Right aligned: 200 - 72 = 128, so the last slot ends exactly at 170 + 30 = 200.
    EXPECT_EQ((std::vector<int>{128, 149, 170}), LayoutSlotsX(widths, 3, 200, 2));
    // The 72-wide row does not fit in 50. Centring and right alignment then both start at 0
    // instead of at a negative x.
    EXPECT_EQ((std::vector<int>{0, 21, 42}), LayoutSlotsX(widths, 3, 50, 1));
    EXPECT_EQ((std::vector<int>{0, 21, 42}), LayoutSlotsX(widths, 3, 50, 2));
}

// A parent that records the page-change messages it receives.
struct Announcement {
    // The window that received the message. It tells whether the bar told its parent or the window
    // set with SetNotifyWindow.
    HWND to;
    // The wParam exactly as the bar sent it. The tests compare it as given.
    WPARAM wParam;
};
// A global, because the window procedure has no per-window place for it. The fixture clears it
// after attaching the bar.
std::vector<Announcement> g_announcements;

// Records only WM_PAGE_CHANGED and answers it with 0. Every other message goes to the default
// procedure, so the host windows behave as plain windows.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAGE_CHANGED) {
        g_announcements.push_back({hwnd, wParam});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Each test gets a parent window, a separate top-level popup as an alternative receiver, and a
// STATIC child that the bar takes over by subclassing.
class PageBar : public ::testing::Test {
protected:
    PageBar() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KestrinPageBarHost";
        // From the second fixture on, the class already exists and RegisterClassA fails. Its
        // result is ignored, so the later tests reuse the first registration.
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "KestrinPageBarHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 100, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // A top-level popup unrelated to the bar. It serves as the window passed to
        // SetNotifyWindow.
        other = CreateWindowExA(0, "KestrinPageBarHost", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
        // The bar's window is a child of parent, and by default its announcements reach parent
        // (checked in PageChangesAreAnnouncedToParentOrNotifyWindow).
        HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 500, 30, parent, nullptr,
                                       wc.hInstance, nullptr);
        bar.SubclassWindow(control);
        // Cleared after attaching, so each test counts only the announcements it causes itself,
        // with nothing left over from an earlier test.
        g_announcements.clear();
    }
    // Unsubclasses before destroying parent. Destroying parent also destroys the child control, so
    // the bar lets go of it first.
    ~PageBar() override {
        bar.UnsubclassWindow();
        DestroyWindow(parent);
        DestroyWindow(other);
    }

    // Sends a press and a release at the same point, the centre of the slot. The bar acts only
    // when both land on one slot.
    void Click(int slot) {
        // slot is an index into the row, not a page number. With 20 pages at page 1, index 4 holds
        // page 5 and index 12 holds page 20.
        const RECT r = bar.SlotRects()[static_cast<size_t>(slot)];
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar.SendMessage(WM_LBUTTONUP, 0, at);
    }

    HWND parent = nullptr;
    HWND other = nullptr;
    CMultiPages bar;
};

TEST_F(PageBar, AttachingAsksForNotices) {
    // A STATIC control without SS_NOTIFY is transparent to hit testing, and its mouse messages go
    // to the parent. Attaching must set the style for clicks on the slots to reach the bar.
    EXPECT_NE(0, GetWindowLongPtrA(bar.m_hWnd, GWL_STYLE) & SS_NOTIFY);
}

TEST_F(PageBar, CountsAndTheLastPage) {
    // With no items the page count is -1, not 0.
    EXPECT_EQ(-1, bar.GetPageCount());
    bar.AddItem();
    EXPECT_EQ(1, bar.GetItemCount());
    EXPECT_EQ(1, bar.GetPageCount());
    bar.SetItemCount(45);
    // Pages hold 20 items: 45 = 20 + 20 + 5 gives 3 pages, the last holding 5.
    EXPECT_EQ(3, bar.GetPageCount());
    EXPECT_EQ(20, bar.GetItemsOnPage(1));
    EXPECT_EQ(5, bar.GetItemsOnPage(3));
    // A page past the last page, or page 0, holds no items.
    EXPECT_EQ(0, bar.GetItemsOnPage(4));
    EXPECT_EQ(0, bar.GetItemsOnPage(0));
    int row = 0;
    // Before any page is current, the call fails and sets row to -1. On page 3, with 5 items, the
    // last row is the zero-based index 4.
    EXPECT_FALSE(bar.GetLastItemRow(row));
    EXPECT_EQ(-1, row);
    bar.SetCurPage(3);
    EXPECT_TRUE(bar.GetLastItemRow(row));
    EXPECT_EQ(4, row);
    bar.SetItemCount(60);
    // 60 items fill page 3 exactly, so it holds 20 and not 0.
    EXPECT_EQ(20, bar.GetItemsOnPage(3));
    bar.SetItemCount(0);
    EXPECT_EQ(-1, bar.GetPageCount());
}

TEST_F(PageBar, PageChangesAreAnnouncedToParentOrNotifyWindow) {
    // Of the three calls, only page 4 is inside 1..5. Page 9 and page 0 are dropped without an
    // announcement, so exactly one message reaches parent.
    bar.SetItemCount(100);  // 5 pages
    bar.SetCurPage(4);
    bar.SetCurPage(9);  // outside: nothing
    bar.SetCurPage(0);
    ASSERT_EQ(1u, g_announcements.size());
    EXPECT_EQ(parent, g_announcements[0].to);
    EXPECT_EQ(4u, g_announcements[0].wParam);

    // From here the announcements go to other instead of parent.
    bar.SetNotifyWindow(other);
    bar.SetCurPage(2);
    ASSERT_EQ(2u, g_announcements.size());
    EXPECT_EQ(other, g_announcements[1].to);
    EXPECT_EQ(0u, g_announcements[1].wParam);
    EXPECT_EQ(2, bar.GetCurPage());
}

// A list that shrinks below the current page shows its new last page, and
// the receivers hear of it.
TEST_F(PageBar, ShrinkingBelowTheCurrentPageMovesToTheLastPage) {
    // 200 / 20 = 10 pages.
    bar.SetItemCount(200);  // 10 pages
    bar.SetCurPage(9);
    g_announcements.clear();
    // 50 items make 3 pages (20 + 20 + 10). The current page 9 no longer exists, so the bar moves
    // to page 3 and announces that once.
    bar.SetItemCount(50);  // 3 pages
    EXPECT_EQ(3, bar.GetCurPage());
    ASSERT_EQ(1u, g_announcements.size());
    EXPECT_EQ(3u, g_announcements[0].wParam);
    // With zero items the current page falls back to 1. Growing the list again leaves it at 1
    // rather than restoring page 9.
    bar.SetItemCount(0);
    EXPECT_EQ(1, bar.GetCurPage());
    bar.SetItemCount(400);
    EXPECT_EQ(1, bar.GetCurPage());
}

TEST_F(PageBar, ClickOnANumberMovesThereButNotOnGapsOrTheCurrentPage) {
    // At page 1 the 20 pages show as 1..10, a gap, 19 and 20, which is 13 slots.
    bar.SetItemCount(20 * 20);  // 20 pages: 1..10 ... 19 20
    ASSERT_EQ(13u, bar.SlotValues().size());
    Click(4);  // page 5
    EXPECT_EQ(5, bar.GetCurPage());
    ASSERT_EQ(1u, g_announcements.size());
    EXPECT_EQ(5u, g_announcements[0].wParam);
    // Slot 4 now holds the current page, so clicking it changes nothing and sends nothing.
    Click(4);  // the current page: no change, no announcement
    const std::vector<int> slots = bar.SlotValues();
    // Looks up the gap slots by value and clicks each one. None may move the page or add an
    // announcement.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == kPageSlotGap) Click(static_cast<int>(i));
    }
    EXPECT_EQ(5, bar.GetCurPage());
    EXPECT_EQ(1u, g_announcements.size());
    // Pressed on one number, released on another: nothing.
    const RECT a = bar.SlotRects()[1], b = bar.SlotRects()[2];
    // The press lands on slot 1 and the release on slot 2. The differing slots cancel the click.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.left + 2, a.top + 2));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 2, b.top + 2));
    EXPECT_EQ(5, bar.GetCurPage());
    // Slot 12 is the last slot, page 20. Reaching it switches the row to the tail form: 1, 2, a
    // gap and 11..20.
    Click(12);  // page 20
    EXPECT_EQ(20, bar.GetCurPage());
    EXPECT_EQ((std::vector<int>{1, 2, G, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), bar.SlotValues());
}

}  // namespace
