/*
 * Tests CBase64 against standard vectors in both directions and pins down how the decoding helpers
 * behave at the edges. Long output gets no line breaks and high bytes survive a round trip. A
 * foreign character in the input decodes silently to other bytes, Base64DecodeText stops at a zero
 * byte, and DecodePageText applies URL decoding after Base64.
 */
#include "base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesTheRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},     {"a", "YQ=="},
    };
    CBase64 base64;
    for (const auto& v : vectors) {
        EXPECT_EQ(v.second, base64.Encode(v.first)) << v.first;
        EXPECT_EQ(v.first, base64.Decode(v.second)) << v.second;
    }
}

TEST(Base64, LongTextStaysOnOneLine) {
    std::string encoded = CBase64().Encode(std::string(200, 'q'));
    // 200 bytes make 67 groups of three, the last one short, and each group gives 4 characters:
    // 268 in all, with no line breaks.
    EXPECT_EQ(268u, encoded.size());
    EXPECT_EQ(std::string::npos, encoded.find_first_of("\r\n"));
}

TEST(Base64, RoundTripsHighBytes) {
    std::string text = "\xB5\xC7\xC2\xBC\xFF\x80\x01 ok";
    EXPECT_EQ(text, CBase64().Decode(CBase64().Encode(text)));
}

TEST(Base64, ForeignCharactersGiveWrongBytesWithoutError) {
    std::string encoded = CBase64().Encode("hello world");
    // The decoder does not skip a line feed put after the first four characters, so the result
    // differs from the original and no error is reported.
    std::string broken = encoded.substr(0, 4) + "\n" + encoded.substr(4);
    EXPECT_NE("hello world", CBase64().Decode(broken));
}

TEST(Base64, DecodeTextStopsAtAZeroByte) {
    // "ab\0cd" encoded by hand: YWIAY2Q=
    std::string out;
    Base64DecodeText("YWIAY2Q=", &out);
    EXPECT_EQ("ab", out);
}

TEST(Base64, PageTextIsBase64ThenUrlDecoded) {
    std::string out;
    // DecodePageText returns 1 on success; the URL-decoding step turns both "%20" and "+" into a
    // space.
    EXPECT_EQ(1, DecodePageText(CBase64().Encode("a%20b+c"), &out));
    EXPECT_EQ("a b c", out);
}

}  // namespace
