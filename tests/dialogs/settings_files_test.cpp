// The settings files under a scratch data root: user_login.ini defaults, the
// settings record and the list of local accounts.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "crypt_ini.h"
#include "message_box_hook.h"
#include "pathhelper.h"
#include "test_files.h"
#include "user_set_config.h"
#include "user_setting_defaults.h"
#include "users_list.h"

namespace {

using testing_support::FileExists;
using testing_support::ScopedEnvironment;
using testing_support::ScratchFolder;

// Passed to ReadString as the default, so an absent key reads back as this text and can be told
// apart from a stored empty value.
const char kMissing[] = "(missing)";

// A data root of its own: %TEMP% points into a scratch folder.
class SettingsFiles : public ::testing::Test {
protected:
    // scratch_ is declared first, so it already exists when temp_ takes its Temp path. Members are
    // built in declaration order, whatever the initializer list says.
    SettingsFiles() : scratch_("settings_files"), temp_("TEMP", scratch_.File("Temp")) {}
    // Creates Temp, Velmora and the data root, ignoring any failures. The answerer records each
    // message-box text in notices_ and answers 1.
    void SetUp() override {
        ::CreateDirectoryA(scratch_.File("Temp").c_str(), nullptr);
        ::CreateDirectoryA(scratch_.File("Velmora").c_str(), nullptr);
        ::CreateDirectoryA(common::pathhelper::GetDataRoot().c_str(), nullptr);
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            notices_.push_back(text);
            return 1;
        });
    }
    // The answerer captures this, so clearing it keeps later code from writing into a fixture that
    // no longer exists.
    void TearDown() override { SetMessageBoxAnswerer(nullptr); }

    // Uses a fresh reader for each call and gives kMissing when the key is absent.
    static std::string Read(const std::string& file, const std::string& section, const std::string& key) {
        CCryptIniOperate ini;
        ini.SetFilePath(file);
        std::string value;
        ini.ReadString(section, key, &value, kMissing);
        return value;
    }
    // ASSERT_TRUE inside a helper ends only this helper, not the calling test; gtest still records
    // the failure.
    static void Write(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value) {
        CCryptIniOperate ini;
        ini.SetFilePath(file);
        ASSERT_TRUE(ini.WriteString(section, key, value));
    }
    static std::string UserFile(const std::string& user) { return common::pathhelper::GetUserSettingPath(user); }
    static std::string SoftFile() { return common::pathhelper::GetSettingSoftSetPath(); }
    // The result is ignored, so calling it again for a folder that exists, as the loop in
    // ReadTakesStoredNumbers does, is harmless.
    static void MakeSettingFolder() { ::CreateDirectoryA(common::pathhelper::GetSettingMainFolder().c_str(), nullptr); }

    ScratchFolder scratch_;
    ScopedEnvironment temp_;
    std::vector<std::string> notices_;
};

TEST_F(SettingsFiles, GuestDefaultsAreWrittenOnceAndNeverOverwritten) {
    // The guest file gets EML, ExitType, NeverNotice, AUTOLOGIN and RememberAcc, but not AutoOpen
    // or Update.
    PrepareGuestSettings();
    const std::string file = UserFile(kGuestUserName);
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(Read(file, "e-mail", "EML"), kGuestUserName);
    EXPECT_EQ(Read(file, "UserSet", "ExitType"), "0");
    EXPECT_EQ(Read(file, "UserSet", "NeverNotice"), "0");
    EXPECT_EQ(Read(file, "AUTOLOGIN", "AUTOLOGIN"), "0");
    EXPECT_EQ(Read(file, "UserSet", "RememberAcc"), "1");
    EXPECT_EQ(Read(file, "UserSet", "AutoOpen"), kMissing);
    EXPECT_EQ(Read(file, "UserSet", "Update"), kMissing);

    // A second PrepareGuestSettings must leave a changed value as it stands.
    Write(file, "UserSet", "ExitType", "1");
    PrepareGuestSettings();
    EXPECT_EQ(Read(file, "UserSet", "ExitType"), "1");
}

