// The detail windows and their bordered frame, shown modally as the pages
// open them: size and place, the inside and the band, dragging, the page's
// title in the band, keys that stay in the page, and the close button.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "detail_windows.h"
#include "fake_page_browser.h"
#include "page_resource.h"
#include "page_test_support.h"
#include "text_encoding.h"

namespace {

using page_test::ExpectRect;
using page_test::InParent;
using page_test::Text;

using Step = std::function<void(CUlBorderDlg* frame)>;

// The steps for the frame now showing, the next one to run, and the tick count after which a frame
// with no steps left is closed; these are shared with the timer callback, which has no other way
// to reach them.
std::vector<Step> g_steps;
size_t g_next = 0;
DWORD g_deadline = 0;

// The active window's permanent MFC object if it is a CUlBorderDlg; null when no frame is active
// yet or focus is elsewhere, so a tick then does nothing.
CUlBorderDlg* OpenFrame() {
    HWND active = ::GetActiveWindow();
    if (auto* frame = dynamic_cast<CUlBorderDlg*>(CWnd::FromHandlePermanent(active))) return frame;
    return nullptr;
}

// One step per tick while a frame is open; a frame left open at the
// deadline is closed.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    CUlBorderDlg* frame = OpenFrame();
    if (!frame) return;
    if (g_next < g_steps.size()) {
        // g_next is advanced before the step runs, so a step that fails an ASSERT and returns
        // early is not run again.
        g_steps[g_next++](frame);
    } else if (::GetTickCount() > g_deadline) {
        // IDCANCEL lets a test tell a deadline close from the close button's IDOK.
        frame->EndDialog(IDCANCEL);
    }
}

// Example: with the 30 ms timer and three steps, the steps run on the first three ticks that find
// the frame active, and a close in the last step ends DoModal; if no step closes it, the frame is
// ended once a tick comes more than 5000 ms after this call.
INT_PTR ShowWithSteps(CUlBorderDlg* frame, std::vector<Step> steps) {
    g_steps = std::move(steps);
    g_next = 0;
    g_deadline = ::GetTickCount() + 5000;
    // A thread timer with no window: its ticks are dispatched by DoModal's own message loop, which
    // is why the steps run while the frame is modal.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &RunStep);
    INT_PTR result = frame->DoModal();
    ::KillTimer(nullptr, timer);
    return result;
}

// BM_CLICK is sent to the close button as a mouse click would be; the tests expect the frame to
// end with IDOK.
void ClickClose(CUlBorderDlg* frame) {
    ::SendMessageA(::GetDlgItem(frame->m_hWnd, IDC_BORDER_CLOSE), BM_CLICK, 0, 0);
}

class DetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override { page_test::UseTestHosts(); }
    // The detail page's browser inside the frame.
    FakePageBrowser* DetailBrowser(CUlBorderDlg* frame) {
        // Null when the frame's content is not a web container, as with PlainFrame.
        auto* container = dynamic_cast<CUlWebCtDlg*>(frame->GetContentWindow());
        return container ? factory_.ForWindow(container->GetContentPage()->m_hWnd) : nullptr;
    }
    FakeBrowserFactory factory_;
};

