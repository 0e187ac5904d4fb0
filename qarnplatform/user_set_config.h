// The user's settings: the per-user choices in USERS\<user>\user_login.ini
// and the program-wide ones in Setting\SoftSetting.ini, both enciphered.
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

class CUserSetConfig {
public:
    CUserSetConfig();

    // Points the per-user settings at that user's user_login.ini.
    void SetUser(const std::string& user);

    void Read();
    // Writes the five values in a fixed order; the first failure shows
    // "用户设置写入文档时失败！！", stops and answers FALSE.
    BOOL Write();

    int ReadAutoOpen();
    int ReadUpdateMode();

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
