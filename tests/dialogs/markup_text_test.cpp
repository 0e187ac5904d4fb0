/*
 * These tests check ParseMarkup and MarkupPlainText. ParseMarkup turns a markup string and a
 * default colour into lines, each holding runs of text with a colour plus a centered flag.
 * MarkupPlainText joins those lines back into one string with \n, and the table-driven cases
 * compare that string. Colours are COLORREF values, so the order of bytes matters.
 */
#include "window/markup_text.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kBlack = 0x000000;
// COLORREF keeps red in the low byte, which is why red is written as 0x0000FF.
constexpr uint32_t kRed = 0x0000FF;  // RGB(255, 0, 0) as Windows lays it out

TEST(MarkupText, PlainTextIsOneLineInTheDefaultColour) {
    auto lines = ParseMarkup("abc", kBlack);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_EQ(lines[0].runs[0].text, "abc");
    EXPECT_EQ(lines[0].runs[0].color, kBlack);
    EXPECT_FALSE(lines[0].centered);
}

TEST(MarkupText, BreaksAndNewlinesMakeLines) {
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"a<br>b", "a\nb"},     {"a<BR>b", "a\nb"},       {"a<br/>b", "a\nb"},
        {"a\nb", "a\nb"},       {"a\r\nb", "a\nb"},       {"a<br><br>b", "a\n\nb"},
        {"", ""},               {"<br>", "\n"},
    };
    // Each line break becomes \n. Empty input gives "", and a lone <br> gives two empty lines,
    // which join to "\n".
    for (const Case& c : cases) EXPECT_EQ(MarkupPlainText(ParseMarkup(c.text, kBlack)), c.plain) << c.text;
}

TEST(MarkupText, CenterMarksTheLinesInside) {
    // The four lines are "top", "one", "two" and "after". Only the lines begun inside center are
    // marked as centered.
    auto lines = ParseMarkup("top<br><center>one<br>two</center><br>after", kBlack);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(lines[0].centered);
    EXPECT_TRUE(lines[1].centered);
    EXPECT_TRUE(lines[2].centered);
    EXPECT_FALSE(lines[3].centered);
}

TEST(MarkupText, FontColourAppliesToItsRunAndNests) {
    auto lines = ParseMarkup("pay <font color=#FF0000>20</font> points <font color=\"#00ff00\">a"
                             "<font color=#0000FF>b</font>c</font>",
                             kBlack);
    ASSERT_EQ(lines.size(), 1u);
    const auto& runs = lines[0].runs;
    // The six runs are "pay ", "20", " points ", "a", "b" and "c". Closing the inner font restores
    // the outer green for "c".
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "pay ");
    EXPECT_EQ(runs[1].text, "20");
    EXPECT_EQ(runs[1].color, kRed);
    EXPECT_EQ(runs[2].text, " points ");
    EXPECT_EQ(runs[2].color, kBlack);
    EXPECT_EQ(runs[3].color, 0x00FF00u);
    // #RRGGBB is stored in COLORREF order, so #0000FF becomes 0xFF0000.
    EXPECT_EQ(runs[4].color, 0xFF0000u);  // blue
    EXPECT_EQ(runs[5].text, "c");
    EXPECT_EQ(runs[5].color, 0x00FF00u);
}

TEST(MarkupText, WhatIsNotMarkupStaysText) {
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"x < 5 and y > 3", "x < 5 and y > 3"},
        {"a<b>c", "a<b>c"},
        {"<font color=red>x</font>", "<font color=red>x"},  // a bad colour is no font tag
        {"1 <", "1 <"},
        {"&lt;br&gt; &amp; &quot;q&quot;&nbsp;!", "<br> & \"q\" !"},
        {"&unknown;", "&unknown;"},
        {"</font>stray", "stray"},
    };
    // Unknown tags, bad colours and a lone < stay as literal text. Known entities are decoded,
    // with &nbsp; becoming a space. A stray </font> is dropped.
    for (const Case& c : cases) EXPECT_EQ(MarkupPlainText(ParseMarkup(c.text, kBlack)), c.plain) << c.text;
}

TEST(MarkupText, DoubleByteTextPassesUnchanged) {
    // "请确认" and "删除" in GBK.
    const std::string confirm = "\xC7\xEB\xC8\xB7\xC8\xCF";
    const std::string remove = "\xC9\xBE\xB3\xFD";
    // High bytes are copied through unchanged, and no byte of the double-byte text is read as
    // markup.
    auto lines = ParseMarkup("<center>" + confirm + "<font color=#FF0000>" + remove + "</font></center>", kBlack);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].centered);
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0].text, confirm);
    EXPECT_EQ(lines[0].runs[1].text, remove);
}

}  // namespace
