// The mark-up tip: where it stands (without a screen), and the window on the
// virtual display: shown after the delay with its owner's text and place,
// drawn with the mark-up's colours, hidden on leaving and on a press, shaped
// by its size parameters.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "message_pump.h"
#include "window/html_tool_tip.h"
#include "window/object_window.h"
#include "window/tip_placement.h"
#include "window_capture.h"

namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// ------------------------------------------------------------- placement

TEST(TipPlacement, CentresOnTheAnchorAboveOrBelowAndKeepsTheGapToTheWorkArea) {
    const RECT screen = {0, 0, 1280, 1024};
    const struct {
        const char* name;
        POINT anchor;
        SIZE size;
        bool above;
        RECT work;
        int gap;
        RECT expected;
    } cases[] = {
        {"above", {500, 300}, {100, 30}, true, screen, 20, {450, 270, 550, 300}},
        {"below", {500, 300}, {100, 30}, false, screen, 20, {450, 300, 550, 330}},
        {"odd width", {500, 300}, {101, 31}, true, screen, 0, {450, 269, 551, 300}},
        {"left edge", {30, 300}, {100, 30}, true, screen, 20, {20, 270, 120, 300}},
        {"right edge", {1270, 300}, {100, 30}, true, screen, 20, {1160, 270, 1260, 300}},
        {"top edge", {500, 25}, {100, 30}, true, screen, 20, {450, 20, 550, 50}},
        {"bottom edge", {500, 1010}, {100, 30}, false, screen, 20, {450, 974, 550, 1004}},
        {"no gap", {10, 10}, {100, 30}, true, screen, 0, {0, 0, 100, 30}},
        {"wider than the area", {50, 300}, {200, 30}, true, {0, 0, 100, 1024}, 20, {20, 270, 220, 300}},
        {"screen left of the first", {-5, 300}, {100, 30}, true, {-1280, 0, 0, 1024}, 20, {-120, 270, -20, 300}},
    };
    for (const auto& c : cases) {
        const RECT placed = PlaceTip(c.anchor, c.size, c.above, c.work, c.gap);
        EXPECT_EQ(c.expected.left, placed.left) << c.name;
        EXPECT_EQ(c.expected.top, placed.top) << c.name;
        EXPECT_EQ(c.expected.right, placed.right) << c.name;
        EXPECT_EQ(c.expected.bottom, placed.bottom) << c.name;
    }
}

TEST(TipSizes, RefuseUnknownIndexesAndNegativeValues) {
    CPPToolTip tip;
    tip.SetSize(CPPToolTip::kMarginWidth, 8);
    tip.SetSize(CPPToolTip::kMarginWidth, -1);
    tip.SetSize(CPPToolTip::kSizeCount, 5);
    tip.SetSize(-1, 5);
    EXPECT_EQ(8, tip.GetSize(CPPToolTip::kMarginWidth));
    EXPECT_EQ(0, tip.GetSize(CPPToolTip::kSizeCount));
    // The defaults of what is not set.
    EXPECT_EQ(1, tip.GetSize(CPPToolTip::kFrameWidth));
    EXPECT_EQ(500, tip.GetSize(CPPToolTip::kShowDelay));
}

// ------------------------------------------------------------- the window

