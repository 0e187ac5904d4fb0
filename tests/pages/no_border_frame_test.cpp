// The resizable skinned frame: where its edges and corners are, the cursor
// and size command of each, the maximise button and the band's double
// click, its size limits, its title, its layout and its close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_messages.h"
#include "page_resource.h"
#include "page_test_support.h"
#include "ul_no_border_dlg.h"

namespace {

using page_test::ExpectRect;
using page_test::InParent;
using page_test::Text;

// The content window: a child whose class has the hand cursor.
HWND CreateHandChild(HWND parent) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.hCursor = ::LoadCursorA(nullptr, IDC_HAND);
        windowClass.lpszClassName = "KestrinHandChild";
        registered = ::RegisterClassA(&windowClass) != 0;
    }
    return ::CreateWindowExA(0, "KestrinHandChild", "", WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

// A frame with that content that keeps the system commands it is sent (a
// size command would start the system's modal sizing loop).
class TestFrame : public CUlNoBorderDlg {
public:
    TestFrame() : CUlNoBorderDlg(IDD_MT_DETAIL_FRAME, nullptr) {}
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    BOOL CreateContentPage() override {
        std::unique_ptr<CWnd> content(new CWnd());
        if (!content->SubclassWindow(CreateHandChild(m_hWnd))) return FALSE;
        SetContentWindow(std::move(content));
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SYSCOMMAND) {
            commands.push_back({wParam, lParam});
            return 0;
        }
        return CUlNoBorderDlg::WindowProc(message, wParam, lParam);
    }
};

class NoBorderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame_.Create());
        frame_.MoveWindow(100, 80, 500, 400);
        frame_.ShowWindow(SW_SHOW);
    }
    // The frame's answer for a point given relative to its window.
    LRESULT HitAt(int x, int y) {
        RECT window = frame_.GetWindowRect();
        return ::SendMessageA(frame_.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
    }
    HWND Item(UINT id) { return ::GetDlgItem(frame_.m_hWnd, id); }

    TestFrame frame_;
};

