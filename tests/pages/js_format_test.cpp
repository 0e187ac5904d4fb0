// The JSON texts of "getIdsStatus", read back by the JScript engine as the
// page reads them (eval), so that validity is checked by a JSON reader and
// not by comparing with another hand-written escape.
#include <gtest/gtest.h>

#include "jscript_page.h"
#include "js_format.h"
#include "text_encoding.h"

namespace {

std::string StatusArray(const std::string& id, const std::string& status) {
    CJsDataFormat item;
    item.AddPair("id", id);
    item.AddPair("status", status);
    CJsParamFormat list;
    list.Add(item.Format());
    return list.Format();
}

// The text as a JScript string literal (the test's own quoting).
std::string Literal(const std::string& utf8) {
    std::string out = "'";
    for (char c : utf8) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

TEST(JsFormat, EmptyBuildersFormatToNothingAndFormattingKeepsTheList) {
    EXPECT_EQ("", CJsDataFormat().Format());
    EXPECT_EQ("", CJsParamFormat().Format());
    CJsDataFormat item;
    item.AddPair("id", "123");
    EXPECT_EQ("{\"id\":\"123\"}", item.Format());
    EXPECT_EQ(item.Format(), item.Format());
    item.AddPair("id", "4");  // keys may repeat, order kept
    EXPECT_EQ("{\"id\":\"123\",\"id\":\"4\"}", item.Format());
    item.Clear();
    EXPECT_EQ("", item.Format());
}

TEST(JsFormat, StatusArrayIsTwentySevenCharacters) {
    std::string text = StatusArray("123", "5");
    EXPECT_EQ("[{\"id\":\"123\",\"status\":\"5\"}]", text);
    EXPECT_EQ(27u, text.size());
}

TEST(JsFormat, HostileValuesStayValidJsonAndReadBackUnchanged) {
    ::OleInitialize(nullptr);
    {
        JScriptPage reader(nullptr);
        ASSERT_TRUE(reader.IsReady());
        // GBK characters are written as bytes: 0xD5 0x5C is one character
        // whose trail byte is a reverse solidus; 0xB1 0xED 0xB8 0xE5 are two
        // plain ones.
        const std::string trail5C = std::string("\xD5\x5C", 2);
        const std::string cases[] = {
            "5330120312345601", "a\"b", "back\\slash", "line\nbreak\ttab\x01", trail5C + "\\" + trail5C,
            "\xB1\xED\xB8\xE5", std::string("end\\"),
        };
        for (const std::string& value : cases) {
            std::string text = StatusArray(value, "1");
            std::string utf8 = WideToUtf8(AnsiToWide(text));
            std::string back = reader.Eval("(function(){var a = eval('(' + " + Literal(utf8) +
                                           " + ')'); return a[0].id + '|' + a[0].status + '|' + a.length;})()");
            EXPECT_EQ(WideToUtf8(AnsiToWide(value)) + "|1|1", back) << "value bytes: " << value.size();
        }
    }
    ::OleUninitialize();
}

TEST(JsFormat, GbkTrailBackslashIsNotDoubled) {
    const std::string character("\xD5\x5C", 2);
    EXPECT_EQ(character, EscapeJsonText(character));
    EXPECT_EQ(character + "\\\\", EscapeJsonText(character + "\\"));
    EXPECT_EQ("\\u001f", EscapeJsonText("\x1f"));
}

}  // namespace
