/*
 * Tests the DES block cipher and the text helpers built on it. Single blocks are checked against
 * known key, plain and cipher triples in both directions. Key handling is checked against parity
 * bits and against key text that is too short or too long. The DesText fixture sets the
 * process-wide text key before each test and restores the previous key afterwards, because
 * SetDesKey changes state that every caller shares. Its tests pin down tab padding, hex length,
 * the encipher and decipher length limits, and failure on empty or malformed input.
 */
#include "des_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform_settings.h"

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    // Reads two hex digits at a time; a trailing odd digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t n) {
    // Upper-case digits, to match the answer table's spelling.
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < n; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published DES known-answer values (NIST SP 800-17 tables and the
// classic worked example).
const KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"0101010101010102", "0000000000000000", "869EFD7F9F265A09"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
};

class DesKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// Each triple is run forward and then backward with the same key.
TEST_P(DesKnownAnswer, EnciphersAndDeciphersTheBlock) {
    const KnownAnswer& v = GetParam();
    std::vector<unsigned char> key = FromHex(v.key), plain = FromHex(v.plain);
    unsigned char out[8];
    CDesCipher::ProcessBlock(plain.data(), key.data(), out, CDesCipher::kEncipher);
    EXPECT_EQ(ToHex(out, 8), v.cipher);

    std::vector<unsigned char> cipher = FromHex(v.cipher);
    CDesCipher::ProcessBlock(cipher.data(), key.data(), out, CDesCipher::kDecipher);
    EXPECT_EQ(ToHex(out, 8), v.plain);
}

INSTANTIATE_TEST_SUITE_P(PublishedValues, DesKnownAnswer, ::testing::ValuesIn(kKnownAnswers));

TEST(DesKey, ParityBitsAreIgnored) {
    unsigned char plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char a[8], b[8];
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    unsigned char flipped[8];
    // Flipping the lowest bit of each byte changes only the parity bits, which DES drops when it
    // builds the round keys, so both ciphertexts must match.
    for (int i = 0; i < 8; ++i) flipped[i] = key[i] ^ 1;
    CDesCipher::ProcessBlock(plain, key, a, CDesCipher::kEncipher);
    CDesCipher::ProcessBlock(plain, flipped, b, CDesCipher::kEncipher);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
}

TEST(DesKey, ShortKeyTextIsFilledWithZeroBytes) {
    CDesCipher cipher;
    char a[64], b[64];
    // A three-byte key text must act like the same three bytes followed by five zero bytes.
    ASSERT_EQ(1, cipher.EncryptToHex("hello", "abc", a));
    ASSERT_EQ(1, cipher.EncryptToHex("hello", std::string("abc\0\0\0\0\0", 8).c_str(), b));
    EXPECT_STREQ(a, b);
    // Bytes beyond the eighth are ignored.
    ASSERT_EQ(1, cipher.EncryptToHex("hello", "12345678", a));
    ASSERT_EQ(1, cipher.EncryptToHex("hello", "12345678XYZ", b));
    EXPECT_STREQ(a, b);
}

class DesText : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetDesKey(platform_settings::kDefaultDesKeyText); }
    void TearDown() override { SetDesKey(previous_); }
    std::string previous_;
};

TEST_F(DesText, HexLengthFollowsStartedBlocks) {
    struct Case {
        std::string plain;
        size_t hexLength;
    } cases[] = {{"abc", 16}, {"12345678", 16}, {"123456789", 32}, {std::string(1016, 'x'), 2032}};
    // The hex length is two digits per byte of whole 8-byte blocks: 3 bytes take one block, 16
    // digits; 9 bytes take two blocks, 32 digits; 1016 bytes take 127 blocks, 2032 digits.
    for (const Case& c : cases) {
        std::string hex;
        ASSERT_EQ(1, DesEncryptText(c.plain, &hex)) << c.plain.size();
        EXPECT_EQ(c.hexLength, hex.size()) << c.plain.size();
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));
    }
}

TEST_F(DesText, ShortBlockIsPaddedWithTabs) {
    CDesCipher cipher;
    char hex[64];
    ASSERT_EQ(1, cipher.EncryptToHex("abc", platform_settings::kDefaultDesKeyText, hex));
    char padded[64];
    ASSERT_EQ(1, cipher.EncryptToHex("abc\t\t\t\t\t", platform_settings::kDefaultDesKeyText, padded));
    // "abc" is padded to a full block with five tabs, so enciphering the padded text explicitly
    // gives the same hex.
    EXPECT_STREQ(hex, padded);
}

