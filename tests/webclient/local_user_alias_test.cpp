// RemoveLocalUser with the short alias of another account's folder deletes
// no folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "file_utils.h"
#include "interface.h"
#include "pathhelper.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;

TEST(LocalUserAliases, TheAliasOfAnotherAccountsFolderDeletesNothing) {
    testing_support::ScratchFolder scratch("useralias");
    // Redirects TEMP into the scratch folder for as long as the test runs.
    testing_support::ScopedEnvironment temp("TEMP", scratch.path() + "\\Temp");
    // Names with a space, with many characters and with non-ASCII characters, each expected to
    // give its private folder a short alias that differs from the account name.
    const char* const accounts[] = {"another account", "longaccountname", "张三的账户"};
    for (const char* account : accounts) {
        const std::string setting = common::pathhelper::GetUserSettingPath(account);
        EnsureFolderExists(common::pathhelper::GetUserPrivateFolder(account));
        testing_support::WriteWholeFile(setting, "x");
        const std::string alias = testing_support::ShortAliasOf(common::pathhelper::GetUserPrivateFolder(account));
        ASSERT_FALSE(alias.empty()) << account;
        ASSERT_NE(account, alias) << account << ": the name has no alias";
        // Given the alias of an existing folder, RemoveLocalUser must leave that account's setting
        // file in place.
        CInterface::RemoveLocalUser(alias);
        EXPECT_TRUE(FileExists(setting)) << account << " (" << alias << ")";
        CInterface::RemoveLocalUser(account);  // the account's own name still removes it
        EXPECT_FALSE(FileExists(common::pathhelper::GetUserPrivateFolder(account))) << account;
    }
}

}  // namespace
