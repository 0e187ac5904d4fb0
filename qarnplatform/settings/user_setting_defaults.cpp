/*
 * Writes a user's first user_login.ini. Each Prepare function hands WriteDefaults a user and a
 * kind of first contents; the user's folder is made, and the contents are written only when a
 * settings path exists and no file is there yet.
 */
#include "user_setting_defaults.h"

#include "file_utils.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "user_set_config.h"

const char kGuestUserName[] = "游客";

namespace {

void WriteDefaults(const std::string& user, FirstUserSettings which) {
    const std::string path = common::pathhelper::GetUserSettingPath(user);
    if (path.empty()) return;
    CreateUserFolder(user);
    // This is tested after the folder is made, so an existing file stays untouched while its
    // folder is still ensured.
    if (PathExists(path)) return;
    // The user name is also passed as the account.
    CUserSetConfig(user).WriteFirstSettings(which, user);
}

}  // namespace

void CreateUserFolder(const std::string& user) {
    if (user.empty()) return;
    // Missing parents are made too, so that a fresh data root works.
    EnsureFolderExists(common::pathhelper::GetUserPrivateFolder(user));
}

void PrepareGuestSettings() { WriteDefaults(kGuestUserName, FirstUserSettings::kGuest); }

void PrepareUserSettings(const std::string& user) { WriteDefaults(user, FirstUserSettings::kNamedUser); }

void PrepareLoginSettings(const std::string& user) { WriteDefaults(user, FirstUserSettings::kLogin); }
