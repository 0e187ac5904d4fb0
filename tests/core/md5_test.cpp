/*
 * Checks CMD5::HashText, which returns the digest as lowercase hex. The inputs are the known short
 * strings and lengths around the 64-byte block.
 */
#include "md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, MatchesTheRfc1321TestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    CMD5 md5;
    // One CMD5 object is reused for every input, so each HashText call has to start from fresh
    // state.
    for (const auto& v : suite) EXPECT_EQ(v.second, md5.HashText(v.first)) << v.first;
}

TEST(Md5, BlockBoundaryLengths) {
    // 55, 56 and 64 bytes straddle the padding rule; compare against known digests.
    CMD5 md5;
    // At 55 bytes, the padding byte and the 8-byte length still fit in one block (55+1+8=64). At
    // 56 bytes they spill into a second block. At 64 bytes the data fills a block exactly, so the
    // padding takes a whole extra block.
    EXPECT_EQ("ef1772b6dff9a122358552954ad0df65", md5.HashText(std::string(55, 'a')));
    EXPECT_EQ("3b0c8ac703f828b04c6c197006d17218", md5.HashText(std::string(56, 'a')));
    EXPECT_EQ("014842d480b571495a4a0363793f7367", md5.HashText(std::string(64, 'a')));
}

}  // namespace
