// One user's settings file as the requests of the session read it: the
// session token, kept enciphered under the machine-bound key by the token
// store, and the file's path.
#pragma once

#include <string>

#include "crypt_ini.h"

class CUserIniOperate : public CCommonIniOperate {
public:
    explicit CUserIniOperate(const std::string& user) : user_(user) {}

    // The user's session token as the token store keeps it (CTokenMgr);
    // "" when none is stored, it does not decipher on this machine or the
    // name is no local account.
    std::string GetToken() const;
    // USERS\<user>\user_login.ini; "" for an empty name.
    std::string GetSettingPath() const;

private:
    std::string user_;
};
