// Which account names can be a local account: one folder under USERS and
// one entry of userslist.ini.
#include <windows.h>

#include <gtest/gtest.h>

#include "account_name.h"
#include "resource.h"
#include "user_setting_defaults.h"

namespace {

TEST(AccountName, NamesThatCannotBeOneFolderAndOneEntryAreRefused) {
    const std::string refused[] = {
        "", ".", "..", "a\\b", "a/b", "c:", "a*", "a?", "a\"b", "<a", "a>", "a|b", "a;b", "a;",
        "a\tb", "a\nb", std::string("a\x7F"), "bob ", "bob.", "CON", "con", "Nul", "PRN", "aux", "COM1", "lpt9",
        "con.txt", "NUL .dat", "CONOUT$", kGuestUserName,
        // Characters, not bytes: the trail byte of 乗 is "\", but "\" after it is itself.
        "乗\\x"};
    for (const std::string& name : refused) EXPECT_FALSE(IsSavableAccountName(name)) << name;
}

TEST(AccountName, OrdinaryNamesAndGbkTrailBytesPass) {
    // 乗 and 亅 end in the bytes of "\" and "|" in code page 936.
    const char* accepted[] = {"alice", "Alice", "bob.smith", "张三", "乗", "亅亅", "CON1", "COM0", "console", "a..b",
                              "x_y-z", "游客2"};
    ASSERT_EQ(936u, GetACP());
    for (const char* name : accepted) EXPECT_TRUE(IsSavableAccountName(name)) << name;
}

TEST(AccountName, TheRefusalHasItsText) {
    char text[128] = {};
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_ACCOUNT_NAME_UNSAVABLE, text, sizeof text), 0);
    EXPECT_STREQ("该用户名含有无法保存的字符！", text);
}

}  // namespace
