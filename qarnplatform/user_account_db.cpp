/*
 * Stores one enciphered account and password pair per user in an SQLite file inside that user's
 * private folder. Each operation opens its own Database, which closes when the operation ends. The
 * constructor fixes the paths and key and calls Init to create the table. An account name that is
 * not a plain folder name leaves the paths empty, and then every operation returns early.
 */
#include "user_account_db.h"

#include <sqlite3.h>

#include <vector>

#include "account_name.h"
#include "file_utils.h"
#include "keyed_cipher.h"
#include "pathhelper.h"
#include "platform_settings.h"
#include "text_encoding.h"

namespace {

const char kCreateTable[] = "create table user_tab (account text,pass text);";
const char kSelectAll[] = "select * from user_tab;";

// One open database; closed when it goes out of scope.
class Database {
public:
    explicit Database(const std::string& ansiPath) {
        // SQLite takes UTF-8 paths; account names may be Chinese.
        if (sqlite3_open(AnsiToUtf8(ansiPath).c_str(), &db_) != SQLITE_OK) {
            // sqlite3_open can hand back a handle even when it fails, so the handle is closed
            // here. The destructor's close on null does nothing.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    explicit operator bool() const { return db_ != nullptr; }

    bool Exec(const char* sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        // Success needs both an OK code and no error message.
        bool ok = rc == SQLITE_OK && error == nullptr;
        sqlite3_free(error);
        return ok;
    }

    // The rows of a query as texts (column order of the table); false when
    // the query reports an error.
    bool Table(const char* sql, std::vector<std::vector<std::string>>* rows) {
        char** result = nullptr;
        char* error = nullptr;
        int rowCount = 0, columnCount = 0;
        int rc = sqlite3_get_table(db_, sql, &result, &rowCount, &columnCount, &error);
        bool ok = rc == SQLITE_OK && error == nullptr;
        sqlite3_free(error);
        rows->clear();
        if (ok) {
            for (int r = 1; r <= rowCount; ++r) {  // row 0 holds the column names
                std::vector<std::string> row;
                for (int c = 0; c < columnCount; ++c) {
                    // The result is one flat array: row r, column c sits at r * columnCount + c.
                    // SQL NULL values become empty texts.
                    const char* value = result[r * columnCount + c];
                    row.push_back(value ? value : "");
                }
                rows->push_back(row);
            }
        }
        sqlite3_free_table(result);
        return ok;
    }

    // The table is there afterwards: made when the query finds none.
    bool EnsureTable() {
        std::vector<std::vector<std::string>> rows;
        // A failing select is taken to mean that the table is missing, and only then is it
        // created.
        return Table(kSelectAll, &rows) || Exec(kCreateTable);
    }

private:
    sqlite3* db_ = nullptr;
};

bool IsUpperHex(const std::string& text) {
    for (char c : text) {
        // Only digits and upper-case A to F pass; an empty text passes too.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

}  // namespace

CUserAccountDb::CUserAccountDb(const std::string& account)
    : key_(std::string(platform_settings::kDefaultDesKeyText).substr(0, 8)) {
    // A name that is no single folder reaches no file at all.
    if (IsPlainFolderName(account)) {
        folderPath_ = common::pathhelper::GetUserPrivateFolder(account);
        filePath_ = folderPath_ + "\\" + account + ".dat";
    }
    std::string users = common::pathhelper::GetUsersMainFolder();
    // The trailing backslash is dropped before the folder is made, so the folder path ends in a
    // name.
    if (!users.empty() && users.back() == '\\') users.pop_back();
    EnsureFolderExists(users);
    Init();
}

std::string CUserAccountDb::Encipher(const std::string& plain) const {
    // An empty value cannot be enciphered and is stored as the empty text.
    std::string hex;
    EncipherUnderKey(plain, key_, &hex);
    return hex;
}

std::string CUserAccountDb::Decipher(const std::string& hex) const {
    std::string plain;
    // Only whole 16-digit groups of upper-case hex are deciphered. For example, 32 digits pass,
    // while 30 digits or lower-case digits give the empty text.
    if (hex.size() % 16 != 0 || !IsUpperHex(hex)) return plain;
    DecipherUnderKey(hex, key_, &plain);
    return plain;
}

BOOL CUserAccountDb::Init() {
    if (filePath_.empty()) return FALSE;
    EnsureFolderExists(folderPath_);
    Database db(filePath_);
    return db && db.EnsureTable();
}

void CUserAccountDb::Load(tagUserAccount& out, int& status) {
    if (filePath_.empty() || GetFileAttributesA(filePath_.c_str()) == INVALID_FILE_ATTRIBUTES) {
        status = -1;  // never create a file just to find it empty
        return;
    }
    Database db(filePath_);
    std::vector<std::vector<std::string>> rows;
    // Only the first row's first two columns are read.
    if (!db || !db.Table(kSelectAll, &rows) || rows.empty() || rows[0].size() < 2) {
        status = -1;
        return;
    }
    out.account = Decipher(rows[0][0]);
    out.pass = Decipher(rows[0][1]);
}

BOOL CUserAccountDb::Save(const tagUserAccount& rec) {
    if (filePath_.empty()) return FALSE;
    EnsureFolderExists(folderPath_);
    Database db(filePath_);
    if (!db || !db.EnsureTable()) return FALSE;
    // %q doubles any single quote in the enciphered values, so the values cannot break the
    // statement.
    char* insert = sqlite3_mprintf("insert into user_tab values('%q','%q');", Encipher(rec.account).c_str(),
                                   Encipher(rec.pass).c_str());
    if (!insert) return FALSE;
    // The delete and insert run in one transaction, so the table always holds at most the one new
    // row. Any failed step rolls the whole change back.
    bool ok = db.Exec("begin immediate;") && db.Exec("delete from user_tab;") && db.Exec(insert) &&
              db.Exec("commit;");
    sqlite3_free(insert);
    if (!ok) db.Exec("rollback;");
    return ok;
}

// Save already replaces every stored row.
BOOL CUserAccountDb::Replace(const tagUserAccount& rec) { return Save(rec); }

void CUserAccountDb::Remove() {
    if (filePath_.empty()) return;
    DeleteFileA(filePath_.c_str());
    // The folder is only removed when it is empty after the file is gone; RemoveDirectoryA fails
    // on a folder that still has files.
    RemoveDirectoryA(folderPath_.c_str());
}
