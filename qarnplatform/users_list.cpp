/*
 * Keeps the accounts that have logged in as one enciphered string of "name;" entries, most recent
 * first. The free functions edit that text without touching the file. CUsersListFile reads the
 * text, writes it back with the named account moved to the front, and deletes the file once the
 * last account is dropped.
 */
#include "users_list.h"

#include <windows.h>

#include "crypt_ini.h"
#include "path_exists.h"
#include "pathhelper.h"

namespace {

const char kSection[] = "USESSLIU";
const char kKey[] = "USESSLIU";

// Where the account's whole entry starts, or npos.
size_t FindEntry(const std::string& list, const std::string& account) {
    const std::string entry = account + ";";
    for (size_t at = list.find(entry); at != std::string::npos; at = list.find(entry, at + 1)) {
        // A hit counts only at the start or right after a ';'. In "jimbob;bob;", the search for
        // "bob;" skips position 3 and returns 7.
        if (at == 0 || list[at - 1] == ';') return at;
    }
    return std::string::npos;
}

}  // namespace

std::string RemoveAccount(const std::string& list, const std::string& account) {
    size_t at = FindEntry(list, account);
    if (at == std::string::npos) return list;
    // Cuts the name together with its ';': removing "b" from "a;b;c;" gives "a;" + "c;", that is
    // "a;c;". Only the first whole entry goes.
    return list.substr(0, at) + list.substr(at + account.size() + 1);
}

std::string PutAccountFirst(const std::string& list, const std::string& account) {
    return account + ";" + RemoveAccount(list, account);
}

std::string FirstAccountOf(const std::string& list) {
    size_t end = list.find(';');
    return end == std::string::npos ? std::string() : list.substr(0, end);
}

CUsersListFile::CUsersListFile() : path_(common::pathhelper::GetUserLoginListPath()) {}

std::string CUsersListFile::Read() {
    CCryptIniOperate ini;
    ini.SetFilePath(path_);
    std::string value;
    ini.ReadLongString(kSection, kKey, &value);
    return value;
}

BOOL CUsersListFile::PutFirst(const std::string& account) {
    std::string list = PathExists(path_) ? Read() : std::string();
    CCryptIniOperate ini;
    ini.SetFilePath(path_);
    return ini.WriteLongString(kSection, kKey, PutAccountFirst(list, account)) != 0;
}

std::string CUsersListFile::FirstAccount() { return FirstAccountOf(Read()); }

BOOL CUsersListFile::Drop(const std::string& account) {
    std::string rest = RemoveAccount(Read(), account);
    // An empty remainder removes the file, and a file that is already absent counts as success.
    if (rest.empty()) return !PathExists(path_) || ::DeleteFileA(path_.c_str());
    CCryptIniOperate ini;
    ini.SetFilePath(path_);
    return ini.WriteLongString(kSection, kKey, rest) != 0;
}
