// The session token and the machine marker in user_login.ini, bound to this
// machine's key, and the drawing programs' flag files.
#include <windows.h>

#include <gtest/gtest.h>

#include "crypt_ini.h"
#include "file_utils.h"
#include "keyed_cipher.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "test_files.h"
#include "token_mgr.h"
#include "user_ini_operate.h"

namespace {

using TokenStore = PlatformFixture;

std::string ReadIni(const std::string& account, const char* section, const char* key) {
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath(account));
    std::string value;
    ini.ReadLongString(section, key, &value);
    return value;
}

void WriteIni(const std::string& account, const char* section, const char* key, const std::string& value) {
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath(account));
    ASSERT_TRUE(ini.WriteLongString(section, key, value));
}

// What another machine, whose drive C: has another serial, would store.
std::string EncipherElsewhere(const std::string& plain) {
    const std::string key = CTokenMgr::MachineKeyText().compare(0, 8, "12345678") == 0 ? "87654321" : "12345678";
    std::string hex;
    EncipherUnderKey(plain, key, &hex);
    return hex;
}

TEST_F(TokenStore, TokensOfAnyLengthReadBackUnchanged) {
    EnsureFolderExists(GetAccountFolder("alice"));
    for (size_t length : {1u, 8u, 128u, 129u, 300u, 2000u}) {
        std::string token;
        for (size_t i = 0; i < length; ++i) token += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(CTokenMgr::SaveToken(token, "alice")) << length;
        EXPECT_EQ(token, CTokenMgr::LoadToken("alice")) << length;
    }
    // Never stored as it came: only its hex text under this machine's key.
    EXPECT_EQ(std::string::npos, testing_support::ReadWholeFile(GetAccountIniPath("alice")).find("abcdefgh"));
}

TEST_F(TokenStore, AnEmptyOrMissingTokenLoadsEmpty) {
    EXPECT_EQ("", CTokenMgr::LoadToken("nobody"));
    EnsureFolderExists(GetAccountFolder("bob"));
    ASSERT_TRUE(CTokenMgr::SaveToken("", "bob"));
    EXPECT_EQ("", ReadIni("bob", "Token", "Token"));
    EXPECT_EQ("", CTokenMgr::LoadToken("bob"));
    EXPECT_FALSE(CTokenMgr::SaveToken("t", ""));
    EXPECT_FALSE(CTokenMgr::SaveToken("t", "..\\Setting"));  // no single folder: no place at all
    EXPECT_FALSE(testing_support::FileExists(common::pathhelper::GetSettingMainFolder() + "\\user_login.ini"));
}

TEST_F(TokenStore, AShortTokenHasTheStoredFormOfThePlainValueCalls) {
    EnsureFolderExists(GetAccountFolder("alice"));
    ASSERT_TRUE(CTokenMgr::SaveToken("0123456789abcdef", "alice"));
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath("alice"));
    std::string shortRead;
    ini.ReadString("Token", "Token", &shortRead, "");
    EXPECT_EQ(32u, shortRead.size());
    EXPECT_EQ(ReadIni("alice", "Token", "Token"), shortRead);
}

TEST_F(TokenStore, TokenAndMarkerOfAnotherMachineDoNotPass) {
    EnsureFolderExists(GetAccountFolder("alice"));
    WriteIni("alice", "Token", "Token", EncipherElsewhere("the-token-of-elsewhere"));
    EXPECT_NE("the-token-of-elsewhere", CTokenMgr::LoadToken("alice"));

    EXPECT_FALSE(CTokenMgr::CheckMachineMarker("alice"));  // none yet
    ASSERT_TRUE(CTokenMgr::SaveMachineMarker("alice"));
    EXPECT_TRUE(CTokenMgr::CheckMachineMarker("alice"));
    EXPECT_EQ(32u, ReadIni("alice", "AutoFlag", "AutoFlag").size());

    std::string marker;
    ASSERT_TRUE(DecipherUnderKey(ReadIni("alice", "AutoFlag", "AutoFlag"), CTokenMgr::MachineKeyText(), &marker));
    EXPECT_EQ(9u, marker.size());
    WriteIni("alice", "AutoFlag", "AutoFlag", EncipherElsewhere(marker));
    EXPECT_FALSE(CTokenMgr::CheckMachineMarker("alice"));
}

// The per-user accessor the points payment reads the token with: the token
// store's own value, deciphered under this machine's key, never the file's
// text.
TEST_F(TokenStore, TheUsersAccessorReadsTheTokenThroughTheStore) {
    EnsureFolderExists(GetAccountFolder("alice"));
    ASSERT_TRUE(CTokenMgr::SaveToken("the-session-token", "alice"));
    EXPECT_EQ("the-session-token", CUserIniOperate("alice").GetToken());
    EXPECT_EQ(GetAccountIniPath("alice"), CUserIniOperate("alice").GetSettingPath());

    WriteIni("alice", "Token", "Token", EncipherElsewhere("copied-from-elsewhere"));
    EXPECT_NE("copied-from-elsewhere", CUserIniOperate("alice").GetToken());
    EXPECT_EQ("", CUserIniOperate("nobody").GetToken());
    EXPECT_EQ("", CUserIniOperate("..").GetToken());
}

// A settings folder of this test program alone: the version number is its
// process id, so programs running at the same time never share one.
class FlagFiles : public PlatformFixture {
protected:
    FlagFiles() {
        version_ = std::to_string(GetCurrentProcessId());
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Penrik", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        RegSetValueExA(key, "Ver", 0, REG_SZ, reinterpret_cast<const BYTE*>(version_.c_str()),
                       static_cast<DWORD>(version_.size() + 1));
        RegCloseKey(key);
        settings_ = GetMyDocumentsFolder() + "\\Velmora\\Penrik Ver" + version_ + " Settings";
    }
    ~FlagFiles() override {
        testing_support::RemoveTree(settings_);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Velmora\\Penrik");
    }

    std::string version_;
    std::string settings_;
};

TEST_F(FlagFiles, AreMadeOnlyInAnExistingSettingsFolderAndNeverTouchedAgain) {
    std::string path;
    ASSERT_TRUE(GetFlagFilePath(533, &path));
    EXPECT_EQ(settings_ + "\\FlagFile.dat", path);
    EXPECT_FALSE(GetFlagFilePath(999, &path));
    EXPECT_FALSE(CreateFlagFile(999));

    // The settings folder is the drawing program's; it is never made here.
    EXPECT_FALSE(FlagFileExists(533));
    EXPECT_FALSE(CreateFlagFile(533));
    EXPECT_FALSE(testing_support::FileExists(settings_));

    EnsureFolderExists(settings_);
    EXPECT_TRUE(CreateFlagFile(533));
    EXPECT_TRUE(FlagFileExists(533));
    EXPECT_EQ("", testing_support::ReadWholeFile(path));
    testing_support::WriteWholeFile(path, "kept");
    EXPECT_TRUE(CreateFlagFile(533));
    EXPECT_EQ("kept", testing_support::ReadWholeFile(path));
}

}  // namespace