TEST_F(SettingsFiles, NamedUserDefaultsIncludeAutoOpenAndUpdate) {
    PrepareUserSettings("alice");
    const std::string file = UserFile("alice");
    EXPECT_EQ(Read(file, "e-mail", "EML"), "alice");
    EXPECT_EQ(Read(file, "UserSet", "AutoOpen"), "0");
    EXPECT_EQ(Read(file, "UserSet", "Update"), "0");
    EXPECT_EQ(Read(file, "UserSet", "ExitType"), "0");
    EXPECT_EQ(Read(file, "UserSet", "NeverNotice"), "0");
    EXPECT_EQ(Read(file, "AUTOLOGIN", "AUTOLOGIN"), "0");
    EXPECT_EQ(Read(file, "UserSet", "RememberAcc"), "1");

    // An existing file stays as it is, even without the keys.
    const std::string bob = UserFile("bob");
    // bob's file exists before PrepareUserSettings and holds only ExitType, so none of the
    // defaults may be added to it.
    CreateUserFolder("bob");
    Write(bob, "UserSet", "ExitType", "1");
    PrepareUserSettings("bob");
    EXPECT_EQ(Read(bob, "e-mail", "EML"), kMissing);
    EXPECT_EQ(Read(bob, "UserSet", "RememberAcc"), kMissing);
}

TEST_F(SettingsFiles, ReadGivesTheDefaultsOfMissingFiles) {
    // No folder or file was made for carol, so every flag must come from the defaults.
    CUserSetConfig config;
    config.SetUser("carol");
    config.Read();
    EXPECT_EQ(config.Flags().autoOpen, 0);
    EXPECT_EQ(config.Flags().updateMode, kUpdateAutomatic);
    EXPECT_EQ(config.Flags().exitType, 0);
    EXPECT_EQ(config.Flags().autoLogin, 0);
    EXPECT_EQ(config.Flags().rememberAccount, 1);
    // All five flags are packed into a single byte.
    EXPECT_EQ(sizeof(UserSetFlags), 1u);
}

TEST_F(SettingsFiles, ReadTakesStoredNumbers) {
    struct Case {
        const char* remember;
        int expected;
    } remembers[] = {{"", 1}, {"0", 0}, {"1", 1}, {"x", 0}, {"3", 1}};
    for (const Case& c : remembers) {
        // Each round rewrites the same keys, and the folders may already exist from the round
        // before.
        CreateUserFolder("dave");
        MakeSettingFolder();
        Write(UserFile("dave"), "UserSet", "RememberAcc", c.remember);
        Write(UserFile("dave"), "UserSet", "ExitType", "1");
        Write(UserFile("dave"), "AUTOLOGIN", "AUTOLOGIN", "10");
        // Update and AutoOpen live in the soft setting file, the other three in the user's own
        // file. A stored Update of 2 is expected to read as kUpdateNotify.
        Write(SoftFile(), "Setting", "Update", "2");
        Write(SoftFile(), "Setting", "AutoOpen", "1");
        CUserSetConfig config;
        config.SetUser("dave");
        config.Read();
        EXPECT_EQ(config.Flags().rememberAccount, c.expected) << "\"" << c.remember << "\"";
        EXPECT_EQ(config.Flags().exitType, 1);
        EXPECT_EQ(config.Flags().autoLogin, 0);  // 10 & 1
        EXPECT_EQ(config.Flags().updateMode, kUpdateNotify);
        EXPECT_EQ(config.Flags().autoOpen, 1);
    }
}

TEST_F(SettingsFiles, WriteStoresAllFiveValues) {
    CreateUserFolder("erin");
    MakeSettingFolder();
    CUserSetConfig config;
    config.SetUser("erin");
    config.Flags().autoOpen = 1;
    config.Flags().autoLogin = 1;
    // kUpdateNever is expected to be stored as "0".
    config.Flags().updateMode = kUpdateNever;
    config.Flags().exitType = 1;
    config.Flags().rememberAccount = 0;
    EXPECT_TRUE(config.Write());
    EXPECT_EQ(Read(SoftFile(), "Setting", "AutoOpen"), "1");
    EXPECT_EQ(Read(SoftFile(), "Setting", "Update"), "0");
    EXPECT_EQ(Read(UserFile("erin"), "AUTOLOGIN", "AUTOLOGIN"), "1");
    EXPECT_EQ(Read(UserFile("erin"), "UserSet", "ExitType"), "1");
    EXPECT_EQ(Read(UserFile("erin"), "UserSet", "RememberAcc"), "0");
    EXPECT_TRUE(notices_.empty());
}

