/*
 * Seeds a new user_login.ini with default values for the guest, for a user being set up, or for
 * one logging in. Each of the three lists first writes the user's name under e-mail/EML, and the
 * lists differ in which keys follow. Nothing is written when the file already exists, so defaults
 * never replace saved choices.
 */
#include "user_setting_defaults.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "crypt_ini.h"
#include "file_utils.h"
#include "pathhelper.h"

const char kGuestUserName[] = "游客";

namespace {

struct Entry {
    const char* section;
    const char* key;
    std::string value;
};

void WriteDefaults(const std::string& user, const std::vector<Entry>& entries) {
    std::string path = common::pathhelper::GetUserSettingPath(user);
    // An empty path ends here, before any folder is made.
    if (path.empty()) return;
    CreateUserFolder(user);
    // The folder is made before the existence test, so it exists even when the file is left alone.
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    CCryptIniOperate ini;
    ini.SetFilePath(path);
    for (const Entry& entry : entries) ini.WriteString(entry.section, entry.key, entry.value);
}

}  // namespace

void CreateUserFolder(const std::string& user) {
    if (user.empty()) return;
    // Missing parents are made too, so that a fresh data root works.
    EnsureFolderExists(common::pathhelper::GetUserPrivateFolder(user));
}

void PrepareGuestSettings() {
    WriteDefaults(kGuestUserName, {{"e-mail", "EML", kGuestUserName},
                                   {"UserSet", "ExitType", "0"},
                                   {"UserSet", "NeverNotice", "0"},
                                   {"AUTOLOGIN", "AUTOLOGIN", "0"},
                                   {"UserSet", "RememberAcc", "1"}});
}

void PrepareUserSettings(const std::string& user) {
    WriteDefaults(user, {{"e-mail", "EML", user},
                         {"UserSet", "AutoOpen", "0"},
                         {"UserSet", "Update", "0"},
                         {"UserSet", "ExitType", "0"},
                         {"UserSet", "NeverNotice", "0"},
                         {"AUTOLOGIN", "AUTOLOGIN", "0"},
                         {"UserSet", "RememberAcc", "1"}});
}

// Unlike the other two lists, this one leaves AUTOLOGIN unwritten.
void PrepareLoginSettings(const std::string& user) {
    WriteDefaults(user, {{"e-mail", "EML", user},
                         {"UserSet", "ExitType", "0"},
                         {"UserSet", "NeverNotice", "0"},
                         {"UserSet", "RememberAcc", "1"}});
}
