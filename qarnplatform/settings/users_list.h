// userslist.ini: the local accounts as one enciphered text, each followed
// by ";", the most recently logged-in account first ("alice;bob;").
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The list with the account first, exactly once; the others keep their order.
std::string PutAccountFirst(const std::string& list, const std::string& account);
// The list without the account's entry.
std::string RemoveAccount(const std::string& list, const std::string& account);
// The text before the first ";", or "" when there is none.
std::string FirstAccountOf(const std::string& list);
// Every account of the list in stored order, empty entries left out; a
// trailing text without ";" is no entry.
std::vector<std::string> AccountsOf(const std::string& list);

class CUsersListFile {
public:
    // The data root's userslist.ini unless a path is given.
    CUsersListFile();
    explicit CUsersListFile(const std::string& path) : path_(path) {}

    // The whole value, however long; "" when the file or key is missing.
    std::string Read();
    // Log-in: puts the account first. TRUE when written.
    BOOL PutFirst(const std::string& account);
    // The account the start-up log-in looks at; "" when the file is missing.
    std::string FirstAccount();
    // The accounts the log-in dialog offers, most recent first.
    std::vector<std::string> Accounts();
    // Removal of a local user: drops the account's entry, deleting the file
    // when no account is left. TRUE on success.
    BOOL Drop(const std::string& account);

private:
    std::string path_;
};
