/*
 * Tests CPlainIniText on a strict INI form. Parse accepts [section] headers and key=value lines
 * with CRLF or LF endings. Find then looks up a section and key without regard to case. Any text
 * that another reader could take differently is refused as a whole.
 */
#include "ini_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainIniText, ReadsTheFormTheSystemWrites) {
    CPlainIniText ini;
    // The input mixes CRLF and bare LF line ends, has an empty value (K2=) and a blank line
    // between sections, and the value "v 3" keeps its inner space.
    ASSERT_TRUE(ini.Parse("[ABC]\r\nK1=V1\r\nK2=\r\n\r\n[def]\nk3=v 3\n"));
    std::string value;
    EXPECT_TRUE(ini.Find("ABC", "K1", &value));
    EXPECT_EQ("V1", value);
    EXPECT_TRUE(ini.Find("abc", "k2", &value));  // names as the system compares them
    EXPECT_EQ("", value);
    EXPECT_TRUE(ini.Find("DEF", "K3", &value));
    EXPECT_EQ("v 3", value);
    // K3 exists only in section def, so a lookup never falls through to another section.
    EXPECT_FALSE(ini.Find("ABC", "K3", &value));
    EXPECT_FALSE(ini.Find("GHI", "K1", &value));
    // Parsing empty text succeeds and replaces the earlier content, so the old keys are gone
    // afterwards.
    EXPECT_TRUE(ini.Parse(""));
    EXPECT_FALSE(ini.Find("ABC", "K1", &value));
}

TEST(PlainIniText, RefusesWhatTheSystemWouldReadOtherwise) {
    using namespace std::string_literals;  // "..."s keeps a zero byte
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"K=V\r\n[S]\r\n", "a key before any section"},
        {"[S]\r\n; K=V\r\n", "a comment"},
        {"[S]\r\nK = V\r\n", "spaces around the equals sign"},
        {"[S]\r\n K=V\r\n", "a space before the key"},
        {"[S]\r\nK=V \r\n", "a space after the value"},
        {"[S]\r\nK=\"V\"\r\n", "a quoted value"},
        {"[ S]\r\nK=V\r\n", "a space in the brackets"},
        {"[S]\r\nK=V\r\n[s]\r\nL=W\r\n", "a section given twice"},
        {"[S]\r\nK=V\r\nk=W\r\n", "a key given twice"},
        {"[S]\r\nKV\r\n", "a line without an equals sign"},
        {"[S\r\nK=V\r\n", "an open bracket"},
        {"\xEF\xBB\xBF[S]\r\nK=V\r\n", "a byte-order mark"},
        {"[S]\r\nK=V\0W\r\n"s, "a zero byte"},
    };
    // Each case gets a fresh object, so nothing left from an earlier parse can hide a refusal. The
    // twice-given cases show that section names and key names clash without regard to case ([S]
    // and [s], K and k).
    for (const auto& c : cases) {
        CPlainIniText ini;
        EXPECT_FALSE(ini.Parse(c.text)) << c.why;
    }
}

}  // namespace
