// The news popup: its parts, what a click on each does with the link (the
// shell's opener replaced), and popups that close on their own timers only.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "message_pump.h"
#include "newswindow.h"
#include "popup_resource.h"
#include "window/shell_open.h"
#include "uconnectfail.h"
#include "window/dialog.h"

namespace {

// Every target handed to the replacement opener, in call order. The fixture's destructor clears
// it.
std::vector<std::string> g_opened;

// Replaces the shell opener. It records the target, ignores the int argument and reports success
// without launching anything.
bool RecordingOpener(const std::string& target, int) {
    g_opened.push_back(target);
    return true;
}

// One class name shared by the tests' popups. Show accepts a class that is already registered as
// the popup's own, as ClassRegisteredBeforeIsNoFailureUnlessItIsAnotherOne checks.
const char kClass[] = "KestrinNewsTest";

using testing_support::PumpQueued;
using testing_support::PumpUntil;

class NewsPopup : public ::testing::Test {
protected:
    // Swaps in RecordingOpener for the whole test. The destructor puts the earlier opener back, so
    // no other test inherits the recorder.
    NewsPopup() { previous = SetShellOpener(&RecordingOpener); }
    ~NewsPopup() override {
        SetShellOpener(previous);
        g_opened.clear();
    }

    // A press and a release in the middle of the part.
    static void ClickPart(CNewsWindow& popup, int part) {
        // The part is located with kNewsWidth × kNewsHeight, so the click lands where the popup at
        // that size draws the part.
        const RECT r = NewsPartRect(part, kNewsWidth, kNewsHeight);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(popup.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(popup.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        // The popup handles a click through a queued message; the CloseButtonAndIgnoredParts test
        // posts WM_NEWS_PART_CLICKED directly. Without pumping, neither the opening nor the
        // closing would happen before the checks.
        EXPECT_TRUE(PumpQueued());
    }

    // The opener in place before the test, restored by the destructor.
    ShellOpener previous;
};

TEST_F(NewsPopup, PartsAndPlacement) {
    // For a 250×180 popup, the close part is the top-right strip from x 210 to 250 and y 1 to 19.
    // It is 40 wide and flush with the right edge.
    const RECT close = NewsPartRect(kNewsClose, 250, 180);
    EXPECT_EQ(210, close.left);
    EXPECT_EQ(1, close.top);
    EXPECT_EQ(250, close.right);
    EXPECT_EQ(19, close.bottom);
    const RECT link = NewsPartRect(kNewsLink, 250, 180);
    EXPECT_EQ(195, link.left);
    EXPECT_EQ(155, link.top);
    // POINT({0, 0}).x is 0, so part number 7 is expected to yield a rectangle whose right edge is
    // 0.
    EXPECT_EQ(POINT({0, 0}).x, NewsPartRect(7, 250, 180).right);
    EXPECT_EQ(kNewsTitle, NewsPartAt(POINT{20, 35}, 250, 180));
    EXPECT_EQ(kNewsBody, NewsPartAt(POINT{20, 100}, 250, 180));
    // The corner point (3, 3) is inside no part, and NewsPartAt answers -1.
    EXPECT_EQ(-1, NewsPartAt(POINT{3, 3}, 250, 180));

    CNewsWindow popup;
    // An empty link, because this test only checks the window's placement and styles.
    ASSERT_TRUE(popup.Show("标题", "正文", "", kClass, NEWS_SKIN_NAME));
    RECT window, work;
    GetWindowRect(popup.GetSafeHwnd(), &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The popup's right and bottom edges match the work area's, placing it in the work area's
    // bottom-right corner at 250×180.
    EXPECT_EQ(work.right, window.right);
    EXPECT_EQ(work.bottom, window.bottom);
    EXPECT_EQ(250, window.right - window.left);
    EXPECT_EQ(180, window.bottom - window.top);
    const LONG_PTR exStyle = GetWindowLongPtrA(popup.GetSafeHwnd(), GWL_EXSTYLE);
    // Topmost keeps it above ordinary windows. As a tool window it gets no taskbar button.
    EXPECT_NE(0, exStyle & WS_EX_TOPMOST);
    EXPECT_NE(0, exStyle & WS_EX_TOOLWINDOW);
    // FromHandle maps the popup's handle back to the object that showed it.
    EXPECT_EQ(&popup, CNewsWindow::FromHandle(popup.GetSafeHwnd()));
}

TEST_F(NewsPopup, ClicksOpenOnlyWebLinks) {
    struct Case {
        const char* link;
        int part;
        bool opened;
    } const cases[] = {
        {"http://news.example/1", kNewsLink, true},   {"https://news.example/2", kNewsTitle, true},
        {"HTTPS://news.example/3", kNewsBody, true},  {"file:///C:/Windows/notepad.exe", kNewsLink, false},
        {"C:\\Windows\\notepad.exe", kNewsLink, false}, {"", kNewsLink, false},
        {"javascript:alert(1)", kNewsBody, false},    {"http://", kNewsLink, false},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        // A fresh popup for each case, because a successful open closes the popup.
        CNewsWindow popup;
        ASSERT_TRUE(popup.Show("标题", "正文", c.link, kClass, NEWS_SKIN_NAME));
        ClickPart(popup, c.part);
        // Expects the link passed exactly once, unchanged, or no call at all.
        EXPECT_EQ(c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{}, g_opened) << c.link;
        // Opened with auto-close on: the popup closes; otherwise it stays.
        EXPECT_EQ(c.opened, popup.GetSafeHwnd() == nullptr) << c.link;
    }
}

TEST_F(NewsPopup, CloseButtonAndIgnoredParts) {
    CNewsWindow popup;
    ASSERT_TRUE(popup.Show("标题", "正文", "http://news.example/", kClass, NEWS_SKIN_NAME));
    HWND hwnd = popup.GetSafeHwnd();
    // Part number 4 and -1 arrive as posted clicks. Neither opens anything or closes the window.
    PostMessageA(hwnd, WM_NEWS_PART_CLICKED, 4, 0);
    PostMessageA(hwnd, WM_NEWS_PART_CLICKED, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(PumpQueued());
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(g_opened.empty());
    // Press on the title, release on the body: no click.
    const RECT title = NewsPartRect(kNewsTitle, kNewsWidth, kNewsHeight);
    const RECT body = NewsPartRect(kNewsBody, kNewsWidth, kNewsHeight);
    // Pressed on the title and released on the body, the parts differ and no click results.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.left + 5, title.top + 5));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(body.left + 5, body.top + 5));
    EXPECT_TRUE(PumpQueued());
    EXPECT_TRUE(g_opened.empty());

    // The close part destroys the window and GetSafeHwnd returns nullptr afterwards. The link is
    // never opened on the way.
    ClickPart(popup, kNewsClose);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, popup.GetSafeHwnd());
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(NewsPopup, WithoutAutoCloseAnOpenedLinkKeepsThePopup) {
    CNewsWindow popup;
    // Turned off before Show. The link still opens once, but the popup keeps its window.
    popup.SetAutoClose(FALSE);
    ASSERT_TRUE(popup.Show("标题", "正文", "http://news.example/", kClass, NEWS_SKIN_NAME));
    ClickPart(popup, kNewsLink);
    EXPECT_EQ(1u, g_opened.size());
    EXPECT_NE(nullptr, popup.GetSafeHwnd());
}

// Each popup's timer closes that popup: the first one's timer neither closes
// the second early nor outlives its own window.
TEST_F(NewsPopup, TwoPopupsCloseOnTheirOwnTimers) {
    CNewsWindow first, second;
    // Different delays give the two popups distinct deadlines. The first must go while the second
    // remains.
    first.SetAutoCloseDelay(100);
    second.SetAutoCloseDelay(1000);
    ASSERT_TRUE(first.Show("一", "第一条", "", kClass, NEWS_SKIN_NAME));
    ASSERT_TRUE(second.Show("二", "第二条", "", kClass, NEWS_SKIN_NAME));
    EXPECT_NE(first.GetSafeHwnd(), second.GetSafeHwnd());
    // The waits end on what they wait for: a loaded machine is only later.
    EXPECT_TRUE(PumpUntil([&] { return first.GetSafeHwnd() == nullptr; }, 10000));
    // The second popup is still there after the first closed, so the first's timer did not close
    // it.
    ASSERT_NE(nullptr, second.GetSafeHwnd());
    // A popup shown again on the first object gets a fresh timer.
    first.SetAutoCloseDelay(5000);
    // The first object's earlier window is gone. Show makes a new window with its own 5000 delay,
    // so the second popup (1000) closes first.
    ASSERT_TRUE(first.Show("三", "第三条", "", kClass, NEWS_SKIN_NAME));
    EXPECT_TRUE(PumpUntil([&] { return second.GetSafeHwnd() == nullptr; }, 10000));
    EXPECT_NE(nullptr, first.GetSafeHwnd());
}

// A procedure that is not the popup's. Registering it under a class name shows how Show treats a
// name already taken by someone else.
LRESULT CALLBACK ForeignProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Two popups under one class name both show, so the second registration attempt does no harm. A
// class registered beforehand with another procedure makes Show fail and leave no window.
TEST_F(NewsPopup, ClassRegisteredBeforeIsNoFailureUnlessItIsAnotherOne) {
    CNewsWindow a, b;
    EXPECT_TRUE(a.Show("a", "a", "", "KestrinNewsTwice", NEWS_SKIN_NAME));
    EXPECT_TRUE(b.Show("b", "b", "", "KestrinNewsTwice", NEWS_SKIN_NAME));

    WNDCLASSA foreign = {};
    foreign.lpfnWndProc = &ForeignProc;
    foreign.hInstance = GetModuleHandleA(nullptr);
    foreign.lpszClassName = "KestrinNewsForeign";
    ASSERT_NE(0, RegisterClassA(&foreign));
    CNewsWindow c;
    EXPECT_FALSE(c.Show("c", "c", "", "KestrinNewsForeign", NEWS_SKIN_NAME));
    EXPECT_EQ(nullptr, c.GetSafeHwnd());
}

// Creates the dialog from its template. Its client area must equal the template's 316×183 dialog
// units converted to pixels, and it must have no child windows.
TEST(ConnectFail, DialogOfTheTemplateSizeWithoutControls) {
    CUConnectFail dialog(nullptr);
    ASSERT_TRUE(dialog.Create());
    RECT expected = {0, 0, 316, 183};
    // Converts the dialog units to pixels with this dialog's own font metrics, the same conversion
    // its creation used.
    MapDialogRect(dialog.m_hWnd, &expected);
    const RECT client = dialog.GetClientRect();
    EXPECT_EQ(expected.right, client.right);
    EXPECT_EQ(expected.bottom, client.bottom);
    EXPECT_EQ(nullptr, GetWindow(dialog.m_hWnd, GW_CHILD));
    // The dialog was created without a modal loop, so the test destroys its window itself.
    DestroyWindow(dialog.m_hWnd);
}

}  // namespace
