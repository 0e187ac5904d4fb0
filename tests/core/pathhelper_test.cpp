/*
 * Tests the path helpers. Every data path is built under a root derived from the TEMP environment
 * variable. The module folder and product folder come from the running executable's path.
 * ExpandString replaces $(...) macros and %VAR% references. ScopedEnvironment sets a variable only
 * for the scope of one test.
 */
#include "pathhelper.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using namespace common::pathhelper;
using testing_support::ScopedEnvironment;

TEST(DataRoot, FollowsTheTemporaryFolder) {
    // The data root is the parent of TEMP plus a fixed product subfolder, ending in a backslash.
    // The temporary material paths stay under TEMP itself.
    ScopedEnvironment temp("TEMP", "C:\\Users\\ann\\AppData\\Local\\Temp");
    const std::string root = "C:\\Users\\ann\\AppData\\Local\\Velmora\\DVK\\";
    // The helpers are called inside the initializer, so each of them reads TEMP while the override
    // is in effect.
    const std::pair<std::string, std::string> cases[] = {
        {GetDataRoot(), root},
        {GetConfigIniPath(), root + "config.ini"},
        {GetUserLoginListPath(), root + "userslist.ini"},
        {GetUserLoginLogPath(), root + "user_login.log"},
        {GetUsersMainFolder(), root + "USERS"},
        {GetUserPrivateFolder("bob"), root + "USERS\\bob"},
        {GetUserSettingPath("bob"), root + "USERS\\bob\\user_login.ini"},
        {GetSettingMainFolder(), root + "Setting"},
        {GetSettingSoftSetPath(), root + "Setting\\SoftSetting.ini"},
        {GetMtMainFolder(), root + "Material"},
        {GetMtDatabasePath(), root + "Material\\Material.dat"},
        {GetMtSorcFolder(), root + "Material\\Sorc"},
        {GetMtDownloadFolder("5330120100000101"), root + "Material\\Sorc\\5330120100000101"},
        {GetSystemTempFolder(), "C:\\Users\\ann\\AppData\\Local\\Temp"},
        {GetMtTempFolder(), "C:\\Users\\ann\\AppData\\Local\\Temp\\Velmora\\DVK\\Material"},
        {GetMtTempItemFolder("x"), "C:\\Users\\ann\\AppData\\Local\\Temp\\Velmora\\DVK\\Material\\x"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, c.first);
}

// An empty user name yields an empty path instead of the users folder itself.
TEST(DataRoot, EmptyUserGivesEmptyPaths) {
    EXPECT_EQ("", GetUserPrivateFolder(""));
    EXPECT_EQ("", GetUserSettingPath(""));
}

TEST(ModulePaths, FolderEndsWithBackslashAndHoldsTheModule) {
    std::string path = GetModuleFilePath();
    std::string folder = GetModuleFolder();
    ASSERT_FALSE(path.empty());
    ASSERT_EQ('\\', folder.back());
    // The folder must be a prefix of the module path, and the file name after it holds no further
    // backslash.
    EXPECT_EQ(0u, path.find(folder));
    EXPECT_EQ(std::string::npos, path.substr(folder.size()).find('\\'));
}

// ProductFolderOf drops the file name and the folder holding it, and keeps the trailing backslash.
// The folder's name plays no part: bin, BIN and sub give the same result. With no parent folder it
// stops at the drive root, and with no backslash at all it returns the input. A trail byte equal
// to the backslash must not count as a separator.
TEST(ModulePaths, ProductFolderRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\App\\bin\\x.exe", "D:\\App\\"},
        {"D:\\App\\BIN\\x.exe", "D:\\App\\"},
        {"D:\\App\\sub\\x.exe", "D:\\App\\"},
        {"D:\\A\\bin\\B\\bin\\x.exe", "D:\\A\\bin\\B\\"},
        {"C:\\x.exe", "C:\\"},
        {"D:\\App\\乗\\x.exe", "D:\\App\\"},  // a GBK trail byte equal to the backslash
        {"x.exe", "x.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, ProductFolderOf(c.first)) << c.first;
}

// Only $(ProgramDir) and $(ProductDir) are expanded, in exact case. Any other $(name) is removed,
// and a "$(" with no closing parenthesis is kept as written.
TEST(ExpandString, Macros) {
    const std::string folder = GetModuleFolder();
    const std::pair<std::string, std::string> cases[] = {
        {"$(ProgramDir)updater.exe", folder + "updater.exe"},
        {"$(ProductDir)", GetProductFolder()},
        {"a$(programdir)b", "ab"},  // names are case-sensitive: unsupported, removed
        {"$(Unknown)$(ProgramDir)x", folder + "x"},
        {"keep $( this", "keep $( this"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, ExpandString(c.first)) << c.first;
}

TEST(ExpandString, EnvironmentVariables) {
    ScopedEnvironment var("KESTRIN_TEST_VAR", "value");
    // A defined variable between percent signs is replaced and an undefined one stays as written.
    // Expansion still works after an unclosed "$(".
    EXPECT_EQ("[value]", ExpandString("[%KESTRIN_TEST_VAR%]"));
    EXPECT_EQ("%KESTRIN_NOT_DEFINED%", ExpandString("%KESTRIN_NOT_DEFINED%"));
    EXPECT_EQ("$( value", ExpandString("$( %KESTRIN_TEST_VAR%"));
}

}  // namespace
