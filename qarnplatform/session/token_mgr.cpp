/*
 * Keeps per-account values in the account's user_login.ini, enciphered with the drive serial as
 * key, and manages one flag file per drawing program. Each account function first checks that the
 * name gives an ini path and fails without touching a file when it does not. A token or marker
 * that fails to decipher under this machine's key reads as absent.
 */
#include "token_mgr.h"

#include "account_name.h"
#include "crypt_ini.h"
#include "interface.h"
#include "keyed_cipher.h"
#include "mt_soft_helper.h"
#include "path_exists.h"
#include "pathhelper.h"

namespace {

const char kTokenSection[] = "Token";
const char kTokenKey[] = "Token";
const char kMarkerSection[] = "AutoFlag";
const char kMarkerKey[] = "AutoFlag";
// Compared exactly; user folders written by every version carry it, so it
// never changes.
const char kMachineMarker[] = "DravikPC1";
const char kFlagFileName[] = "FlagFile.dat";

// Returns a fresh accessor bound to the account's ini; callers check the path first, since a bad
// name gives an empty one.
CCryptIniOperate AccountIni(const std::string& account) {
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath(account));
    return ini;
}

}  // namespace

// A name that is no single folder has no place under USERS.
std::string GetAccountFolder(const std::string& account) {
    return IsPlainFolderName(account) ? common::pathhelper::GetUserPrivateFolder(account) : "";
}

std::string GetAccountIniPath(const std::string& account) {
    return IsPlainFolderName(account) ? common::pathhelper::GetUserSettingPath(account) : "";
}

std::string CTokenMgr::MachineKeyText() { return CInterface::GetVolumeSerial(); }

std::string CTokenMgr::LoadToken(const std::string& account) {
    if (GetAccountIniPath(account).empty()) return "";
    std::string stored, token;
    // The long-value read: a token of any length reads back whole.
    if (!AccountIni(account).ReadLongString(kTokenSection, kTokenKey, &stored) || stored.empty()) return "";
    // When DecipherUnderKey fails, the caller sees no token rather than partial text.
    if (!DecipherUnderKey(stored, MachineKeyText(), &token)) return "";
    return token;
}

BOOL CTokenMgr::SaveToken(const std::string& token, const std::string& account) {
    if (GetAccountIniPath(account).empty()) return FALSE;
    std::string stored = token;  // an empty token cannot be enciphered and is stored as it is
    EncipherUnderKey(token, MachineKeyText(), &stored);
    // The value goes through the long-string write, matching the long read in LoadToken.
    return AccountIni(account).WriteLongString(kTokenSection, kTokenKey, stored) != 0;
}

BOOL CTokenMgr::CanKeepToken(const std::string& token) {
    if (token.empty()) return TRUE;  // stored as it is
    std::string hex, back;
    return EncipherUnderKey(token, MachineKeyText(), &hex) && DecipherUnderKey(hex, MachineKeyText(), &back) &&
           back == token;
}

BOOL CTokenMgr::SaveMachineMarker(const std::string& account) {
    if (GetAccountIniPath(account).empty()) return FALSE;
    std::string hex;
    EncipherUnderKey(kMachineMarker, MachineKeyText(), &hex);
    return AccountIni(account).WriteString(kMarkerSection, kMarkerKey, hex) != 0;
}

BOOL CTokenMgr::CheckMachineMarker(const std::string& account) {
    if (GetAccountIniPath(account).empty()) return FALSE;
    std::string hex, marker;
    AccountIni(account).ReadString(kMarkerSection, kMarkerKey, &hex, "");
    // Any stored value other than the marker enciphered under this machine's key fails, either
    // when it does not decipher or when the text does not compare equal.
    return DecipherUnderKey(hex, MachineKeyText(), &marker) && marker == kMachineMarker;
}

BOOL GetFlagFilePath(int programCode, std::string* path) {
    std::string folder;
    if (!CMtSoftHelper().GetSettingsFolder(folder, programCode) || folder.empty()) return FALSE;
    // The separator is added only when it is missing, so "D:\Set" and "D:\Set\" both give
    // "D:\Set\FlagFile.dat".
    if (folder.back() != '\\') folder += '\\';
    *path = folder + kFlagFileName;
    return TRUE;
}

BOOL FlagFileExists(int programCode) {
    std::string path;
    return GetFlagFilePath(programCode, &path) && PathExists(path);
}

BOOL CreateFlagFile(int programCode) {
    if (FlagFileExists(programCode)) return TRUE;
    std::string path;
    if (!GetFlagFilePath(programCode, &path)) return FALSE;
    // CREATE_NEW fails when the file already exists, so an existing file is never truncated; a new
    // file is left empty.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PathExists(path);  // made meanwhile by another copy
    CloseHandle(file);
    return TRUE;
}
