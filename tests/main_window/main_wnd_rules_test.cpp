// The main window's rules that need no window: hot boxes and hover
// changes, the news reply, the title wrap and label place, the ticker's
// period, and the running-state edges of a drawing program.
#include <gtest/gtest.h>

#include <string>

#include "base64.h"
#include "drawing_program_watch.h"
#include "main_wnd_layout.h"
#include "news_list.h"
#include "url_escape.h"

namespace {

// The box is open at its edges: x from 5 to 63 is inside, while 4 and 64 (left plus width) are
// not; y from 259 to 317 is inside, while 258 and 318 are not.
TEST(MainWndBoxes, BordersAreOutsideTheBox) {
    const tagBox box = main_wnd_boxes::kPenrikIcon;  // (4, 258, 60, 60)
    const struct {
        POINT point;
        bool inside;
    } cases[] = {{{5, 259}, true},  {{63, 317}, true},  {{4, 259}, false}, {{5, 258}, false},
                 {{64, 300}, false}, {{30, 318}, false}, {{30, 290}, true}};
    for (const auto& c : cases) EXPECT_EQ(c.inside, PtInBox(c.point, box)) << c.point.x << "," << c.point.y;
}

TEST(MainWndBoxes, HoverChangesOnlyWhenTheBoxIsCrossed) {
    const tagBox box = main_wnd_boxes::kLoginButton;
    const POINT in = {100, 120}, out = {10, 10}, otherIn = {150, 130};
    // The first point is the current one and the second the previous one. Moving into the box is
    // an entry and moving out is a leave; moves that stay inside or stay outside change nothing.
    EXPECT_EQ(kHoverEntered, HoverState(in, out, box));
    EXPECT_EQ(kHoverLeft, HoverState(out, in, box));
    EXPECT_EQ(kHoverNone, HoverState(otherIn, in, box));
    EXPECT_EQ(kHoverNone, HoverState(out, POINT{20, 20}, box));
}

TEST(MainWndBoxes, TheBoxesOfOneClickDoNotOverlap) {
    // The caption strip and the news area are both tested for one click.
    const tagBox caption = main_wnd_boxes::kCaption, news = main_wnd_boxes::kNews;
    // Touching edges pass, because EXPECT_LE allows the caption's bottom to equal the news area's
    // top.
    EXPECT_LE(caption.y + caption.height, news.y);
}

// Encodes a field the way a reply carries it: URL-escaped first, then base64.
std::string Field(const std::string& text) { return CBase64().Encode(UrlEncode(text)); }

std::string Message(const std::string& url, const std::string& titleUtf8) {
    return "<message><url>" + Field(url) + "</url><title>" + Field(titleUtf8) + "</title></message>";
}

std::string Reply(const std::string& messages) { return "<?xml version=\"1.0\"?><news>" + messages + "</news>"; }

TEST(NewsReply, ItemsInReplyOrderWithTitlesFromUtf8) {
    NewsList list;
    // Items keep the order of the reply, and the upper-case scheme of the third address is
    // accepted as it stands.
    ASSERT_TRUE(ParseNewsReply(Reply(Message("http://a.example/1", u8"本周精选素材") +
                                     Message("https://b.example/2?x=1&y=2", "Second") +
                                     Message("HTTP://C.EXAMPLE", "Third")),
                               &list));
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("本周精选素材", list[0].title);
    EXPECT_EQ("http://a.example/1", list[0].address);
    EXPECT_EQ("https://b.example/2?x=1&y=2", list[1].address);
    EXPECT_EQ("HTTP://C.EXAMPLE", list[2].address);
}

TEST(NewsReply, AddressesThatAreNoWebAddressOpenNothing) {
    // Each of these keeps its title but gets an empty address. This includes an http scheme with
    // no host and an https address whose host is empty.
    const char* unsafe[] = {"C:\\Windows\\notepad.exe", "file:///C:/x.txt", "\\\\host\\share\\x.exe",
                            "javascript:alert(1)", "http://", "https:///path", "ftp://host/x", "mailto:a@b"};
    for (const char* address : unsafe) {
        NewsList list;
        ASSERT_TRUE(ParseNewsReply(Reply(Message(address, "t")), &list)) << address;
        ASSERT_EQ(1u, list.size());
        EXPECT_EQ("", list[0].address) << address;
        EXPECT_EQ("t", list[0].title) << address;
    }
}

TEST(NewsReply, MissingFieldsReadAsEmptyAndTitleBeforeUrlIsNotFound) {
    NewsList list;
    // The title comes before the url here and is read as empty, while the url is still found. The
    // empty message is kept as an item with both fields empty.
    ASSERT_TRUE(ParseNewsReply(Reply("<message><title>" + Field("t") + "</title><url>" + Field("http://a.example") +
                                     "</url></message><message></message>"),
                               &list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("http://a.example", list[0].address);
    EXPECT_EQ("", list[0].title);
    EXPECT_EQ("", list[1].address);
    EXPECT_EQ("", list[1].title);
}

TEST(NewsReply, ItemCountsAndTheTickerPeriod) {
    const struct {
        int items;
        size_t kept;
        UINT period;
    } cases[] = {{0, 0, 600000}, {1, 1, 600000}, {3, 3, 200000}, {61, 60, 10000}};
    for (const auto& c : cases) {
        std::string messages;
        for (int i = 0; i < c.items; ++i) messages += Message("http://n.example/" + std::to_string(i), "n");
        NewsList list;
        ASSERT_TRUE(ParseNewsReply(Reply(messages), &list));
        EXPECT_EQ(c.kept, list.size()) << c.items;
        if (c.kept) {
            EXPECT_EQ(c.period, NewsTickerPeriod(list.size())) << c.items;
        }
    }
}

TEST(NewsReply, AReplyThatIsNoXmlKeepsTheList) {
    NewsList list;
    list[0] = {"kept", "http://kept.example"};
    for (const char* reply : {"", "<html><body>502", "not xml at all"}) {
        // A reply that is not XML returns false and leaves the list as it was.
        EXPECT_FALSE(ParseNewsReply(reply, &list)) << reply;
        ASSERT_EQ(1u, list.size());
        EXPECT_EQ("kept", list[0].title);
    }
}

TEST(NewsTitle, WrapKeepsWholeCharactersAndMovesTheLabelUp) {
    const std::string chinese15 = "一二三四五六七八九十一二三四五";  // 30 bytes
    const struct {
        std::string text;
        std::string shown;
        int labelY;
    } cases[] = {
        {"12345678901234567890", "12345678901234567890", 522},
        {"123456789012345678901", "12345678901234567890\n1", 516},
        {chinese15, chinese15 + "\n", 516},
        {std::string(45, 'a'), std::string(20, 'a') + "\n" + std::string(20, 'a'), 516},
        {"a一二三四五六七八九十一二三四五六七八九十一二", "a一二三四五六七八九十一二三四五六七八九\n十一二", 516},
        {"欢迎使用Kestrin！", "欢迎使用Kestrin！", 522},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, WrapText(c.text, 20)) << c.text;
        EXPECT_EQ(c.labelY, NewsLabelRect(c.text).top) << c.text;
        // The label's width is 155 whatever the text.
        EXPECT_EQ(155, NewsLabelRect(c.text).right - NewsLabelRect(c.text).left);
    }
}

TEST(RunningWatch, FirstUpdateOfAStoppedProgramIsAnExitThenOnlyEdges) {
    CRunningWatch watch;
    const struct {
        bool running;
        CRunningWatch::Edge edge;
    } steps[] = {{false, CRunningWatch::kExited}, {false, CRunningWatch::kNoChange},
                 {true, CRunningWatch::kStarted}, {true, CRunningWatch::kNoChange},
                 {false, CRunningWatch::kExited}};
    // The watch starts as if the program were running. The first update with a stopped program is
    // therefore an exit, while a fresh watch that first sees it running reports no change.
    for (const auto& s : steps) EXPECT_EQ(s.edge, watch.Update(s.running));
    CRunningWatch running;
    EXPECT_EQ(CRunningWatch::kNoChange, running.Update(true));
}

TEST(DrawingPrograms, OnlyTheTwoCodesAreKnown) {
    EXPECT_EQ(533, FindDrawingProgram(533)->code);
    EXPECT_EQ(433, FindDrawingProgram(433)->code);
    // Neighbouring codes, zero and the negative code all give null.
    for (int code : {0, 333, 532, 434, -533}) EXPECT_EQ(nullptr, FindDrawingProgram(code)) << code;
}

TEST(DrawingPrograms, ProcessNamesCompareWithoutCase) {
    CProcessSnapshot snapshot;
    snapshot.Add("PENRIK.EXE");
    // "PENRIK.EXE" matches "Penrik.exe".
    EXPECT_TRUE(snapshot.Contains("Penrik.exe"));
    EXPECT_FALSE(snapshot.Contains("Sablo.exe"));
}

}  // namespace
