// The image radio button, the image check box and the PNG button, attached
// to the controls of the exit dialog's template in a plain host dialog.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_driver.h"
#include "dibradiobutton.h"
#include "mycheck.h"
#include "pngbutton.h"
#include "resource.h"
#include "window/dialog.h"

#include <commctrl.h>

namespace {

using testing_support::PumpQueued;

// The host is a dialog made from the exit template with no owner. It records the id of every
// BN_CLICKED in order and still passes the command on, so tests see exactly which clicks reached
// the parent.
class Host : public CDialog {
public:
    Host() : CDialog(IDD_EXIT, static_cast<HWND>(nullptr)) {}
    std::vector<UINT> clicks;

protected:
    BOOL OnCommand(UINT id, UINT code, HWND control) override {
        if (code == BN_CLICKED) clicks.push_back(id);
        return CDialog::OnCommand(id, code, control);
    }
};

// At packs client coordinates into the lParam form that mouse messages carry.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The press and release are sent synchronously. Passing WM_LBUTTONDBLCLK as the press imitates the
// second click of a double click.
void PressAndRelease(CWnd& control, UINT down = WM_LBUTTONDOWN) {
    control.SendMessage(down, MK_LBUTTON, At(3, 3));
    control.SendMessage(WM_LBUTTONUP, 0, At(3, 3));
}

class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        // The host is shown without activation, so its controls are visible without taking focus.
        host.ShowWindow(SW_SHOWNA);
        // Two radios come from the template by subclassing; the third is created as a child with
        // id 2001.
        ASSERT_TRUE(first.SubclassDlgItem(IDC_EXIT_MINIMIZE, &host));
        ASSERT_TRUE(second.SubclassDlgItem(IDC_EXIT_QUIT, &host));
        // A third member, created directly and placed after the second.
        RECT rect = {108, 120, 300, 140};
        ASSERT_TRUE(third.Create("third", WS_VISIBLE, rect, host.m_hWnd, 2001));
        ::SetWindowPos(third.m_hWnd, second.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Every radio draws from the same bitmap strip with glyph set 1.
        for (CDibRadioButton* radio : {&first, &second, &third}) {
            radio->SetBitmapId(IDB_RADIO_STRIP);
            radio->SetGlyphSet(1);
        }
    }

    Host host;
    CDibRadioButton first, second, third;
};

