// The remembered account of one local account: USERS\<name>\<name>.dat, an
// SQLite file with the table user_tab (account, pass), both values DES
// enciphered under the program's key as upper-case hex text. The table
// holds at most one row.
#pragma once

#include <windows.h>

#include <string>

// The account record of a log-in: filled by the log-in, stored here.
struct tagUserAccount {
    std::string account;
    std::string pass;  // empty: no password is remembered
    int reserved = 0;  // always 0
};

class CUserAccountDb {
public:
    // Fills the paths, creates the USERS folder and runs Init.
    explicit CUserAccountDb(const std::string& account);

    // Creates the account folder and the table when missing. TRUE when the
    // table is there afterwards.
    BOOL Init();
    // The stored row into out; status -1 (and out untouched) when the file
    // cannot be opened or holds no row. A value that does not decipher
    // reads as empty.
    void Load(tagUserAccount& out, int& status);
    // Makes rec the only row, in one transaction: rows of earlier saves,
    // also those of another spelling of the name that shares the folder,
    // are gone. FALSE (and the old row kept) when it cannot be written.
    BOOL Save(const tagUserAccount& rec);
    // The same as Save.
    BOOL Replace(const tagUserAccount& rec);
    // Deletes the file, then the account folder (kept while it holds other
    // files).
    void Remove();

    const std::string& FilePath() const { return filePath_; }

private:
    std::string Encipher(const std::string& plain) const;
    std::string Decipher(const std::string& hex) const;

    std::string key_;
    std::string filePath_;
    std::string folderPath_;
};