// The tip's owner: records each notification and answers it as told.
class TipOwner : public CWnd {
public:
    struct Asked {
        UINT_PTR id;
        HWND tool;
        std::string text;
    };
    std::vector<Asked> asked;
    std::function<void(tagToolTipDisplay*)> answer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (message == WM_NOTIFY && header->code == CPPToolTip::kDisplayNotification) {
            auto* display = reinterpret_cast<tagToolTipDisplay*>(lParam);
            asked.push_back(Asked{display->hdr.idFrom, display->tool, display->text});
            if (answer) answer(display);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const int kShowDelay = 150;

class HtmlToolTip : public ::testing::Test {
protected:
    void SetUp() override {
        SetPointerReader([this](POINT* screen) {
            *screen = pointer;
            return TRUE;
        });
        // Below the place of the main window and of the centred dialogs of
        // the tests that may run meanwhile: the capture reads the screen.
        RECT place = {700, 820, 1100, 1000};
        ASSERT_TRUE(CreateObjectWindow(&owner, "KestrinTipTestOwner", ::GetSysColorBrush(COLOR_WINDOW),
                                       WS_EX_TOOLWINDOW, "tip owner", WS_POPUP | WS_VISIBLE, place, nullptr));
        first = AddButton(11, 20, WS_VISIBLE);
        second = AddButton(12, 140, WS_VISIBLE);
        hidden = AddButton(13, 260, 0);
        disabled = AddButton(14, 300, WS_VISIBLE | WS_DISABLED);
        beyond = AddButton(15, -70, WS_VISIBLE);  // its centre lies outside the owner
        ASSERT_TRUE(tip.Create(owner.m_hWnd));
        tip.SetSize(CPPToolTip::kShowDelay, kShowDelay);
        for (HWND tool : {first, second, hidden, disabled, beyond}) tip.AddTool(tool, "own text");
    }
    void TearDown() override {
        if (owner.m_hWnd) ::DestroyWindow(owner.m_hWnd);
        SetPointerReader(nullptr);
    }

    HWND AddButton(int id, int x, DWORD style) {
        return ::CreateWindowExA(0, "BUTTON", "tool", WS_CHILD | style, x, 100, 80, 24, owner.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    static RECT ScreenRect(HWND window) {
        RECT rect = {};
        ::GetWindowRect(window, &rect);
        return rect;
    }

    // The pointer comes to rest on the tool's centre and the owner's loop
    // hands the move on.
    void RestOn(HWND tool) {
        const RECT rect = ScreenRect(tool);
        pointer = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        MSG move = {tool, WM_MOUSEMOVE, 0, MAKELPARAM(40, 12), 0, {0, 0}};
        tip.RelayEvent(move);
    }
    void Press(HWND tool) {
        MSG press = {tool, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 12), 0, {0, 0}};
        tip.RelayEvent(press);
    }
    void PointerAway() { pointer = POINT{5, 5}; }

    bool Shown() const { return ::IsWindowVisible(tip.m_hWnd) != FALSE; }
    bool WaitShown() {
        return PumpUntil([&] { return Shown(); }, 5000);
    }
    bool WaitHidden() {
        return PumpUntil([&] { return !Shown(); }, 5000);
    }
    // Long enough for a due tip to have shown.
    void PumpPastTheDelay() { PumpFor(4 * kShowDelay); }

    // The owner places the tip above the tool's top edge, at its centre.
    void AnswerAboveTheTool(const std::string& text) {
        owner.answer = [text](tagToolTipDisplay* display) {
            RECT rect = {};
            ::GetWindowRect(display->tool, &rect);
            display->text = text;
            display->anchor = POINT{(rect.left + rect.right) / 2, rect.top};
        };
    }

    POINT pointer = {5, 5};  // where the tip reads the pointer
    TipOwner owner;
    CPPToolTip tip;
    HWND first = nullptr, second = nullptr, hidden = nullptr, disabled = nullptr, beyond = nullptr;
};

TEST_F(HtmlToolTip, ShowsTheOwnersMarkupAfterTheDelayWhereTheOwnerPlacesItAndHidesOnLeaving) {
    tip.SetNotify(TRUE);
    tip.SetDirection(CPPToolTip::kAbove);
    AnswerAboveTheTool("当前作品数：<font color=#FF0000>8</font>");
    RestOn(first);
    EXPECT_FALSE(Shown());  // not before the delay
    ASSERT_TRUE(WaitShown());
    ASSERT_EQ(1u, owner.asked.size());
    EXPECT_EQ(11u, owner.asked[0].id);
    EXPECT_EQ(first, owner.asked[0].tool);
    EXPECT_EQ("own text", owner.asked[0].text);
    EXPECT_EQ(first, tip.GetShownTool());

    const RECT tool = ScreenRect(first), place = ScreenRect(tip.m_hWnd);
    EXPECT_EQ(tool.top, place.bottom);
    EXPECT_LE(std::abs((place.left + place.right) / 2 - (tool.left + tool.right) / 2), 1);

    // The value in red, after the label in the tooltip's text colour.
    testing_support::PixelSpan red, dark;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const testing_support::WindowPixels shot = testing_support::CaptureWindow(tip.m_hWnd);
            red = testing_support::SpanOf(shot, testing_support::IsRed, 2);
            dark = testing_support::SpanOf(shot, testing_support::IsDark, 2);
            return red.count > 0 && dark.count > 0;
        },
        3000));
    EXPECT_LT(dark.lastColumn, red.firstColumn);

    PointerAway();
    EXPECT_TRUE(WaitHidden());
    EXPECT_EQ(nullptr, tip.GetShownTool());
}