TEST_F(RadioGroup, ClickingOneUnchecksTheOthersAfterTheClick) {
    // Checking the second does not uncheck the first at once; the first is unchecked only after
    // the queued messages are pumped.
    first.SetCheck(1);
    second.SetCheck(1);
    EXPECT_TRUE(PumpQueued());
    EXPECT_FALSE(first.IsChecked());
    EXPECT_TRUE(second.IsChecked());

    // The hover comes before the press, so after release the glyph is the hovered checked one.
    // Leaving at the end turns it into plain checked.
    third.SendMessage(WM_MOUSEHOVER, 0, At(3, 3));
    EXPECT_EQ(third.GetGlyph(), CDibRadioButton::kHoverUnchecked);
    PressAndRelease(third);
    EXPECT_TRUE(third.IsChecked());
    EXPECT_EQ(third.GetGlyph(), CDibRadioButton::kHoverChecked);
    // The others learn it from a posted message.
    EXPECT_TRUE(second.IsChecked());
    EXPECT_TRUE(PumpQueued());
    EXPECT_FALSE(first.IsChecked());
    EXPECT_FALSE(second.IsChecked());
    EXPECT_EQ(second.GetGlyph(), CDibRadioButton::kUnchecked);
    // BM_GETCHECK reports the same state as IsChecked, so standard button queries work on the
    // owner-drawn radio.
    EXPECT_EQ(third.SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(second.SendMessage(BM_GETCHECK), BST_UNCHECKED);

    third.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(third.GetGlyph(), CDibRadioButton::kChecked);
    // Only the third was clicked; the SetCheck calls on the first and second sent no click to the
    // parent.
    EXPECT_EQ(host.clicks, std::vector<UINT>({2001}));
}

TEST_F(RadioGroup, DoubleClickSpaceAndReleaseOutside) {
    // A double-click message counts as a press, so it checks the radio like a single click.
    PressAndRelease(second, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(second.IsChecked());

    // Released away from the control: no check.
    third.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(third.GetGlyph(), CDibRadioButton::kPressed);
    // The release point lies outside the control, so the press is dropped without checking.
    third.SendMessage(WM_LBUTTONUP, 0, At(-20, 400));
    EXPECT_FALSE(third.IsChecked());

    // Space down and up check the radio like a click. The second is unchecked only once the posted
    // message is pumped.
    first.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    first.SendMessage(WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(PumpQueued());
    EXPECT_TRUE(first.IsChecked());
    EXPECT_FALSE(second.IsChecked());
}

TEST_F(RadioGroup, StateKindAndGlyphRows) {
    EXPECT_EQ(first.GetKind(), CDibRadioButton::kRadioKind);
    EXPECT_EQ(third.GetKind(), CDibRadioButton::kRadioKind);
    // The kind reads as radio while the window style's type bits are BS_OWNERDRAW.
    EXPECT_EQ(::GetWindowLongPtrA(first.m_hWnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    // Glyph set 2 maps to row 1, and set 0 maps to row 0.
    first.SetGlyphSet(2);
    EXPECT_EQ(first.GetGlyphRow(), 1);
    first.SetGlyphSet(0);
    EXPECT_EQ(first.GetGlyphRow(), 0);

    first.SetCheck(1);
    first.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(first.GetGlyph(), CDibRadioButton::kHoverChecked);
    // Unchecking drops the hover glyph to plain unchecked, although no leave message was sent.
    first.SetCheck(0);
    EXPECT_EQ(first.GetGlyph(), CDibRadioButton::kUnchecked);

    first.SetTextColor(RGB(1, 2, 3));
    first.SetFocusTextColor(RGB(4, 5, 6));
    // The focus colour is used only between WM_SETFOCUS and WM_KILLFOCUS.
    first.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(first.GetCurrentTextColor(), RGB(4, 5, 6));
    first.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(first.GetCurrentTextColor(), RGB(1, 2, 3));
}

class CheckBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        host.ShowWindow(SW_SHOWNA);
        ASSERT_TRUE(check.SubclassDlgItem(IDC_EXIT_NEVER_NOTICE, &host));
        // The bitmaps are given in this order: hover checked, hover unchecked, then the two plain
        // states.
        check.SetBitmaps(IDB_CHECK_HOVER_CHECKED, IDB_CHECK_HOVER_UNCHECKED, IDB_CHECK_UNCHECKED_ALT,
                         IDB_CHECK_CHECKED_ALT);
    }
    Host host;
    CMYCheck check;
};

TEST_F(CheckBox, SetCheckTakesOnlyZeroOrOne) {
    // The values 2 and -1 leave the state that the call before set: checked after 1, unchecked
    // after 0.
    check.SetCheck(1);
    EXPECT_TRUE(check.GetCheck());
    check.SetCheck(2);
    EXPECT_TRUE(check.GetCheck());
    check.SetCheck(0);
    EXPECT_FALSE(check.GetCheck());
    check.SetCheck(-1);
    EXPECT_FALSE(check.GetCheck());
}

TEST_F(CheckBox, ClickTogglesAndTheParentStillHearsIt) {
    // BM_CLICK toggles to checked and a double-click press toggles back. Each one reaches the host
    // as one BN_CLICKED.
    check.SendMessage(BM_CLICK);
    EXPECT_TRUE(check.GetCheck());
    PressAndRelease(check, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(check.GetCheck());
    EXPECT_EQ(host.clicks, std::vector<UINT>({IDC_EXIT_NEVER_NOTICE, IDC_EXIT_NEVER_NOTICE}));
    // The dialog's default-button handling keeps it owner-drawn.
    check.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(::GetWindowLongPtrA(check.m_hWnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

TEST_F(CheckBox, BitmapFollowsHoverAndState) {
    struct Case {
        bool hover;
        int checked;
        UINT bitmap;
    } cases[] = {{false, 0, IDB_CHECK_UNCHECKED_ALT},
                 {false, 1, IDB_CHECK_CHECKED_ALT},
                 {true, 0, IDB_CHECK_HOVER_UNCHECKED},
                 {true, 1, IDB_CHECK_HOVER_CHECKED}};
    for (const Case& c : cases) {
        // The check state is set first and then hover or leave, so the shown bitmap reflects both
        // inputs.
        check.SetCheck(c.checked);
        check.SendMessage(c.hover ? WM_MOUSEHOVER : WM_MOUSELEAVE);
        EXPECT_EQ(check.GetShownBitmap(), c.bitmap) << c.hover << c.checked;
    }
    HDC dc = ::GetDC(host.m_hWnd);
    // The host answers WM_CTLCOLORBTN for the check with the stock null brush, so the check's
    // background is not filled.
    LRESULT brush = host.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(check.m_hWnd));
    ::ReleaseDC(host.m_hWnd, dc);
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));
}

class PngButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(button.SubclassDlgItem(IDOK, &host));
        // The button is placed at (20,30) with size 50×40 before loading, so an auto-sized result
        // can be told apart.
        button.MoveWindow(20, 30, 50, 40);
    }
    SIZE WindowSize() {
        RECT rect = button.GetWindowRect();
        return SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }
    Host host;
    CPngButton button;
};

TEST_F(PngButton, AutoSizeTakesTheNormalImage) {
    ASSERT_TRUE(button.LoadFromResources(IDR_PNG_MESSAGEBOX, IDR_PNG_EXIT, IDR_PNG_EXIT, IDR_PNG_EXIT, TRUE));
    // With auto-size, the button takes the normal image's 240×160 size and keeps its position in
    // the parent.
    EXPECT_EQ(WindowSize().cx, 240);
    EXPECT_EQ(WindowSize().cy, 160);
    EXPECT_EQ(button.GetImageSize().cx, 240);
    RECT inParent = button.GetRectInParent();
    EXPECT_EQ(inParent.left, 20);
    EXPECT_EQ(inParent.top, 30);
}

TEST_F(PngButton, WithoutAutoSizeTheImagesTakeTheButtonSize) {
    ASSERT_TRUE(button.LoadFromResources(IDR_PNG_MESSAGEBOX, IDR_PNG_EXIT, IDR_PNG_EXIT, IDR_PNG_EXIT, FALSE));
    // Without auto-size, the button keeps its 50×40 size and the reported image size becomes the
    // button's.
    EXPECT_EQ(WindowSize().cx, 50);
    EXPECT_EQ(button.GetImageSize().cx, 50);
    EXPECT_EQ(button.GetImageSize().cy, 40);
}

TEST_F(PngButton, AMissingImageOrPathKeepsNone) {
    // Resource 9999 does not load, and the failed call leaves no images rather than a partial set.
    // A later failing file load also drops images that loaded before.
    EXPECT_FALSE(button.LoadFromResources(IDR_PNG_MESSAGEBOX, 9999, IDR_PNG_EXIT, IDR_PNG_EXIT, TRUE));
    EXPECT_FALSE(button.HasImages());
    ASSERT_TRUE(button.LoadFromResources(IDR_PNG_MESSAGEBOX, IDR_PNG_EXIT, IDR_PNG_EXIT, IDR_PNG_EXIT, TRUE));
    EXPECT_FALSE(button.LoadFromFiles("a.png", "", "c.png", "d.png", TRUE));
    EXPECT_FALSE(button.HasImages());
}

TEST_F(PngButton, TooltipHasOneToolWithTheText) {
    // The string id does not load, so the text is empty and no tooltip is created.
    button.SetTooltipText(9999u);  // a string that loads empty is ignored
    EXPECT_EQ(button.GetTooltip(), nullptr);
    button.SetTooltipText("first");
    // The second text replaces the first on the same tool, so the button keeps exactly one tool,
    // with uId 1.
    button.SetTooltipText("second");
    HWND tooltip = button.GetTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = button.m_hWnd;
    tool.uId = 1;
    tool.lpszText = text;
    ::SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(::SendMessageA(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
}

TEST_F(PngButton, LookFollowsPressHoverAndDisabled) {
    ASSERT_TRUE(button.LoadFromResources(IDR_PNG_MESSAGEBOX, IDR_PNG_EXIT, IDR_PNG_EXIT, IDR_PNG_EXIT, TRUE));
    // A hover turns normal into the hover look, and ODS_SELECTED while hovering gives the pressed
    // look. ODS_DISABLED wins over selection, and SetDisabledLook forces the disabled look without
    // it.
    EXPECT_EQ(button.ChooseLook(0), CPngButton::kNormal);
    button.SendMessage(WM_MOUSEHOVER);
    EXPECT_EQ(button.ChooseLook(0), CPngButton::kHover);
    EXPECT_EQ(button.ChooseLook(ODS_SELECTED), CPngButton::kPressed);
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(button.ChooseLook(0), CPngButton::kNormal);
    EXPECT_EQ(button.ChooseLook(ODS_DISABLED | ODS_SELECTED), CPngButton::kDisabled);
    button.SetDisabledLook(TRUE);
    EXPECT_EQ(button.ChooseLook(ODS_SELECTED), CPngButton::kDisabled);

    // A press still reaches the parent as a click.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    button.SendMessage(WM_LBUTTONUP, 0, At(2, 2));
    EXPECT_EQ(host.clicks, std::vector<UINT>({IDOK}));
}

}  // namespace