TEST_F(SettingsFiles, AFailedWriteIsReportedAndStopsTheRest) {
    CreateUserFolder("frank");
    MakeSettingFolder();
    // SoftSetting.ini cannot be written where a folder takes its name.
    ASSERT_TRUE(::CreateDirectoryA(SoftFile().c_str(), nullptr));
    CUserSetConfig config;
    config.SetUser("frank");
    config.Flags().exitType = 1;
    // The soft file is expected to fail first. The user's file must then stay untouched, and
    // exactly one notice with the expected text is shown.
    EXPECT_FALSE(config.Write());
    EXPECT_EQ(notices_, std::vector<std::string>({"用户设置写入文档时失败！！"}));
    EXPECT_EQ(Read(UserFile("frank"), "AUTOLOGIN", "AUTOLOGIN"), kMissing);
    EXPECT_EQ(Read(UserFile("frank"), "UserSet", "ExitType"), kMissing);
}

TEST(UsersList, PutFirstKeepsEveryOtherAccountInOrder) {
    struct Case {
        const char* list;
        const char* account;
        const char* expected;
    } cases[] = {
        {"", "alice", "alice;"},
        {"jimbob;alice;", "bob", "bob;jimbob;alice;"},
        {"bob;jimbob;alice;", "alice", "alice;bob;jimbob;"},
        {"alice;bob;", "alice", "alice;bob;"},
        {"bob;alice;", "alice", "alice;bob;"},
        {"alice;bob;", "ali", "ali;alice;bob;"},
    };
    // Lists are semicolon-terminated names. The account moves to the front and appears only once,
    // and names match only as whole names: bob is not found inside jimbob, nor ali inside alice.
    for (const Case& c : cases) EXPECT_EQ(PutAccountFirst(c.list, c.account), c.expected) << c.list << " + " << c.account;
}

TEST(UsersList, FirstAccountAndRemoval) {
    EXPECT_EQ(FirstAccountOf("alice;bob;"), "alice");
    // A name counts only with its closing semicolon, so "alice" alone has no first account.
    EXPECT_EQ(FirstAccountOf("alice"), "");
    EXPECT_EQ(FirstAccountOf(""), "");
    EXPECT_EQ(RemoveAccount("alice;bob;", "alice"), "bob;");
    EXPECT_EQ(RemoveAccount("alice;bob;", "bob"), "alice;");
    // bob is not removed from jimbob, because matching is on whole names.
    EXPECT_EQ(RemoveAccount("jimbob;", "bob"), "jimbob;");
}

// PutFirst puts each new account ahead of the rest, so alice ends up before bob.
TEST_F(SettingsFiles, UsersListFileDropsTheLastAccountWithTheFile) {
    CUsersListFile list;
    EXPECT_EQ(list.FirstAccount(), "");
    ASSERT_TRUE(list.PutFirst("bob"));
    ASSERT_TRUE(list.PutFirst("alice"));
    EXPECT_EQ(list.Read(), "alice;bob;");
    EXPECT_EQ(list.FirstAccount(), "alice");
    ASSERT_TRUE(list.Drop("alice"));
    EXPECT_EQ(list.Read(), "bob;");
    ASSERT_TRUE(list.Drop("bob"));
    // Dropping the only account deletes the list file rather than leaving it empty.
    EXPECT_FALSE(FileExists(common::pathhelper::GetUserLoginListPath()));
}

TEST_F(SettingsFiles, LongAccountListIsNeverCut) {
    CUsersListFile list;
    std::string expected;
    // Each new account is prepended, as PutFirst does. 300 names of 16 to 18 characters, each with
    // its separator, exceed 5000 characters.
    for (int i = 0; i < 300; ++i) {
        std::string account = "account_number_" + std::to_string(i);
        ASSERT_TRUE(list.PutFirst(account));
        expected = account + ";" + expected;
    }
    ASSERT_GT(expected.size(), 5000u);
    EXPECT_EQ(list.Read(), expected);
    // account_number_0 is last in the list. Putting it first moves it without adding a copy, so
    // the length stays the same.
    ASSERT_TRUE(list.PutFirst("account_number_0"));
    EXPECT_EQ(list.FirstAccount(), "account_number_0");
    EXPECT_EQ(list.Read().size(), expected.size());
}

}  // namespace
