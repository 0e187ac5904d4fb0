#include "user_account_db.h"

#include "account_name.h"
#include "cppsqlite3.h"
#include "file_utils.h"
#include "keyed_cipher.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "platform_settings.h"

namespace {

const char kCreateTable[] = "create table user_tab (account text,pass text);";
const char kSelectAll[] = "select * from user_tab;";
const char kInsert[] = "insert into user_tab values(?,?);";

// Opens the file, creating it when missing. As ever, a file that another
// connection holds locked fails at once: the log-in waits on no lock.
void Open(CppSQLite3DB* db, const std::string& path) {
    db->Open(path.c_str());
    db->SetBusyTimeout(0);
}

// Opens the file with the table in it, made when the query finds none.
// False when either fails.
bool OpenWithTable(CppSQLite3DB* db, const std::string& path) {
    try {
        Open(db, path);
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    try {
        db->ExecuteQuery(kSelectAll);
        return true;
    } catch (const CppSQLite3Exception&) {
    }
    try {
        db->ExecuteDml(kCreateTable);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

bool IsUpperHex(const std::string& text) {
    for (char c : text) {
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
        filePath_ = common::pathhelper::GetUserAccountDbPath(account);
    }
    EnsureFolderExists(common::pathhelper::GetUsersMainFolder());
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
    if (hex.size() % 16 != 0 || !IsUpperHex(hex)) return plain;
    DecipherUnderKey(hex, key_, &plain);
    return plain;
}

BOOL CUserAccountDb::Init() {
    if (filePath_.empty()) return FALSE;
    EnsureFolderExists(folderPath_);
    CppSQLite3DB db;
    return OpenWithTable(&db, filePath_);
}

void CUserAccountDb::Load(tagUserAccount& out, int& status) {
    if (!PathExists(filePath_)) {
        status = -1;  // never create a file just to find it empty
        return;
    }
    std::string account, pass;
    try {
        CppSQLite3DB db;
        Open(&db, filePath_);
        CppSQLite3Query row = db.ExecuteQuery(kSelectAll);
        if (row.IsEof() || row.GetFieldCount() < 2) {
            status = -1;
            return;
        }
        // Hex text as stored, no code-page conversion.
        account = row.GetStringField(0);
        pass = row.GetStringField(1);
    } catch (const CppSQLite3Exception&) {
        status = -1;
        return;
    }
    out.account = Decipher(account);
    out.pass = Decipher(pass);
}

BOOL CUserAccountDb::Save(const tagUserAccount& rec) {
    if (filePath_.empty()) return FALSE;
    EnsureFolderExists(folderPath_);
    CppSQLite3DB db;
    if (!OpenWithTable(&db, filePath_)) return FALSE;
    try {
        db.ExecuteDml("begin immediate;");
        db.ExecuteDml("delete from user_tab;");
        CppSQLite3Statement insert = db.CompileStatement(kInsert);
        insert.BindText(1, Encipher(rec.account).c_str());
        insert.BindText(2, Encipher(rec.pass).c_str());
        insert.ExecuteDml();
        insert.Finalize();
        db.ExecuteDml("commit;");
        return TRUE;
    } catch (const CppSQLite3Exception&) {
        try {
            db.ExecuteDml("rollback;");
        } catch (const CppSQLite3Exception&) {
        }
        return FALSE;
    }
}

BOOL CUserAccountDb::Replace(const tagUserAccount& rec) { return Save(rec); }

void CUserAccountDb::Remove() {
    if (filePath_.empty()) return;
    DeleteFileA(filePath_.c_str());
    RemoveDirectoryA(folderPath_.c_str());
}