TEST_F(DetailWindowTest, MaterialDetailOpensCentredWithItsPageInside) {
    const std::string url = "http://client.tovemar.test:8081/client/tool/detail/5330120312345601";
    CMtDetailMainDlg frame;
    frame.SetUrl(url);
    bool checked = false;
    INT_PTR result = ShowWithSteps(&frame, {
        [&](CUlBorderDlg* open) {
            RECT window = open->GetWindowRect();
            EXPECT_EQ(kDetailFrameWidth, window.right - window.left);
            EXPECT_EQ(kDetailFrameHeight, window.bottom - window.top);
            RECT area = {};
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            // Centred on the work area, not on the whole screen: for a work area 1920 wide
            // starting at 0 and a frame 800 wide, left = 0 + (1920 - 800) / 2 = 560.
            EXPECT_EQ(area.left + (area.right - area.left - kDetailFrameWidth) / 2, window.left);
            EXPECT_EQ(area.top + (area.bottom - area.top - kDetailFrameHeight) / 2, window.top);
            // The content sits inside a 3 px border on each side, below a 22 px band, with 6 px
            // left at the bottom; the close button takes the band's last 32 px, from y 2 to 20.
            ExpectRect(InParent(open->GetContentWindow()->m_hWnd), 3, 22, kDetailFrameWidth - 3,
                       kDetailFrameHeight - 6);
            ExpectRect(InParent(::GetDlgItem(open->m_hWnd, IDC_BORDER_CLOSE)), kDetailFrameWidth - 32, 2,
                       kDetailFrameWidth, 20);
            ASSERT_NE(nullptr, ::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE));
            // A point 300 px in from the left and 10 px down lies in the band and away from the
            // close button; it must hit-test as caption so that the band drags the window.
            POINT band = {window.left + 300, window.top + 10};
            EXPECT_EQ(HTCAPTION, ::SendMessageA(open->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(band.x, band.y)));
            FakePageBrowser* browser = DetailBrowser(open);
            ASSERT_NE(nullptr, browser);
            // The page was navigated to the address given to SetUrl, widened from its ANSI text.
            EXPECT_EQ(AnsiToWide(url), browser->navigations.back());
            checked = true;
        },
        [&](CUlBorderDlg* open) {
            // The page's title shows in the band; an empty one is not sent.
            FakePageBrowser* browser = DetailBrowser(open);
            browser->title = L"素材详情";
            browser->events->OnNavigateComplete(browser->navigations.back(), true);
            EXPECT_EQ("素材详情", Text(::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE)));
            browser->title.clear();
            browser->events->OnNavigateComplete(browser->navigations.back(), true);
            EXPECT_EQ("素材详情", Text(::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE)));
            // A title known only when the document is complete arrives then.
            browser->title = L"水彩笔刷";
            browser->events->OnDocumentComplete(browser->navigations.back(), true);
            EXPECT_EQ("水彩笔刷", Text(::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE)));
        },
        [&](CUlBorderDlg* open) {
            // Escape and Enter in the page do not end the window.
            HWND page = dynamic_cast<CUlWebCtDlg*>(open->GetContentWindow())->GetContentPage()->m_hWnd;
            ::PostMessageA(page, WM_KEYDOWN, VK_ESCAPE, 0);
            ::PostMessageA(page, WM_KEYDOWN, VK_RETURN, 0);
        },
        [&](CUlBorderDlg* open) {
            // The keys were posted in the previous step, so by this tick they have been
            // dispatched, and the frame must still be showing and not ending.
            EXPECT_TRUE(open->IsWindowVisible());
            EXPECT_FALSE(open->IsModalEnding());
            ClickClose(open);
        },
    });
    // Guards against the frame closing before the first step ran, which would skip every check in
    // it.
    EXPECT_TRUE(checked);
    EXPECT_EQ(IDOK, result);
}

TEST_F(DetailWindowTest, TutorialDetailSendsEvenAnEmptyTitle) {
    CCourseDetailMainDlg frame;
    frame.SetUrl("http://client.tovemar.test:8081/client/course/detail/77");
    INT_PTR result = ShowWithSteps(&frame, {
        [&](CUlBorderDlg* open) {
            FakePageBrowser* browser = DetailBrowser(open);
            ASSERT_NE(nullptr, browser);
            browser->title = L"教程";
            browser->events->OnNavigateComplete(browser->navigations.back(), true);
            EXPECT_EQ("教程", Text(::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE)));
            browser->title.clear();
            browser->events->OnNavigateComplete(browser->navigations.back(), true);
            // Unlike the material detail frame, an empty title clears the band.
            EXPECT_EQ("", Text(::GetDlgItem(open->m_hWnd, IDC_BORDER_TITLE)));
        },
        ClickClose,
    });
    EXPECT_EQ(IDOK, result);
}

// A frame that keeps the frame's own size and has no content.
class PlainFrame : public CUlBorderDlg {
public:
    // Built on the material detail frame's dialog resource with no parent, so the resource's own
    // size is what the test below checks.
    PlainFrame() : CUlBorderDlg(IDD_MT_DETAIL_FRAME, nullptr) {}

protected:
    // Reports success without creating anything, so the frame has no content window.
    BOOL CreateContentPage() override { return TRUE; }
};

TEST_F(DetailWindowTest, FrameOpensAtItsOwnSizeAndKeepsTheCloseButtonRight) {
    PlainFrame frame;
    INT_PTR result = ShowWithSteps(&frame, {
        [](CUlBorderDlg* open) {
            RECT window = open->GetWindowRect();
            // With no content to set another size, the frame keeps the template's 400 by 300.
            EXPECT_EQ(400, window.right - window.left);
            EXPECT_EQ(300, window.bottom - window.top);
            // Moved to (10, 10) and resized to 700 by 500, which the frame must lay out again.
            open->MoveWindow(10, 10, 700, 500);
            // The close button follows the right edge: 700 - 32 = 668, the same 32 by 18 px as in
            // the detail frame.
            ExpectRect(InParent(::GetDlgItem(open->m_hWnd, IDC_BORDER_CLOSE)), 668, 2, 700, 20);
            // The border strips drag the window too.
            EXPECT_EQ(HTCAPTION, ::SendMessageA(open->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(11, 300)));
        },
        ClickClose,
    });
    EXPECT_EQ(IDOK, result);
}

}  // namespace