TEST_F(DesText, RoundTripKeepsTextButDropsTrailingTabs) {
    struct Case {
        std::string plain, expected;
    } cases[] = {
        {"a", "a"},
        {"AUTOLOGIN", "AUTOLOGIN"},
        {"\xD6\xD0\xCE\xC4 text", "\xD6\xD0\xCE\xC4 text"},  // GBK bytes
        {"with tab\t", "with tab"},
        {"\t\t", "\t\t\t\t\t\t\t\t"},  // nothing but padding: returned as it is
    };
    // Deciphering strips trailing tabs as padding, so a tab at the end of the text is lost. A
    // block made only of tabs comes back whole: eight tabs for an input of two.
    for (const Case& c : cases) {
        std::string hex, back;
        ASSERT_EQ(1, DesEncryptText(c.plain, &hex));
        ASSERT_EQ(1, DesDecryptText(hex, &back));
        EXPECT_EQ(c.expected, back);
    }
}

TEST_F(DesText, EmptyTextFailsAndLeavesOutputUntouched) {
    std::string out = "unchanged";
    // Both directions return 0 for empty input and leave the output as it was.
    EXPECT_EQ(0, DesEncryptText("", &out));
    EXPECT_EQ("unchanged", out);
    EXPECT_EQ(0, DesDecryptText("", &out));
    EXPECT_EQ("unchanged", out);
}

TEST_F(DesText, DecipheringChecksOnlyLengthAndEmptiness) {
    std::string hex;
    ASSERT_EQ(1, DesEncryptText("password", &hex));
    std::string out;
    // 12 hex digits fail the length check.
    EXPECT_EQ(0, DesDecryptText(hex.substr(0, 12), &out));  // not a multiple of 8

    std::string lower = hex;
    for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    // Lower-casing changes something only when the hex holds the letters A to F. The lower-case
    // text is still accepted and decodes to other bytes.
    if (lower != hex) {
        ASSERT_EQ(1, DesDecryptText(lower, &out));
        EXPECT_NE("password", out);
    }

    std::string twoBlocks;
    ASSERT_EQ(1, DesEncryptText("12345678abcdefgh", &twoBlocks));
    // 24 digits pass the length check, and only the first whole block, "12345678", comes back.
    ASSERT_EQ(1, DesDecryptText(twoBlocks.substr(0, 24), &out));  // odd multiple of 8
    EXPECT_EQ("12345678", out);
}

TEST_F(DesText, InputsBeyondTheLimitsAreRefused) {
    std::string out = "unchanged";
    // One byte past the longest text that enciphers; the output is left untouched.
    EXPECT_EQ(0, DesEncryptText(std::string(1017, 'x'), &out));
    EXPECT_EQ("unchanged", out);

    std::string hex;
    // 256 bytes give 512 hex digits, the longest text that still deciphers.
    ASSERT_EQ(1, DesEncryptText(std::string(256, 'y'), &hex));
    ASSERT_EQ(512u, hex.size());
    ASSERT_EQ(1, DesDecryptText(hex, &out));
    EXPECT_EQ(std::string(256, 'y'), out);

    ASSERT_EQ(1, DesEncryptText(std::string(257, 'y'), &hex));
    // 257 bytes still encipher, but deciphering refuses them, so the encipher limit is higher than
    // the decipher limit.
    EXPECT_EQ(0, DesDecryptText(hex, &out));
}

TEST_F(DesText, SetDesKeyReturnsThePreviousKeyAndChangesTheCipher) {
    std::string underDefault, underOther, back;
    ASSERT_EQ(1, DesEncryptText("token", &underDefault));
    // SetDesKey returns the key it replaces. The test's last line puts the default back, and
    // TearDown restores the key saved in SetUp anyway.
    EXPECT_EQ(platform_settings::kDefaultDesKeyText, SetDesKey("machine1"));
    ASSERT_EQ(1, DesEncryptText("token", &underOther));
    EXPECT_NE(underDefault, underOther);
    ASSERT_EQ(1, DesDecryptText(underOther, &back));
    EXPECT_EQ("token", back);
    EXPECT_EQ("machine1", SetDesKey(platform_settings::kDefaultDesKeyText));
}

}  // namespace
