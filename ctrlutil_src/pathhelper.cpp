/*
 * Builds the program's file system paths: the module's folder and product folder, a data root
 * under the parent of the TEMP folder, and per-user, setting and material paths joined beneath it
 * with backslashes. ExpandString replaces the $(ProgramDir) and $(ProductDir) macros and then
 * environment variables, and the temp folder is obtained through it. Per-user getters return an
 * empty string for an empty user name.
 */
#include "pathhelper.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "mbcs_text.h"

namespace {

const char kTempVariable[] = "%TEMP%";
const char kSeparator[] = "\\";
const char kMakerFolder[] = "Velmora";
const char kProductFolder[] = "DVK";
const char kMaterialFolder[] = "Material";
const char kMaterialSourceFolder[] = "Sorc";
const char kUsersFolder[] = "USERS";
const char kUserLoginList[] = "userslist.ini";
const char kUserLoginLog[] = "user_login.log";
const char kUserSettingFile[] = "user_login.ini";
const char kUserAccountDbExtension[] = ".dat";
const char kUserInfoFolder[] = "UserInfo";
const char kHeadPicture[] = "head.jpg";
const char kUserInfoFile[] = "UserInfo.ini";
const char kConfigFile[] = "config.ini";
const char kSettingFolder[] = "Setting";
const char kSoftSettingFile[] = "SoftSetting.ini";
const char kMaterialDatabase[] = "Material.dat";

// Text longer than the 4096-byte buffer is cut, and vsnprintf always ends it with a NUL.
void DebugLine(const char* format, ...) {
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}

// Always inserts one backslash, so a folder that already ends in one gets two.
std::string Join(const std::string& folder, const char* name) {
    return folder + kSeparator + name;
}

}  // namespace

namespace common {
namespace pathhelper {

// Grows the buffer by MAX_PATH until the name fits. A result equal to the buffer size means the
// name was cut, so the loop retries.
std::string GetModuleFilePath(HMODULE module) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return std::string(buffer.data(), n);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER && GetLastError() != ERROR_SUCCESS) {
            return std::string();
        }
        buffer.resize(buffer.size() + MAX_PATH);
    }
}

std::string GetModuleFolder(HMODULE module) {
    std::string path = GetModuleFilePath(module);
    std::vector<size_t> slashes = FindSeparators(path, "\\");
    // Keeps the trailing backslash: "C:\app\bin\x.exe" gives "C:\app\bin\". A path with no
    // backslash is returned whole.
    return slashes.empty() ? path : path.substr(0, slashes.back() + 1);
}

std::string ProductFolderOf(const std::string& path) {
    std::string lower = path;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The search ignores ASCII case, so "\BIN\" also matches. The result ends at the backslash
    // before bin: "C:\app\bin\x.exe" gives "C:\app\".
    size_t bin = lower.rfind("\\bin\\");
    if (bin != std::string::npos) return path.substr(0, bin + 1);

    // Back from the last character to the second: stop at the second backslash.
    std::vector<size_t> slashes = FindSeparators(path, "\\");
    std::string result = path;
    int seen = 0;
    // "C:\a\b\x.exe" gives "C:\a\". A path with one backslash is cut just after it, and a path
    // with none is returned whole.
    for (auto it = slashes.rbegin(); it != slashes.rend() && *it >= 1; ++it) {
        result = path.substr(0, *it + 1);
        if (++seen == 2) break;
    }
    return result;
}

std::string GetProductFolder(HMODULE module) {
    return ProductFolderOf(GetModuleFilePath(module));
}

std::string ExpandString(const std::string& input, HMODULE module) {
    std::string text = input;
    // Each pass searches from the start of the rewritten text. An unknown name is replaced with
    // nothing, so "x$(Foo)y" becomes "xy".
    for (size_t open = text.find("$("); open != std::string::npos; open = text.find("$(")) {
        size_t close = text.find(')', open + 2);
        // An unclosed "$(" ends macro expansion and leaves the rest of the text as it is.
        if (close == std::string::npos) break;
        std::string name = text.substr(open + 2, close - open - 2);
        DebugLine("#Project# common::pathhelper::ExpandString: %s\n", name.c_str());
        std::string value;
        if (name == "ProgramDir") {
            value = GetModuleFolder(module);
        } else if (name == "ProductDir") {
            value = GetProductFolder(module);
        } else {
            DebugLine("#Project# common::pathhelper::ExpandString: Unsupport marco: %s!\n", name.c_str());
        }
        text = text.substr(0, open) + value + text.substr(close + 1);
    }

    // Environment variables are expanded after the macros. If the result needs more than the
    // 32768-character buffer, the text stays unexpanded.
    if (text.find('%') != std::string::npos) {
        const DWORD kCapacity = 32768;
        std::vector<char> buffer(kCapacity);
        DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), kCapacity);
        if (n != 0 && n <= kCapacity) text = buffer.data();
    }
    return text;
}

std::string GetSystemTempFolder() {
    return ExpandString(kTempVariable);
}

std::string GetDataRoot() {
    std::string temp = GetSystemTempFolder();
    temp = temp.size() > 5 ? temp.substr(0, temp.size() - 5) : std::string();
    return temp + kSeparator + kMakerFolder + kSeparator + kProductFolder + kSeparator;
}

std::string GetUserLoginListPath() { return GetDataRoot() + kUserLoginList; }
std::string GetUserLoginLogPath() { return GetDataRoot() + kUserLoginLog; }
std::string GetConfigIniPath() { return GetDataRoot() + kConfigFile; }
std::string GetUsersMainFolder() { return GetDataRoot() + kUsersFolder; }

std::string GetUserPrivateFolder(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUsersMainFolder(), user.c_str());
}

std::string GetUserSettingPath(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUserPrivateFolder(user), kUserSettingFile);
}

std::string GetUserAccountDbPath(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUserPrivateFolder(user), (user + kUserAccountDbExtension).c_str());
}

std::string GetUserInfoFolder(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUserPrivateFolder(user), kUserInfoFolder);
}

std::string GetUserHeadPicturePath(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUserInfoFolder(user), kHeadPicture);
}

std::string GetUserInfoIniPath(const std::string& user) {
    if (user.empty()) return std::string();
    return Join(GetUserInfoFolder(user), kUserInfoFile);
}

std::string GetSettingMainFolder() { return GetDataRoot() + kSettingFolder; }
std::string GetSettingSoftSetPath() { return Join(GetSettingMainFolder(), kSoftSettingFile); }

}  // namespace pathhelper
}  // namespace common

// The material folders sit beside USERS and Setting under the data root.
std::string GetMtMainFolder() { return common::pathhelper::GetDataRoot() + kMaterialFolder; }
std::string GetMtDatabasePath() { return Join(GetMtMainFolder(), kMaterialDatabase); }
std::string GetMtSorcFolder() { return Join(GetMtMainFolder(), kMaterialSourceFolder); }
std::string GetMtDownloadFolder(const std::string& name) { return Join(GetMtSorcFolder(), name.c_str()); }

std::string GetMtTempFolder() {
    std::string temp = common::pathhelper::GetSystemTempFolder();
    // Unlike the data root, this uses the full temp folder, giving
    // TEMP\kMakerFolder\kProductFolder\kMaterialFolder.
    return Join(Join(Join(temp, kMakerFolder), kProductFolder), kMaterialFolder);
}

std::string GetMtTempItemFolder(const std::string& name) { return Join(GetMtTempFolder(), name.c_str()); }
