// The data root and every file and folder under it. No other code joins
// these folder names; everything asks here. Nothing here creates folders.
#pragma once

#include <windows.h>

#include <string>

namespace common {
namespace pathhelper {

// "$(ProgramDir)" and "$(ProductDir)" macros, then environment variables.
std::string ExpandString(const std::string& text, HMODULE module = nullptr);

std::string GetModuleFilePath(HMODULE module = nullptr);
std::string GetModuleFolder(HMODULE module = nullptr);   // with closing backslash
std::string GetProductFolder(HMODULE module = nullptr);  // with closing backslash
// The product-folder rule on a given module path (the module accessor above
// applies it to the running module's path).
std::string ProductFolderOf(const std::string& modulePath);

std::string GetSystemTempFolder();  // the expanded %TEMP%
std::string GetDataRoot();          // parent of %TEMP%, then Velmora\DVK\ .
std::string GetUserLoginListPath();
std::string GetUserLoginLogPath();
std::string GetConfigIniPath();
std::string GetUsersMainFolder();
std::string GetUserPrivateFolder(const std::string& user);  // empty for an empty user
std::string GetUserSettingPath(const std::string& user);    // empty for an empty user
// The user's remembered account, USERS\<user>\<user>.dat; empty for an empty user.
std::string GetUserAccountDbPath(const std::string& user);
// The user's cached information: the UserInfo folder, its head.jpg and its
// UserInfo.ini; empty for an empty user.
std::string GetUserInfoFolder(const std::string& user);
std::string GetUserHeadPicturePath(const std::string& user);
std::string GetUserInfoIniPath(const std::string& user);
std::string GetSettingMainFolder();
std::string GetSettingSoftSetPath();

}  // namespace pathhelper
}  // namespace common

// Material folders under the data root (and the unshortened temp folder).
std::string GetMtMainFolder();
std::string GetMtDatabasePath();
std::string GetMtSorcFolder();
std::string GetMtDownloadFolder(const std::string& name);
std::string GetMtTempFolder();
std::string GetMtTempItemFolder(const std::string& name);
