/*
 * Tests URL escaping. UrlEncode writes a space as "+", keeps letters, digits and -.!~*'(), and
 * writes any other byte as upper-case %XX. UrlDecode reverses this, accepts either hex case and
 * leaves an incomplete or non-hex % sequence as written.
 */
#include "url_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEscape, Encode) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a+b"},
        {"x/y", "x%2Fy"},
        {"Az09-.!~*'()", "Az09-.!~*'()"},
        {"\xD6\xD0", "%D6%D0"},
        {"a=b&c", "a%3Db%26c"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, UrlEncode(c.first)) << c.first;
}

TEST(UrlEscape, Decode) {
    const std::pair<const char*, const char*> cases[] = {
        {"a+b", "a b"},
        {"%41", "A"},
        {"%d6%D0", "\xD6\xD0"},
        {"100%", "100%"},
        {"50%4", "50%4"},
        {"%zz1", "%zz1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, UrlDecode(c.first)) << c.first;
}

TEST(UrlEscape, TextFormsReplaceOutputAndReturnTrue) {
    std::string out = "old";
    // The Text forms return 1 and replace the output string rather than append to it.
    EXPECT_EQ(1, UrlDecodeText("", &out));
    EXPECT_EQ("", out);
    EXPECT_EQ(1, UrlEncodeText("a b", &out));
    EXPECT_EQ("a+b", out);
    EXPECT_EQ("x y/z", UrlDecode(UrlEncode("x y/z")));
}

}  // namespace
