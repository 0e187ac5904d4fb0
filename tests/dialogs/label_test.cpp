// The colour-and-font label: its font, its link and where a click goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "private_messages.h"
#include "resource.h"
#include "window/dialog.h"
#include "window/label.h"
#include "window/shell_open.h"

namespace {

// g_opened collects every address the link opener is handed. SetUp clears it, so each test sees
// only its own clicks.
std::vector<std::string> g_opened;
// Installed through SetShellOpener, so a link click appends its address here instead of opening
// anything. The int argument is ignored and success is always reported.
bool RecordOpen(const std::string& address, int) {
    g_opened.push_back(address);
    return true;
}

// A real dialog built from IDD_EXIT with no owner serves as the label's parent. It records the id
// of each STN_CLICKED notification and then passes the command on to CDialog, so a test can tell
// whether a click reached the parent.
class Host : public CDialog {
public:
    Host() : CDialog(IDD_EXIT, static_cast<HWND>(nullptr)) {}
    std::vector<UINT> clicked;

protected:
    BOOL OnCommand(UINT id, UINT code, HWND control) override {
        if (code == STN_CLICKED) clicked.push_back(id);
        return CDialog::OnCommand(id, code, control);
    }
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        // The previous opener is kept so TearDown can restore it. Otherwise later tests would
        // still record into g_opened.
        previous_ = SetShellOpener(&RecordOpen);
        ASSERT_TRUE(host.Create());
        // SW_SHOWNA shows the host without activating it. The host must be visible, because the
        // hidden-window test relies on a shown label repainting as soon as it changes.
        host.ShowWindow(SW_SHOWNA);
        RECT rect = {10, 10, 160, 40};
        // Id 2101 is the id the notify test expects in host.clicked. The 150×30 rect bounds the
        // pixel scan in the hidden-window test.
        ASSERT_TRUE(label.Create("已下载：", WS_VISIBLE, rect, host.m_hWnd, 2101));
    }
    void TearDown() override { SetShellOpener(previous_); }

