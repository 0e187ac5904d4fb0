// The user's settings: the per-user choices in USERS\<user>\user_login.ini
// and the program-wide ones in Setting\SoftSetting.ini, both enciphered.
// Every read and write of their "UserSet", "AUTOLOGIN", "e-mail" and
// "Setting" entries goes through this class; nothing else names them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "crypt_ini.h"

// Update modes of "Update" in SoftSetting.ini.
enum UpdateMode { kUpdateNever = 0, kUpdateAutomatic = 1, kUpdateNotify = 2 };

struct UserSetFlags {
    uint8_t autoOpen : 1;
    uint8_t updateMode : 2;
    uint8_t exitType : 1;
    uint8_t autoLogin : 1;
    uint8_t rememberAccount : 1;
};

// The first contents of a new user_login.ini: the guest's at start-up, a
// named user's after the local records were cleared, an account's at its
// first log-in on this machine.
enum class FirstUserSettings { kGuest, kNamedUser, kLogin };

class CUserSetConfig {
public:
    CUserSetConfig();
    // The same, with SetUser(user) done.
    explicit CUserSetConfig(const std::string& user);

    // Points the per-user settings at that user's user_login.ini.
    void SetUser(const std::string& user);
    // Points them at the given user_login.ini (the exit dialog is handed the
    // path of the file it writes).
    void SetUserFile(const std::string& path) { userIni_.SetFilePath(path); }

    void Read();
    // Writes the five values in a fixed order; the first failure shows
    // "用户设置写入文档时失败！！", stops and answers FALSE.
    BOOL Write();

    int ReadAutoOpen();
    int ReadUpdateMode();

    // Single per-user values as stored ("" when missing), for the callers
    // that test the text itself: AUTOLOGIN by its first character, the close
    // button's NeverNotice and ExitType against "0".
    std::string ReadAutoLoginText();
    std::string ReadExitTypeText();
    std::string ReadNeverNoticeText();
    std::string ReadRememberAccountText();

    // Single per-user values, written as decimal text at once. Nothing is
    // shown on failure; TRUE when written.
    BOOL WriteAutoLogin(int value);
    BOOL WriteExitType(int value);
    BOOL WriteNeverNotice(int value);
    BOOL WriteRememberAccount(int value);

    // Writes the first contents in their fixed order, "EML" = account. The
    // caller makes sure the file does not exist yet.
    void WriteFirstSettings(FirstUserSettings which, const std::string& account);

    UserSetFlags& Flags() { return flags_; }

private:
    BOOL WriteValue(CCryptIniOperate* ini, const char* section, const char* key, int value);

    UserSetFlags flags_;
    CCryptIniOperate userIni_;
    CCryptIniOperate softIni_;
};

// The decimal text-to-integer reading of the settings files: leading digits
// (after an optional sign), 0 when there are none.
int SettingNumber(const std::string& text);