TEST_F(NoBorderFrameTest, CornersAndEdgesResizeEverythingElseDrags) {
    const int w = 500, h = 400;
    struct Case {
        int x, y;
        LRESULT code;
    } cases[] = {
        {0, 0, HTTOPLEFT},      {9, 9, HTTOPLEFT},        {w - 1, 0, HTTOPRIGHT},  {w - 10, 9, HTTOPRIGHT},
        {0, h - 1, HTBOTTOMLEFT}, {9, h - 10, HTBOTTOMLEFT}, {w - 1, h - 1, HTBOTTOMRIGHT},
        {10, 1, HTTOP},         {250, 2, HTTOP},          {1, 10, HTLEFT},         {2, 200, HTLEFT},
        {w - 1, 200, HTRIGHT},  {w - 3, 200, HTRIGHT},    {250, h - 1, HTBOTTOM},  {250, h - 3, HTBOTTOM},
        {250, 3, HTCAPTION},    {3, 200, HTCAPTION},      {w - 4, 200, HTCAPTION}, {250, h - 4, HTCAPTION},
        {10, 10, HTCAPTION},    {250, 200, HTCAPTION},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, HitAt(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(NoBorderFrameTest, EachEdgeHasItsCursorAndItsSizeCommand) {
    struct Case {
        UINT hit;
        LPCSTR cursor;
        WPARAM command;  // 0: no size command
    } cases[] = {
        {HTLEFT, IDC_SIZEWE, SC_SIZE + 1},         {HTRIGHT, IDC_SIZEWE, SC_SIZE + 2},
        {HTTOP, IDC_SIZENS, SC_SIZE + 3},          {HTTOPLEFT, IDC_SIZENWSE, SC_SIZE + 4},
        {HTTOPRIGHT, IDC_SIZENESW, SC_SIZE + 5},   {HTBOTTOM, IDC_SIZENS, SC_SIZE + 6},
        {HTBOTTOMLEFT, IDC_SIZENESW, SC_SIZE + 7}, {HTBOTTOMRIGHT, IDC_SIZENWSE, SC_SIZE + 8},
        {HTCAPTION, IDC_ARROW, 0},                 {HTCLIENT, IDC_ARROW, 0},
    };
    const LPARAM point = MAKELPARAM(321, 234);
    for (const Case& c : cases) {
        ::SetCursor(nullptr);
        EXPECT_TRUE(::SendMessageA(frame_.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame_.m_hWnd),
                                   MAKELPARAM(c.hit, WM_MOUSEMOVE)))
            << c.hit;
        EXPECT_EQ(::LoadCursorA(nullptr, c.cursor), ::GetCursor()) << c.hit;
        if (!c.command) continue;
        frame_.commands.clear();
        ::SendMessageA(frame_.m_hWnd, WM_NCLBUTTONDOWN, c.hit, point);
        ASSERT_EQ(1u, frame_.commands.size()) << c.hit;
        EXPECT_EQ(c.command, frame_.commands[0].first) << c.hit;
        EXPECT_EQ(point, frame_.commands[0].second) << c.hit;
    }
    // A press on the band is no size command (the system drags the window).
    frame_.commands.clear();
    ::SendMessageA(frame_.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, point);
    for (const auto& command : frame_.commands) EXPECT_NE(static_cast<WPARAM>(SC_SIZE), command.first & 0xFFF0);

    // Over a child the cursor is the child's own.
    HWND content = frame_.GetContentWindow()->m_hWnd;
    ::SetCursor(nullptr);
    ::SendMessageA(frame_.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(content), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::LoadCursorA(nullptr, IDC_HAND), ::GetCursor());
}

TEST_F(NoBorderFrameTest, MaximiseButtonAndBandDoubleClickToggleTheWorkAreaSize) {
    RECT area = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(static_cast<UINT>(IDB_FRAME_MAX_NORMAL), frame_.GetMaxButtonNormalBitmap());
    EXPECT_EQ(static_cast<UINT>(IDB_FRAME_MAX_HOVER), frame_.GetMaxButtonHoverBitmap());

    ::SendMessageA(Item(IDC_BORDER_MAXIMIZE), BM_CLICK, 0, 0);
    EXPECT_TRUE(frame_.IsMaximized());
    RECT window = frame_.GetWindowRect();
    ExpectRect(window, area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(static_cast<UINT>(IDB_FRAME_RESTORE_NORMAL), frame_.GetMaxButtonNormalBitmap());
    EXPECT_EQ(static_cast<UINT>(IDB_FRAME_RESTORE_HOVER), frame_.GetMaxButtonHoverBitmap());
    const int width = area.right - area.left, height = area.bottom - area.top;
    ExpectRect(InParent(frame_.GetContentWindow()->m_hWnd), 3, 22, width - 3, height - 5);

    // Below the band a double click does nothing; in the band it restores.
    ::SendMessageA(frame_.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(window.left + 300, window.top + 22));
    EXPECT_TRUE(frame_.IsMaximized());
    ::SendMessageA(frame_.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(window.left + 300, window.top + 21));
    EXPECT_FALSE(frame_.IsMaximized());
    ExpectRect(frame_.GetWindowRect(), 100, 80, 600, 480);
    EXPECT_EQ(static_cast<UINT>(IDB_FRAME_MAX_NORMAL), frame_.GetMaxButtonNormalBitmap());

    ::SendMessageA(frame_.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(window.left + 300, window.top + 5));
    EXPECT_TRUE(frame_.IsMaximized());

    MINMAXINFO limits = {};
    ::SendMessageA(frame_.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(width, limits.ptMaxSize.x);
    EXPECT_EQ(height, limits.ptMaxSize.y);
    EXPECT_EQ(area.left, limits.ptMaxPosition.x);
    EXPECT_EQ(area.top, limits.ptMaxPosition.y);
    EXPECT_EQ(400, limits.ptMinTrackSize.x);
    EXPECT_EQ(300, limits.ptMinTrackSize.y);
}

TEST_F(NoBorderFrameTest, BandControlsFollowTheSizeAndTheTitleMessage) {
    frame_.MoveWindow(100, 80, 700, 500);
    ExpectRect(InParent(frame_.GetContentWindow()->m_hWnd), 3, 22, 697, 495);
    EXPECT_TRUE(frame_.GetContentWindow()->IsWindowVisible());
    ExpectRect(InParent(Item(IDC_BORDER_CLOSE)), 668, 2, 700, 20);
    ExpectRect(InParent(Item(IDC_BORDER_MAXIMIZE)), 640, 2, 667, 20);
    ExpectRect(InParent(Item(IDC_BORDER_TITLE)), 20, 2, 220, 20);
    EXPECT_EQ(nullptr, Item(IDC_BORDER_THIRD));

    EXPECT_EQ(0, ::SendMessageA(frame_.m_hWnd, WM_SET_FRAME_TITLE, reinterpret_cast<WPARAM>("素材详情"), 0));
    EXPECT_EQ("素材详情", Text(Item(IDC_BORDER_TITLE)));
    EXPECT_EQ("素材详情", frame_.GetTitle());

    // Command 1063 does nothing; the close button ends the dialog with IDOK.
    ::SendMessageA(frame_.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BORDER_THIRD, BN_CLICKED), 0);
    EXPECT_FALSE(frame_.IsModalEnding());
    EXPECT_TRUE(frame_.IsWindowVisible());
}

TestFrame* g_modalFrame = nullptr;
DWORD g_giveUpAt = 0;

// Clicks the close button of the frame once it shows; a frame that is still
// open long after ends with IDCANCEL, so that a failure cannot hang the test.
void CALLBACK ClickCloseWhenShown(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_modalFrame || !g_modalFrame->m_hWnd) return;
    if (g_modalFrame->IsWindowVisible())
        ::SendMessageA(::GetDlgItem(g_modalFrame->m_hWnd, IDC_BORDER_CLOSE), BM_CLICK, 0, 0);
    if (::GetTickCount() > g_giveUpAt) g_modalFrame->EndDialog(IDCANCEL);
}

TEST(NoBorderFrame, CloseButtonEndsTheModalLoopWithOk) {
    TestFrame frame;
    g_modalFrame = &frame;
    g_giveUpAt = ::GetTickCount() + 30000;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &ClickCloseWhenShown);
    EXPECT_EQ(IDOK, frame.DoModal());
    ::KillTimer(nullptr, timer);
    g_modalFrame = nullptr;
    EXPECT_EQ(nullptr, frame.GetContentWindow());  // freed with the window
}

}  // namespace
