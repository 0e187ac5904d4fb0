// The message box, driven through its real window: every button set against
// every way of answering, its layout, the hook and a missing result location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "message_box_hook.h"
#include "resource.h"
#include "umessageboxex.h"

namespace {

using dialog_test::Click;
using dialog_test::Drive;
using dialog_test::Key;
using dialog_test::Step;

// Each result location is set to -1 before DoModal. A -1 afterwards means the box wrote nothing.
constexpr int kPreset = -1;

// Cross clicks the close control. It is also used as a second step to close a box that a key left
// open.
Step Cross() { return Click(IDC_MESSAGEBOX_CLOSE); }

// Drive runs these steps in order against the open content dialog. The name labels the trace.
struct Answer {
    const char* name;
    std::vector<Step> steps;
};

Answer Ok() { return {"OK", {Click(IDOK)}}; }
Answer Cancel() { return {"Cancel", {Click(IDCANCEL)}}; }
Answer Retry() { return {"Retry", {Click(IDC_MESSAGEBOX_RETRY)}}; }
Answer CrossAnswer() { return {"cross", {Cross()}}; }
// Cross follows each key so the box closes either way. Row.stepsRun then shows whether the key
// closed the box (1) or the cross was needed (2).
Answer Enter() { return {"Enter", {Key(VK_RETURN), Cross()}}; }
Answer Esc() { return {"Esc", {Key(VK_ESCAPE), Cross()}}; }
Answer Close() {
    // WM_CLOSE is sent straight to the content, just as Alt+F4 would.
    return {"WM_CLOSE", {[](CStandardDialog* content) { content->SendMessage(WM_CLOSE); }, Cross()}};
}

struct Row {
    int buttonSet;
    Answer answer;
    int expected;      // the result location afterwards
    size_t stepsRun;   // 2 when the key left the box open and the cross closed it
};

class MessageBoxTest : public ::testing::Test {
protected:
    // Clearing the answerer makes every box open a real window. The answerer test installs its
    // own.
    void SetUp() override { SetMessageBoxAnswerer(nullptr); }
};

TEST_F(MessageBoxTest, ResultOfEveryButtonSetAndAnswer) {
    // Enter is OK only where OK is shown. Esc is Cancel in each of the three
    // button sets, shown or not, and the cross in a box without answer
    // buttons.
    const Row rows[] = {
        {0, Ok(), 1, 1},          {0, CrossAnswer(), kPreset, 1}, {0, Enter(), 1, 1},   {0, Esc(), 2, 1},
        {1, Ok(), 1, 1},          {1, Cancel(), 2, 1},            {1, CrossAnswer(), kPreset, 1},
        {1, Enter(), 1, 1},       {1, Esc(), 2, 1},
        {2, Retry(), 3, 1},       {2, Cancel(), 2, 1},            {2, CrossAnswer(), kPreset, 1},
        {2, Enter(), kPreset, 2}, {2, Esc(), 2, 1},
        {3, CrossAnswer(), kPreset, 1}, {3, Enter(), kPreset, 2}, {3, Esc(), kPreset, 1},
        {7, CrossAnswer(), kPreset, 1}, {7, Esc(), kPreset, 1},
        // Closing the window (Alt+F4) answers as Esc does.
        {0, Close(), 2, 1}, {1, Close(), 2, 1}, {2, Close(), 2, 1}, {3, Close(), kPreset, 1},
    };
    // For example, in set 2 with Enter, only Retry and Cancel are shown. Enter does nothing, the
    // cross closes the box, the result stays -1 and two steps run.
    for (const Row& row : rows) {
        SCOPED_TRACE("button set " + std::to_string(row.buttonSet) + ", " + row.answer.name);
        int result = kPreset;
        // The button answers are written as OK→1, Cancel→2 and Retry→3. The cross writes nothing.
        CUMessageBoxEXProxy box("<center>Question?</center>", &result, row.buttonSet);
        INT_PTR code = 0;
        auto drive = Drive(row.answer.steps, [&] { code = box.DoModal(); });
        EXPECT_FALSE(drive.timedOut);
        EXPECT_EQ(drive.stepsRun, row.stepsRun);
        EXPECT_EQ(result, row.expected);
        // DoModal returns IDCANCEL for every answer, so the choice is read only from the result
        // location.
        EXPECT_EQ(code, IDCANCEL);
    }
}

struct Placement {
    int id;
    bool visible;
    RECT rect;
};

// The order of the ids fixes the indices used below. Screen rects are mapped into the content's
// client coordinates, with two POINTs per RECT.
std::vector<Placement> Placements(CStandardDialog* content) {
    std::vector<Placement> placements;
    for (int id : {IDOK, IDCANCEL, IDC_MESSAGEBOX_RETRY, IDC_MESSAGEBOX_CLOSE, IDC_MESSAGEBOX_TEXT}) {
        HWND control = content->GetDlgItem(id);
        RECT rect = {};
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(HWND_DESKTOP, content->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        placements.push_back({id, ::IsWindowVisible(control) != FALSE, rect});
    }
    return placements;
}

void ExpectAt(const Placement& p, int x, int y, int w, int h) {
    SCOPED_TRACE("control " + std::to_string(p.id));
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.rect.left, x);
    EXPECT_EQ(p.rect.top, y);
    EXPECT_EQ(p.rect.right - p.rect.left, w);
    EXPECT_EQ(p.rect.bottom - p.rect.top, h);
}

TEST_F(MessageBoxTest, ButtonsAreLaidOutByButtonSet) {
    for (int set = 0; set < 4; ++set) {
        SCOPED_TRACE("button set " + std::to_string(set));
        std::vector<Placement> seen;
        SIZE box = {0, 0};
        int result = kPreset;
        CUMessageBoxEXProxy proxy("text", &result, set);
        // The first step captures the layout while the box is open, and the cross then closes it.
        Drive({[&](CStandardDialog* content) {
                   seen = Placements(content);
                   RECT client = content->GetClientRect();
                   box = SIZE{client.right, client.bottom};
               },
               Cross()},
              [&] { proxy.DoModal(); });
        ASSERT_EQ(seen.size(), 5u);
        EXPECT_EQ(box.cx, 220);
        EXPECT_EQ(box.cy, 140);
        const Placement &ok = seen[0], &cancel = seen[1], &retry = seen[2], &cross = seen[3], &text = seen[4];
        ExpectAt(cross, 192, 0, 27, 22);
        ExpectAt(text, 1, 29, 220, 67);
        EXPECT_EQ(ok.visible, set == 0 || set == 1);
        EXPECT_EQ(cancel.visible, set == 1 || set == 2);
        EXPECT_EQ(retry.visible, set == 2);
        // A single button is centered as (220 − 70) / 2 = 75. A pair sits at 30 and 119, which
        // leaves a 19-pixel gap.
        if (set == 0) ExpectAt(ok, 75, 106, 70, 24);
        if (set == 1) {
            ExpectAt(ok, 30, 106, 70, 24);
            ExpectAt(cancel, 119, 106, 70, 24);
        }
        if (set == 2) {
            ExpectAt(retry, 30, 106, 70, 24);
            ExpectAt(cancel, 119, 106, 70, 24);
        }
    }
}

TEST_F(MessageBoxTest, TextAndOffsetReachTheContent) {
    int result = kPreset;
    CUMessageBoxEXProxy proxy("a<br>b", &result, 0);
    proxy.SetOffset(3, 4);
    // The offset set on the proxy is already held by the content dialog before any window exists.
    auto* content = static_cast<CUMessageBoxEX*>(proxy.GetStandardDialog());
    EXPECT_EQ(content->GetOffset().x, 3);
    EXPECT_EQ(content->GetOffset().y, 4);
    std::string shown;
    Drive({[&](CStandardDialog* open) {
               char text[64] = {};
               ::GetWindowTextA(open->GetDlgItem(IDC_MESSAGEBOX_TEXT), text, sizeof(text));
               shown = text;
           },
           Click(IDOK)},
          [&] { proxy.DoModal(); });
    // The text control holds the raw markup, not the parsed text.
    EXPECT_EQ(shown, "a<br>b");
    EXPECT_EQ(result, 1);
}

TEST_F(MessageBoxTest, ABoxShownAgainAnswersAgain) {
    int result = kPreset;
    // The same proxy is shown twice, and each DoModal writes afresh: Retry gives 3, then Cancel
    // gives 2.
    CUMessageBoxEXProxy box("again", &result, 2);
    for (int id : {IDC_MESSAGEBOX_RETRY, IDCANCEL}) {
        auto drive = Drive({Click(id)}, [&] { box.DoModal(); });
        EXPECT_FALSE(drive.timedOut);
        EXPECT_EQ(result, id == IDCANCEL ? 2 : 3);
    }
}

TEST_F(MessageBoxTest, MissingResultLocationAnswersNowhere) {
    for (int id : {IDOK, IDCANCEL, IDC_MESSAGEBOX_RETRY}) {
        // OK appears only in set 0 and Retry only in set 2, so each id is clicked on a box that
        // shows it. With no location, the box still closes and returns IDCANCEL.
        CUMessageBoxEXProxy proxy("no result", nullptr, id == IDOK ? 0 : 2);
        auto drive = Drive({Click(id)}, [&] { EXPECT_EQ(proxy.DoModal(), IDCANCEL); });
        EXPECT_FALSE(drive.timedOut);
    }
}

TEST_F(MessageBoxTest, InstalledAnswererAnswersWithoutAWindow) {
    std::vector<std::pair<std::string, int>> asked;
    int next = 3;
    // The answerer receives the text and the button set, and its return value is taken as the
    // answer. No window is created, so m_hWnd stays null.
    SetMessageBoxAnswerer([&](const std::string& text, int set) {
        asked.emplace_back(text, set);
        return next;
    });
    int result = kPreset;
    CUMessageBoxEXProxy retry("retry?", &result, 2);
    // No steps are given and the timeout is 200, since the answerer leaves nothing on screen to
    // drive.
    auto drive = Drive({}, [&] { EXPECT_EQ(retry.DoModal(), IDCANCEL); }, 200);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(retry.m_hWnd, nullptr);

    // An answer that is not a button stands for the cross.
    next = 0;
    result = kPreset;
    CUMessageBoxEXProxy crossed("closed", &result, 1);
    crossed.DoModal();
    EXPECT_EQ(result, kPreset);

    next = 1;
    // The answer 1 arrives with no location to write to. The test only checks that the answerer
    // was asked.
    CUMessageBoxEXProxy nowhere("nowhere", nullptr, 0);
    nowhere.DoModal();

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("retry?"), 2));
    EXPECT_EQ(asked[1], std::make_pair(std::string("closed"), 1));
    // The answerer is cleared so later code opens real windows again.
    SetMessageBoxAnswerer(nullptr);
    (void)drive;
}

}  // namespace
