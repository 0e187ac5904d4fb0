/*
 * Reads and writes user settings held in two ini files: the shared SoftSetting.ini, bound at
 * construction, and the user's user_login.ini, bound by SetUser. Read fills flags_ from both files
 * and Write stores flags_ back to them. SetUser must come before either for the user values to
 * reach the user's file. The single-value readers and writers touch user_login.ini only, and
 * WriteFirstSettings seeds it with one of three default sets.
 */
#include "user_set_config.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "message_box_hook.h"
#include "pathhelper.h"

namespace {

struct IniKey {
    const char* section;
    const char* key;
};

// user_login.ini
const IniKey kEmail = {"e-mail", "EML"};
const IniKey kExitType = {"UserSet", "ExitType"};
const IniKey kNeverNotice = {"UserSet", "NeverNotice"};
const IniKey kRememberAccount = {"UserSet", "RememberAcc"};
const IniKey kAutoLogin = {"AUTOLOGIN", "AUTOLOGIN"};
// Written by the named user's first settings only, never read: the live
// values are in SoftSetting.ini.
const IniKey kUserAutoOpen = {"UserSet", "AutoOpen"};
const IniKey kUserUpdate = {"UserSet", "Update"};

// SoftSetting.ini
const IniKey kAutoOpen = {"Setting", "AutoOpen"};
const IniKey kUpdate = {"Setting", "Update"};

std::string ReadText(CCryptIniOperate* ini, const IniKey& key, const char* defaultText = "") {
    std::string value;
    ini->ReadString(key.section, key.key, &value, defaultText);
    return value;
}

BOOL WriteNumber(CCryptIniOperate* ini, const IniKey& key, int value) {
    return ini->WriteString(key.section, key.key, std::to_string(value)) != 0;
}

}  // namespace

// std::atoi gives 0 for an empty or non-numeric text and reads a leading number, so "12x" gives
// 12.
int SettingNumber(const std::string& text) { return std::atoi(text.c_str()); }

CUserSetConfig::CUserSetConfig() : flags_{0, 0, 0, 0, 0} {
    softIni_.SetFilePath(common::pathhelper::GetSettingSoftSetPath());
}

CUserSetConfig::CUserSetConfig(const std::string& user) : CUserSetConfig() { SetUser(user); }

void CUserSetConfig::SetUser(const std::string& user) {
    std::string path = common::pathhelper::GetUserSettingPath(user);
    userIni_.SetFilePath(path);
    ::OutputDebugStringA(("user_login.ini is path: " + path + ";\n").c_str());
}

int CUserSetConfig::ReadAutoOpen() { return SettingNumber(ReadText(&softIni_, kAutoOpen)); }

// A missing Update value reads as "1" rather than 0.
int CUserSetConfig::ReadUpdateMode() { return SettingNumber(ReadText(&softIni_, kUpdate, "1")); }

void CUserSetConfig::Read() {
    // The masks keep only the low bits, so AutoOpen "3" becomes 1 and "2" becomes 0. The update
    // mode keeps two bits, so "5" becomes 1.
    flags_.autoOpen = ReadAutoOpen() & 1;
    flags_.autoLogin = SettingNumber(ReadAutoLoginText()) & 1;
    flags_.updateMode = ReadUpdateMode() & 3;
    flags_.exitType = SettingNumber(ReadExitTypeText()) & 1;
    // A missing or empty value means the account is remembered.
    std::string value;
    unsigned long read = userIni_.ReadString(kRememberAccount.section, kRememberAccount.key, &value, "");
    // Only a stored nonempty value can turn remembering off, and then only when its low bit is 0,
    // as for "0" or "2".
    flags_.rememberAccount = (read == 0 || value.empty()) ? 1 : (SettingNumber(value) & 1);
}

BOOL CUserSetConfig::WriteValue(CCryptIniOperate* ini, const char* section, const char* key, int value) {
    if (ini->WriteString(section, key, std::to_string(value))) return TRUE;
    const std::string text = "用户设置写入文档时失败！！";
    // The hook may answer the message for the caller; only when it does not is the box shown.
    if (!AnswerMessageBoxByHook(text, 0, nullptr)) ::MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
    return FALSE;
}

BOOL CUserSetConfig::Write() {
    // The writes stop at the first failure, so only one message is shown and the later values keep
    // what the files held.
    return WriteValue(&softIni_, kAutoOpen.section, kAutoOpen.key, flags_.autoOpen) &&
           WriteValue(&userIni_, kAutoLogin.section, kAutoLogin.key, flags_.autoLogin) &&
           WriteValue(&softIni_, kUpdate.section, kUpdate.key, flags_.updateMode) &&
           WriteValue(&userIni_, kExitType.section, kExitType.key, flags_.exitType) &&
           WriteValue(&userIni_, kRememberAccount.section, kRememberAccount.key, flags_.rememberAccount);
}

std::string CUserSetConfig::ReadAutoLoginText() { return ReadText(&userIni_, kAutoLogin); }
std::string CUserSetConfig::ReadExitTypeText() { return ReadText(&userIni_, kExitType); }
std::string CUserSetConfig::ReadNeverNoticeText() { return ReadText(&userIni_, kNeverNotice); }
std::string CUserSetConfig::ReadRememberAccountText() { return ReadText(&userIni_, kRememberAccount); }

BOOL CUserSetConfig::WriteAutoLogin(int value) { return WriteNumber(&userIni_, kAutoLogin, value); }
BOOL CUserSetConfig::WriteExitType(int value) { return WriteNumber(&userIni_, kExitType, value); }
BOOL CUserSetConfig::WriteNeverNotice(int value) { return WriteNumber(&userIni_, kNeverNotice, value); }
BOOL CUserSetConfig::WriteRememberAccount(int value) { return WriteNumber(&userIni_, kRememberAccount, value); }

void CUserSetConfig::WriteFirstSettings(FirstUserSettings which, const std::string& account) {
    struct Entry {
        IniKey key;
        std::string value;
    };
    std::vector<Entry> entries;
    switch (which) {
    case FirstUserSettings::kGuest:
        entries = {{kEmail, account}, {kExitType, "0"}, {kNeverNotice, "0"}, {kAutoLogin, "0"},
                   {kRememberAccount, "1"}};
        break;
    case FirstUserSettings::kNamedUser:
        // Only the named-user set writes the UserSet copies of AutoOpen and Update.
        entries = {{kEmail, account},   {kUserAutoOpen, "0"}, {kUserUpdate, "0"},     {kExitType, "0"},
                   {kNeverNotice, "0"}, {kAutoLogin, "0"},    {kRememberAccount, "1"}};
        break;
    case FirstUserSettings::kLogin:
        // The log-in set leaves AUTOLOGIN as it stands, so an existing automatic log-in choice
        // survives.
        entries = {{kEmail, account}, {kExitType, "0"}, {kNeverNotice, "0"}, {kRememberAccount, "1"}};
        break;
    }
    // Write results are not checked here and no message is shown, unlike in WriteValue.
    for (const Entry& entry : entries) userIni_.WriteString(entry.key.section, entry.key.key, entry.value);
}
