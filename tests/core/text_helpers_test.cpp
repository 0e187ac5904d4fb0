/*
 * Tests the text helpers that the ANSI program relies on. They cover conversion between the GBK
 * code page, UTF-8 and wide strings, and SplitString. They also cover the MBCS helpers that count,
 * cut and search double-byte text without parting a lead byte from its trail byte. Pixel-width
 * ellipsizing is measured through a memory device context. The file helpers run inside a
 * ScratchFolder that the test removes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "file_utils.h"
#include "mbcs_text.h"
#include "test_files.h"
#include "text_encoding.h"

namespace {

using testing_support::FileExists;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

TEST(TextEncoding, RoundTripsChineseThroughUtf8) {
    const std::string gbk = "中文 \"引号\" ok";  // stored in GBK by the compiler
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 \"\xE5\xBC\x95\xE5\x8F\xB7\" ok";
    // ASCII spaces, quotes and "ok" pass through every conversion unchanged; only the double-byte
    // characters change form.
    EXPECT_EQ(utf8, AnsiToUtf8(gbk));
    EXPECT_EQ(gbk, Utf8ToAnsi(utf8));
    EXPECT_EQ(L"\x4E2D\x6587 \"\x5F15\x53F7\" ok", AnsiToWide(gbk));
    EXPECT_EQ(gbk, WideToAnsi(Utf8ToWide(utf8)));
    EXPECT_EQ(utf8, WideToUtf8(AnsiToWide(gbk)));
    EXPECT_EQ("", AnsiToUtf8(""));
}

TEST(TextEncoding, UnmappableCharactersBecomeTheDefaultCharacter) {
    // U+00E9 has a GBK form; the emoji U+1F600 has none.
    std::string ansi = Utf8ToAnsi("a\xF0\x9F\x98\x80" "b");
    // Only the neighbours are checked, plus the absence of the source's raw lead byte. The form of
    // the default character is not pinned down here.
    ASSERT_GE(ansi.size(), 3u);
    EXPECT_EQ('a', ansi.front());
    EXPECT_EQ('b', ansi.back());
    EXPECT_EQ(std::string::npos, ansi.find('\xF0'));
}

TEST(SplitString, KeepsEmptyPieces) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"", {""}},
        {"one", {"one"}},
    };
    // The vector starts with a stale entry and is reused across cases, so SplitString must clear
    // its output. The return value is the piece count, and empty input gives one empty piece.
    std::vector<std::string> pieces = {"stale"};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.second.size()), SplitString(c.first, ',', &pieces));
        EXPECT_EQ(c.second, pieces) << c.first;
    }
}

TEST(MbcsText, MidNeverSplitsADoubleByteCharacter) {
    const std::string nick = "画师abc中文名字12345漫画家xyz";  // 20 characters
    ASSERT_EQ(20, CountMbcsChars(nick));
    // MidMbcs(text, count, startByte) takes count characters from a byte offset. Here 2+3+4+5 = 14
    // characters end after "12345". The second call continues from the byte size of the first
    // part.
    std::string first = MidMbcs(nick, 14, 0);
    EXPECT_EQ("画师abc中文名字12345", first);
    EXPECT_EQ("漫画家xyz", MidMbcs(nick, 14, first.size()));
    // A count of zero or below takes everything to the end, and a start at the end gives an empty
    // string.
    EXPECT_EQ(nick, MidMbcs(nick, 0, 0));
    EXPECT_EQ(nick.substr(2), MidMbcs(nick, -1, 2));
    EXPECT_EQ("", MidMbcs(nick, 3, nick.size()));
}

TEST(MbcsText, LoneLeadByteAtTheEndIsDropped) {
    std::string text = "ab\xD6";
    // CountMbcsChars counts the dangling lead byte as a character, but MidMbcs leaves it out.
    EXPECT_EQ(3, CountMbcsChars(text));
    EXPECT_EQ("ab", MidMbcs(text, 10, 0));
}

TEST(MbcsText, ByteCutsKeepWholeCharacters) {
    std::string text = "a";
    for (int i = 0; i < 600; ++i) text += "中";
    // "a" plus 511 two-byte characters is 1 + 1022 = 1023 bytes, an exact fit. Without the "a",
    // 511 characters take 1022 bytes and a 512th would need 1024.
    EXPECT_EQ(CutMbcsBytes(text, 1023).size(), 1023u);  // "a" and 511 characters
    EXPECT_EQ(CutMbcsBytes(text.substr(1), 1023).size(), 1022u);
    EXPECT_EQ(CutMbcsBytes("abc", 1023), "abc");
    // A one-byte limit cannot hold half of a double-byte character, so the result is empty.
    EXPECT_EQ(CutMbcsBytes("中", 1), "");
    std::string loneLead = std::string("ab") + '\xD6';
    EXPECT_EQ(CutMbcsBytes(loneLead, 10), "ab");
}

TEST(MbcsText, TrailBytesAreNeverSeparators) {
    // 乗 is 0x81 0x5C in GBK: its second byte equals the backslash.
    const std::string path = "C:\\乗\\x";
    ASSERT_EQ('\\', path[4]);
    // Results are byte offsets. Offset 4 is the trail byte of the character starting at 3, so only
    // 2 and 5 count. Any byte in the separator set matches.
    EXPECT_EQ((std::vector<size_t>{2, 5}), FindSeparators(path, "\\"));
    EXPECT_EQ((std::vector<size_t>{1, 3}), FindSeparators("a/b\\c", "\\/"));
}

TEST(MbcsText, CharHelpers) {
    EXPECT_EQ("ab", AppendCharCopy("a", 'b'));
    std::string text = "long";
    // AssignChar replaces the whole content, not just its first character.
    AssignChar(&text, 'x');
    EXPECT_EQ("x", text);
}

// Each test gets a memory DC compatible with the screen, and its default font measures the
// strings. Width returns the extent of the whole byte string on that DC.
class Ellipsize : public ::testing::Test {
protected:
    void SetUp() override { dc_ = CreateCompatibleDC(nullptr); }
    void TearDown() override { DeleteDC(dc_); }
    int Width(const std::string& text) {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    HDC dc_ = nullptr;
};

TEST_F(Ellipsize, FittingTextStaysWhole) {
    const std::string text = "Kestrin 用户";
    // A text exactly as wide as the limit stays whole. A null DC or an empty text gives an empty
    // result.
    EXPECT_EQ(text, EllipsizeText(text, dc_, Width(text)));
    EXPECT_EQ("", EllipsizeText(text, nullptr, 1000));
    EXPECT_EQ("", EllipsizeText("", dc_, 1000));
}

TEST_F(Ellipsize, CutsToTheLongestPrefixThatFits) {
    const std::string text = "漫画家的素材库abcdef";
    // Half the full width forces a cut. The result must be a prefix plus "...", must fit the
    // limit, and must be the longest such prefix.
    const int limit = Width(text) / 2;
    std::string cut = EllipsizeText(text, dc_, limit);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ("...", cut.substr(cut.size() - 3));
    EXPECT_LE(Width(cut), limit);
    std::string prefix = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(0u, text.find(prefix));
    // One more character would not fit.
    std::string longer = MidMbcs(text, CountMbcsChars(prefix) + 1, 0) + "...";
    EXPECT_GT(Width(longer), limit);
}

TEST_F(Ellipsize, EndsWhenNothingFits) {
    // With a one-pixel limit nothing fits, and the result is empty rather than a bare ellipsis.
    EXPECT_EQ("", EllipsizeText("abcdef", dc_, 1));
}

TEST(FileUtils, EnsureFolderCreatesParents) {
    ScratchFolder scratch("ensure");
    // The path holds a character whose trail byte equals the backslash, so creating parents one by
    // one must split only on real separators.
    std::string deep = scratch.path() + "\\a\\乗\\中文";
    // EnsureFolderExists returns 1 both when it creates the folders and when they already exist.
    EXPECT_EQ(1, EnsureFolderExists(deep));
    EXPECT_TRUE(FileExists(deep)) << deep << " " << GetLastError();
    EXPECT_EQ(1, EnsureFolderExists(deep));  // already there
}

TEST(FileUtils, ShellOperations) {
    ScratchFolder scratch("shellops");
    std::string folder = scratch.path() + "\\tree";
    EnsureFolderExists(folder + "\\sub");
    WriteWholeFile(folder + "\\sub\\f.txt", "x");

    // CopyPath copies the whole tree and MovePath leaves no source behind. DeletePath removes a
    // non-empty folder and refuses an empty path.
    EXPECT_TRUE(CopyPath(folder, scratch.path() + "\\copy"));
    EXPECT_TRUE(FileExists(scratch.path() + "\\copy\\sub\\f.txt"));
    EXPECT_TRUE(MovePath(scratch.path() + "\\copy", scratch.path() + "\\moved"));
    EXPECT_TRUE(FileExists(scratch.path() + "\\moved\\sub\\f.txt"));
    EXPECT_FALSE(FileExists(scratch.path() + "\\copy"));

    EXPECT_TRUE(DeletePath(folder));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(DeletePath(""));
}

TEST(FileUtils, DocumentsFolderExists) {
    std::string docs = GetMyDocumentsFolder();
    ASSERT_FALSE(docs.empty());
    EXPECT_TRUE(FileExists(docs));
}

}  // namespace
