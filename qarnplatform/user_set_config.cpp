/*
 * Loads and saves the five user-setting flags. AutoOpen and Update live in the program-wide file,
 * whose path the constructor sets. AUTOLOGIN, ExitType and RememberAcc live in the per-user file,
 * whose path only SetUser sets, so SetUser must come before Read or Write for those values to
 * reach that user's file. Read masks each number to its bit field in flags_, and Write sends the
 * fields back through WriteValue.
 */
#include "user_set_config.h"

#include <windows.h>

#include <cstdlib>

#include "message_box_hook.h"
#include "pathhelper.h"

int SettingNumber(const std::string& text) { return std::atoi(text.c_str()); }

CUserSetConfig::CUserSetConfig() : flags_{0, 0, 0, 0, 0} {
    softIni_.SetFilePath(common::pathhelper::GetSettingSoftSetPath());
}

void CUserSetConfig::SetUser(const std::string& user) {
    std::string path = common::pathhelper::GetUserSettingPath(user);
    userIni_.SetFilePath(path);
    ::OutputDebugStringA(("user_login.ini is path: " + path + ";\n").c_str());
}

int CUserSetConfig::ReadAutoOpen() {
    std::string value;
    // A missing AutoOpen reads as "", which SettingNumber turns into 0, so the option is off.
    softIni_.ReadString("Setting", "AutoOpen", &value, "");
    return SettingNumber(value);
}

int CUserSetConfig::ReadUpdateMode() {
    std::string value;
    // A missing Update reads as "1", the automatic mode.
    softIni_.ReadString("Setting", "Update", &value, "1");
    return SettingNumber(value);
}

void CUserSetConfig::Read() {
    std::string value;
    flags_.autoOpen = ReadAutoOpen() & 1;
    userIni_.ReadString("AUTOLOGIN", "AUTOLOGIN", &value, "");
    flags_.autoLogin = SettingNumber(value) & 1;
    // The mask keeps the two bits the field holds: a stored 5 becomes 1, and a stored 3 stays 3.
    flags_.updateMode = ReadUpdateMode() & 3;
    userIni_.ReadString("UserSet", "ExitType", &value, "");
    flags_.exitType = SettingNumber(value) & 1;
    // A missing or empty value means the account is remembered.
    unsigned long read = userIni_.ReadString("UserSet", "RememberAcc", &value, "");
    flags_.rememberAccount = (read == 0 || value.empty()) ? 1 : (SettingNumber(value) & 1);
}

BOOL CUserSetConfig::WriteValue(CCryptIniOperate* ini, const char* section, const char* key, int value) {
    if (ini->WriteString(section, key, std::to_string(value))) return TRUE;
    const std::string text = "用户设置写入文档时失败！！";
    if (!AnswerMessageBoxByHook(text, 0, nullptr)) ::MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
    return FALSE;
}

BOOL CUserSetConfig::Write() {
    return WriteValue(&softIni_, "Setting", "AutoOpen", flags_.autoOpen) &&
           WriteValue(&userIni_, "AUTOLOGIN", "AUTOLOGIN", flags_.autoLogin) &&
           WriteValue(&softIni_, "Setting", "Update", flags_.updateMode) &&
           WriteValue(&userIni_, "UserSet", "ExitType", flags_.exitType) &&
           WriteValue(&userIni_, "UserSet", "RememberAcc", flags_.rememberAccount);
}