    // The button messages go straight to the label in its client coordinates. The default (3,3)
    // lies inside the 150-wide label, while (500,3) lies outside it.
    void Click(int x = 3, int y = 3) {
        label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    Host host;
    CLabel label;
    ShellOpener previous_;
};

// A negative lfHeight gives character height and a positive one gives cell height. Only the
// magnitude is compared, so the sign is dropped.
LONG CellHeight(HFONT font) {
    LOGFONTA logical = {};
    ::GetObjectA(font, sizeof(logical), &logical);
    return logical.lfHeight < 0 ? -logical.lfHeight : logical.lfHeight;
}

TEST_F(LabelTest, FontSettersBuildOneFontOfThatFaceSizeAndWeight) {
    label.SetFontName("Arial").SetFontSize(13).SetFontBold(TRUE);
    ASSERT_NE(label.GetLabelFont(), nullptr);
    EXPECT_EQ(label.GetFont(), label.GetLabelFont());
    LOGFONTA logical = {};
    ::GetObjectA(label.GetLabelFont(), sizeof(logical), &logical);
    EXPECT_STREQ(logical.lfFaceName, "Arial");
    EXPECT_EQ(logical.lfWeight, FW_BOLD);
    HDC screen = ::GetDC(nullptr);
    // Points become pixels as size × dpi / 72. For example, 13 pt at 96 dpi gives MulDiv(13, 96,
    // 72) = 17.
    LONG expected = ::MulDiv(13, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(CellHeight(label.GetLabelFont()), expected);
    // A type size too small for Chinese text is drawn at 12 pixels.
    label.SetFontSize(6);
    // At 96 dpi, 6 pt would give only 8 pixels, so the size is raised to a floor.
    EXPECT_EQ(CellHeight(label.GetLabelFont()), 12);
}

TEST_F(LabelTest, ALinkClickOpensItsAddressAndAPlainLabelLetsClicksThrough) {
    label.SetLinkUrl("http://127.0.0.1/news/1");
    // Without SetLink the label answers HTTRANSPARENT, so clicks pass to whatever lies beneath and
    // the URL set above is never opened.
    EXPECT_EQ(label.SendMessage(WM_NCHITTEST), HTTRANSPARENT);
    Click();
    EXPECT_TRUE(g_opened.empty());

    label.SetLink(TRUE, FALSE);
    // Once it is a link, the label takes hits as client area and a click sends its URL through the
    // opener.
    EXPECT_EQ(label.SendMessage(WM_NCHITTEST), HTCLIENT);
    Click();
    EXPECT_EQ(g_opened, std::vector<std::string>({"http://127.0.0.1/news/1"}));
    // A release outside the label is no click.
    Click(500, 3);
    EXPECT_EQ(g_opened.size(), 1u);
    // Only web addresses open: the address came from the platform.
    label.SetLinkUrl("file:///C:/Windows/notepad.exe");
    Click();
    EXPECT_EQ(g_opened.size(), 1u);
    // A link made with a FALSE second argument opens addresses itself and sends no STN_CLICKED to
    // the parent.
    EXPECT_TRUE(host.clicked.empty());
}

TEST_F(LabelTest, ALinkThatNotifiesTellsTheParentAndOpensNothing) {
    // A TRUE second argument makes the click go to the parent as STN_CLICKED with id 2101 instead
    // of reaching the opener.
    label.SetLink(TRUE, TRUE).SetLinkUrl("http://127.0.0.1/");
    Click();
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(host.clicked, std::vector<UINT>({2101u}));
}

TEST_F(LabelTest, TextChangesReachTheWindow) {
    label.SetText("25%");
    EXPECT_EQ(label.GetWindowText(), "25%");
    label.SetTextColor(RGB(2, 154, 53)).SetTransparent(TRUE).SetAlignment(CLabel::kAlignRight);
    EXPECT_EQ(label.GetTextColor(), RGB(2, 154, 53));
    EXPECT_TRUE(label.IsTransparent());
    label.UpdateWindow();  // paints without failing over the parent's pixels
}

// A label changed while its window is hidden is not repainted then, and
// shows the change once the window shows.
TEST_F(LabelTest, AChangeWhileHiddenShowsWhenTheWindowShows) {
    // The lambda scans the 150×30 client area for any strongly red pixel (R>200, G<60, B<60) and
    // stops at the first one found.
    auto hasRedText = [&] {
        HDC dc = ::GetDC(label.m_hWnd);
        bool found = false;
        for (int x = 0; x < 150 && !found; ++x) {
            for (int y = 0; y < 30 && !found; ++y) {
                COLORREF pixel = ::GetPixel(dc, x, y);
                found = GetRValue(pixel) > 200 && GetGValue(pixel) < 60 && GetBValue(pixel) < 60;
            }
        }
        ::ReleaseDC(label.m_hWnd, dc);
        return found;
    };
    label.UpdateWindow();
    EXPECT_FALSE(hasRedText());

    host.ShowWindow(SW_HIDE);
    label.SetFontSize(20).SetFontBold(TRUE).SetTextColor(RGB(255, 0, 0)).SetText("MMMM");
    RECT pending = {};
    // While the host is hidden, none of these setters leaves a pending update region, so
    // GetUpdateRect returns FALSE.
    EXPECT_FALSE(::GetUpdateRect(label.m_hWnd, &pending, FALSE));

    host.ShowWindow(SW_SHOWNA);
    // The host paints first and the label second, so the label's text lands on top of the parent's
    // background.
    host.UpdateWindow();
    label.UpdateWindow();
    EXPECT_TRUE(hasRedText());
    // Shown, a change repaints at once.
    label.SetTextColor(RGB(0, 0, 255));
    EXPECT_TRUE(::GetUpdateRect(label.m_hWnd, &pending, FALSE));
}

// The numbers other programs and peers rely on.
TEST(PrivateMessages, KeepTheirNumbersAndTheRowActionLeavesTheSystemRange) {
    EXPECT_EQ(WM_MATERIAL_TASK_EVENT, 0x1472u);
    EXPECT_EQ(WM_MATERIAL_STATUS_CHANGED, 0x10EEu);
    EXPECT_EQ(WM_INSTALL_NOTICE, 0x465u);
    EXPECT_EQ(WM_SHOW_DOWNLOAD_LIST, 0x4F3u);
    EXPECT_EQ(WM_DRAWING_PROGRAM_EXITED, 0x13A1u);
    EXPECT_EQ(WM_DOWNLOAD_ROW_CANCEL, 0x453u);
    // The row action has no fixed number. It only has to sit at or above WM_APP so it cannot
    // collide with system messages.
    EXPECT_GE(WM_DOWNLOAD_ROW_ACTION, static_cast<UINT>(WM_APP));
    EXPECT_EQ(WM_PACKAGE_INSTALLED, 3025u);
}

}  // namespace