TEST_F(HtmlToolTip, WithoutNotifyingTheToolsOwnTextShowsBelowThePointer) {
    RestOn(second);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(owner.asked.empty());
    EXPECT_EQ("own text", tip.GetTipText());
    const RECT place = ScreenRect(tip.m_hWnd);
    EXPECT_EQ(pointer.y, place.top);
    EXPECT_LE(std::abs((place.left + place.right) / 2 - pointer.x), 1);
}

TEST_F(HtmlToolTip, HiddenDisabledUnseenAndTextlessToolsShowNothing) {
    tip.SetNotify(TRUE);
    owner.answer = [](tagToolTipDisplay* display) {
        if (::GetDlgCtrlID(display->tool) == 12) display->text.clear();
    };
    for (HWND tool : {hidden, disabled, beyond, second}) {
        RestOn(tool);
        PumpPastTheDelay();
        EXPECT_FALSE(Shown());
    }
    // Only the tool that the pointer was seen on was asked about.
    ASSERT_EQ(1u, owner.asked.size());
    EXPECT_EQ(second, owner.asked[0].tool);
}

TEST_F(HtmlToolTip, APressHidesTheTipUntilThePointerLeftTheTool) {
    tip.SetHideOnPress(TRUE);
    RestOn(first);
    ASSERT_TRUE(WaitShown());
    Press(first);
    EXPECT_FALSE(Shown());
    RestOn(first);  // resting on after the press
    PumpPastTheDelay();
    EXPECT_FALSE(Shown());

    RestOn(second);  // away and back
    ASSERT_TRUE(WaitShown());
    RestOn(first);
    EXPECT_TRUE(PumpUntil([&] { return tip.GetShownTool() == first; }, 5000));
}

TEST_F(HtmlToolTip, TheHideDelayKeepsTheTipAWhileAfterLeaving) {
    tip.SetSize(CPPToolTip::kHideDelay, 300);
    RestOn(first);
    ASSERT_TRUE(WaitShown());
    PointerAway();
    MSG away = {owner.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(390, 190), 0, {0, 0}};
    tip.RelayEvent(away);
    EXPECT_TRUE(Shown());  // not at once
    EXPECT_TRUE(WaitHidden());
}

// Frame and margins around the text, the rounding of the corners and the gap
// to the edges of the work area.
TEST_F(HtmlToolTip, TheSizeParametersShapeTheWindow) {
    tip.SetNotify(TRUE);
    tip.SetDirection(CPPToolTip::kAbove);
    AnswerAboveTheTool("当前积分值：<font color=#FF0000>120</font>");
    RestOn(first);
    ASSERT_TRUE(WaitShown());
    const RECT plain = ScreenRect(tip.m_hWnd);

    tip.SetSize(CPPToolTip::kMarginWidth, 8);
    tip.SetSize(CPPToolTip::kMarginHeight, 8);
    tip.SetSize(CPPToolTip::kFrameWidth, 2);
    tip.SetSize(CPPToolTip::kRoundWidth, 10);
    tip.SetSize(CPPToolTip::kRoundHeight, 10);
    tip.SetSize(CPPToolTip::kScreenGap, 20);
    RestOn(second);
    ASSERT_TRUE(PumpUntil([&] { return tip.GetShownTool() == second; }, 5000));
    const RECT shaped = ScreenRect(tip.m_hWnd);
    // Margins 4 and 2 became 8 and 8, the side frames 1 became 2.
    EXPECT_EQ((plain.right - plain.left) + 2 * 4 + 2 * 1, shaped.right - shaped.left);
    EXPECT_EQ((plain.bottom - plain.top) + 2 * 6, shaped.bottom - shaped.top);
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(tip.m_hWnd, shape));
    EXPECT_FALSE(::PtInRegion(shape, 0, 0));  // a rounded corner
    EXPECT_TRUE(::PtInRegion(shape, (shaped.right - shaped.left) / 2, 0));
    ::DeleteObject(shape);

    // Asked to stand at the screen's left edge, the tip keeps the gap.
    owner.answer = [](tagToolTipDisplay* display) {
        display->text = "edge";
        display->anchor = POINT{0, 400};
    };
    RestOn(first);
    ASSERT_TRUE(PumpUntil([&] { return tip.GetShownTool() == first; }, 5000));
    EXPECT_EQ(20, ScreenRect(tip.m_hWnd).left);
}

}  // namespace
