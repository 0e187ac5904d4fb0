/*
 * Keeps the list of accounts in userslist.ini, each ended by ";". The free functions edit that
 * text in memory. CUsersListFile reads the whole value from its one enciphered key and writes it
 * back whole after each change.
 */
#include "users_list.h"

#include <windows.h>

#include "crypt_ini.h"
#include "mbcs_text.h"
#include "path_exists.h"
#include "pathhelper.h"

namespace {

const char kSection[] = "USESSLIU";
const char kKey[] = "USESSLIU";

// Where the account's whole entry starts, or npos.
size_t FindEntry(const std::string& list, const std::string& account) {
    const std::string entry = account + ";";
    // A match counts only at the start of the list or right after a ";", so "bob;" is not found
    // inside "jimbob;". A rejected match resumes the search one position later.
    for (size_t at = list.find(entry); at != std::string::npos; at = list.find(entry, at + 1)) {
        if (at == 0 || list[at - 1] == ';') return at;
    }
    return std::string::npos;
}

}  // namespace

std::string RemoveAccount(const std::string& list, const std::string& account) {
    size_t at = FindEntry(list, account);
    if (at == std::string::npos) return list;
    // Cuts out the name together with its ";". For example, "alice;bob;" without "alice" becomes
    // "bob;". Only the first whole entry found is removed.
    return list.substr(0, at) + list.substr(at + account.size() + 1);
}

std::string PutAccountFirst(const std::string& list, const std::string& account) {
    // For example, "bob" with "alice;bob;" gives "bob;alice;".
    return account + ";" + RemoveAccount(list, account);
}

std::string FirstAccountOf(const std::string& list) {
    size_t end = list.find(';');
    return end == std::string::npos ? std::string() : list.substr(0, end);
}

std::vector<std::string> AccountsOf(const std::string& list) {
    std::vector<std::string> pieces, accounts;
    SplitString(list, ';', &pieces);
    // For "a;b;" the dropped piece is the empty text after the final ";". For "a;b" it is "b",
    // which therefore counts as no account.
    pieces.pop_back();  // the text after the last ";"
    for (const std::string& piece : pieces) {
        if (!piece.empty()) accounts.push_back(piece);
    }
    return accounts;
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
    // A missing file starts from an empty list, so the first log-in writes just "account;".
    std::string list = PathExists(path_) ? Read() : std::string();
    CCryptIniOperate ini;
    ini.SetFilePath(path_);
    return ini.WriteLongString(kSection, kKey, PutAccountFirst(list, account)) != 0;
}

std::string CUsersListFile::FirstAccount() { return PathExists(path_) ? FirstAccountOf(Read()) : std::string(); }

std::vector<std::string> CUsersListFile::Accounts() { return AccountsOf(Read()); }

BOOL CUsersListFile::Drop(const std::string& account) {
    std::string rest = RemoveAccount(Read(), account);
    // When no entry is left, the file is deleted instead of holding "". A file already gone counts
    // as success.
    if (rest.empty()) return !PathExists(path_) || ::DeleteFileA(path_.c_str());
    CCryptIniOperate ini;
    ini.SetFilePath(path_);
    return ini.WriteLongString(kSection, kKey, rest) != 0;
}
