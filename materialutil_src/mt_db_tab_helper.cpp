/*
 * Keeps download records in one SQLite table, "Download", in the file at GetMtDatabasePath. Most
 * calls open a connection of their own, create the table if it is missing, run their statements
 * and close the connection when it goes out of scope. Wrapper exceptions are caught, written to
 * the debug output and turned into FALSE or 0. The columns are listed once in kColumnNames and
 * kColumnTypes, copied into columns_ by the constructor, and every column list, placeholder list
 * and bind position follows that order. Writes run inside TransactionGuard, and EnsureTable adds
 * the columns an older file lacks.
 */
#include "mt_db_tab_helper.h"

#include <cstdlib>
#include <cstring>

#include "cppsqlite3.h"
#include "file_utils.h"
#include "pathhelper.h"

namespace {

// The table name is spliced into the SQL text, not bound.
const char kTable[] = "Download";

// The table's columns in definition order; writes and reads name them, so a
// file whose columns another writer left in another order reads the same.
const char* const kColumnNames[] = {"Id", "Guid", "Status", "Name", "Type", "Url", "Date", "Score", "Filelist"};
// Parallel to kColumnNames, index for index. Because Id is the primary key, "replace into"
// overwrites the row with the same Id.
const char* const kColumnTypes[] = {"TEXT PRIMARY KEY", "TEXT", "integer", "TEXT", "TEXT",
                                    "TEXT",             "TEXT", "TEXT",    "TEXT"};
const size_t kColumnCount = sizeof kColumnNames / sizeof kColumnNames[0];

void ReportError(const CppSQLite3Exception& error) {
    OutputDebugStringA(error.ErrorMessage());
    OutputDebugStringA("\n");
}

// Rolls back a transaction that was not committed before the scope ends.
// A writer takes the write lock at once ("begin immediate"); a reader's
// transaction ("begin") holds one snapshot for all its statements.
class TransactionGuard {
public:
    // If the begin statement throws, the object is never constructed and its destructor does not
    // run, so no rollback is tried.
    explicit TransactionGuard(CppSQLite3DB& db, const char* begin = "begin immediate transaction;") : db_(db) {
        db_.ExecuteDml(begin);
    }
    // Rollback errors are swallowed because the destructor may run while an exception is already
    // unwinding; throwing then would end the program.
    ~TransactionGuard() {
        if (open_) {
            try {
                db_.ExecuteDml("rollback transaction;");
            } catch (...) {
            }
        }
    }
    void Commit() {
        db_.ExecuteDml("commit transaction;");
        // open_ is cleared only after a commit succeeds, so a failed commit is still rolled back.
        open_ = false;
    }

private:
    CppSQLite3DB& db_;
    bool open_ = true;
};

// atoi keeps the leading digits and gives 0 for text that does not start with a number: "12abc"
// gives 12.
int LeadingInteger(const std::string& text) { return std::atoi(text.c_str()); }

// Names match regardless of letter case, and a column not listed here is ignored.
void StoreColumn(CMtDlTabStruct& record, const char* column, const std::string& value) {
    if (_stricmp(column, "Id") == 0) record.SetId(value);
    else if (_stricmp(column, "Guid") == 0) record.SetGuid(value);
    else if (_stricmp(column, "Status") == 0) record.SetStatus(LeadingInteger(value));
    else if (_stricmp(column, "Type") == 0) record.SetType(value);
    else if (_stricmp(column, "Name") == 0) record.SetName(value);
    else if (_stricmp(column, "Url") == 0) record.SetUrl(value);
    else if (_stricmp(column, "Date") == 0) record.SetDate(value);
    else if (_stricmp(column, "Score") == 0) record.SetScore(value);
    else if (_stricmp(column, "Filelist") == 0) record.SetFilelist(value);
}

}  // namespace

CMtDbDlTabHelper::CMtDbDlTabHelper() { DefineColumns(); }

void CMtDbDlTabHelper::DefineColumns() {
    for (size_t i = 0; i < kColumnCount; ++i) columns_.AddField(CDbField(kColumnNames[i], kColumnTypes[i]));
}

// The folder is created first so that opening the database can create the file inside it.
std::string CMtDbDlTabHelper::GetDbPath() {
    EnsureFolderExists(GetMtMainFolder());
    return GetMtDatabasePath();
}

void CMtDbDlTabHelper::OpenDb(CppSQLite3DB& db) { db.Open(GetDbPath().c_str()); }

void CMtDbDlTabHelper::CreateTableIfMissing(CppSQLite3DB& db) {
    std::string sql = std::string("create table if not exists ") + kTable + "(" + BuildColumnDefs() + ")";
    db.ExecuteDml(sql.c_str());
}

// Example: "Id TEXT PRIMARY KEY,Guid TEXT,Status integer,..." in column order.
std::string CMtDbDlTabHelper::BuildColumnDefs() const {
    std::string defs;
    for (const CDbField& field : columns_.Fields()) {
        if (!defs.empty()) defs += ",";
        defs += field.GetName() + " " + field.GetType();
    }
    return defs;
}

std::string CMtDbDlTabHelper::BuildColumnList() const {
    std::string list;
    for (const CDbField& field : columns_.Fields()) {
        if (!list.empty()) list += ",";
        list += field.GetName();
    }
    return list;
}

// One '?' per column, separated by commas: three columns give "?,?,?".
std::string CMtDbDlTabHelper::BuildPlaceholders() const {
    std::string marks;
    for (size_t i = 0; i < columns_.GetCount(); ++i) marks += i ? ",?" : "?";
    return marks;
}

std::string CMtDbDlTabHelper::SelectAllSql() const {
    return "select " + BuildColumnList() + " from " + kTable;
}

// The name is bound, so it is matched exactly as text.
BOOL CMtDbDlTabHelper::TableExists(const std::string& table) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CppSQLite3Statement statement =
            db.CompileStatement("select count(*) from sqlite_master where type='table' and NAME=?");
        statement.BindText(1, table.c_str());
        CppSQLite3Query query = statement.ExecuteQuery();
        int count = query.IsEof() ? 0 : query.GetIntField(0);
        query.Finalize();
        statement.Finalize();
        return count >= 1;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

// Rows of table_info are appended to the caller's container, which is not cleared first. The name
// and type columns are found by their titles, not by position.
BOOL CMtDbDlTabHelper::ReadTableColumns(const std::string& table, CDbFieldContainer& columns) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        // PRAGMA takes no parameters; the callers pass the fixed table name.
        std::string sql = "PRAGMA table_info([" + table + "])";
        CppSQLite3Query query = db.ExecuteQuery(sql.c_str());
        int nameColumn = -1;
        int typeColumn = -1;
        for (int i = 0; i < query.GetFieldCount(); ++i) {
            if (_stricmp(query.GetFieldName(i), "name") == 0) nameColumn = i;
            if (_stricmp(query.GetFieldName(i), "type") == 0) typeColumn = i;
        }
        for (; !query.IsEof(); query.NextRow()) {
            std::string name;
            std::string type;
            if (nameColumn >= 0) query.GetFieldValue(nameColumn, name);
            if (typeColumn >= 0) query.GetFieldValue(typeColumn, type);
            columns.AddField(CDbField(name, type));
        }
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

// A missing table is simply created with every column. For an existing table only the column
// counts are compared, and equal counts end the call without checking names.
void CMtDbDlTabHelper::EnsureTable() {
    try {
        if (!TableExists(kTable)) {
            CppSQLite3DB db;
            OpenDb(db);
            CreateTableIfMissing(db);
            return;
        }
        CDbFieldContainer existing;
        if (!ReadTableColumns(kTable, existing)) return;
        if (existing.GetCount() == columns_.GetCount()) return;

        // The columns still needed are found by removing every column name the file already has.
        // Example: a file with seven columns that lacks Score and Filelist gets two alter table
        // statements.
        CDbFieldContainer missing = columns_;
        for (const CDbField& have : existing.Fields()) {
            for (size_t i = 0; i < missing.GetCount(); ++i) {
                if (missing.GetAt(i).GetName() == have.GetName()) {
                    missing.RemoveAt(i);
                    break;
                }
            }
        }
        CppSQLite3DB db;
        OpenDb(db);
        for (const CDbField& field : missing.Fields()) {
            std::string sql = std::string("alter table ") + kTable + " add " + field.GetName() + " " + field.GetType();
            db.ExecuteDml(sql.c_str());
        }
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
    }
}

// Positions 1 to 9 follow kColumnNames; Status is the only column bound as an integer.
void CMtDbDlTabHelper::BindRecord(CppSQLite3Statement& statement, const CMtDlTabStruct& record) const {
    statement.BindText(1, record.GetId().c_str());
    statement.BindText(2, record.GetGuid().c_str());
    statement.BindInt(3, record.GetStatus());
    statement.BindText(4, record.GetName().c_str());
    statement.BindText(5, record.GetType().c_str());
    statement.BindText(6, record.GetUrl().c_str());
    statement.BindText(7, record.GetDate().c_str());
    statement.BindText(8, record.GetScore().c_str());
    statement.BindText(9, record.GetFilelist().c_str());
}

// All records go into one transaction: if any statement fails, the guard rolls back and none of
// them are written. An empty array commits nothing and returns TRUE.
BOOL CMtDbDlTabHelper::WriteRecords(const CMtDlTabArray& records) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        TransactionGuard transaction(db);
        // The columns are named: an upgraded file may hold them in another order.
        std::string sql = std::string("replace into ") + kTable + "(" + BuildColumnList() + ") values(" +
                          BuildPlaceholders() + ")";
        // The statement is compiled once and reset after each record so it can be bound again.
        CppSQLite3Statement statement = db.CompileStatement(sql.c_str());
        for (const CMtDlTabStruct& record : records) {
            BindRecord(statement, record);
            statement.ExecuteDml();
            statement.Reset();
        }
        statement.Finalize();
        transaction.Commit();
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

BOOL CMtDbDlTabHelper::WriteRecord(CMtDlTabStruct record) { return WriteRecords(CMtDlTabArray(1, record)); }

// When a row with the record's Id exists, only the given column is changed, with its value bound
// by bindValue at ?1. Otherwise the whole record is inserted, so every column except Id and the
// one set is stored at the record's default. The column name is spliced into the SQL text.
BOOL CMtDbDlTabHelper::ExecUpdate(const CMtDlTabStruct& record, const char* column, const Binder& bindValue) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        // Count and write in one immediate transaction: two writers of the
        // same new id cannot both insert, and neither loses its column.
        TransactionGuard transaction(db);
        CppSQLite3Statement count =
            db.CompileStatement((std::string("select count(*) from ") + kTable + " where Id=?").c_str());
        count.BindText(1, record.GetId().c_str());
        CppSQLite3Query counted = count.ExecuteQuery();
        int rows = counted.IsEof() ? 0 : counted.GetIntField(0);
        counted.Finalize();
        count.Finalize();

        std::string sql;
        if (rows != 0) {
            // The numbered markers let bindValue always bind position 1, whatever column is set.
            sql = std::string("update ") + kTable + " set " + column + "=?1 where Id=?2";
            CppSQLite3Statement update = db.CompileStatement(sql.c_str());
            bindValue(update);
            update.BindText(2, record.GetId().c_str());
            update.ExecuteDml();
            update.Finalize();
        } else {
            sql = std::string("insert into ") + kTable + "(" + BuildColumnList() + ") values(" + BuildPlaceholders() +
                  ")";
            CppSQLite3Statement insert = db.CompileStatement(sql.c_str());
            BindRecord(insert, record);
            insert.ExecuteDml();
            insert.Finalize();
        }
        transaction.Commit();
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

// The member pointer puts the value into the record too, so an insert by ExecUpdate stores it
// alongside the Id.
BOOL CMtDbDlTabHelper::SetTextColumn(const std::string& id, const char* column, const std::string& value,
                                     void (CMtDlTabStruct::*setter)(const std::string&)) {
    CMtDlTabStruct record;
    record.SetId(id);
    (record.*setter)(value);
    // value is captured by reference; ExecUpdate uses the lambda before this call returns.
    return ExecUpdate(record, column, [&value](CppSQLite3Statement& s) { s.BindText(1, value.c_str()); });
}

BOOL CMtDbDlTabHelper::SetStatus(const std::string& id, int status) {
    CMtDlTabStruct record;
    record.SetId(id);
    record.SetStatus(status);
    return ExecUpdate(record, "Status", [status](CppSQLite3Statement& s) { s.BindInt(1, status); });
}

BOOL CMtDbDlTabHelper::SetType(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Type", value, &CMtDlTabStruct::SetType);
}
BOOL CMtDbDlTabHelper::SetGuid(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Guid", value, &CMtDlTabStruct::SetGuid);
}
BOOL CMtDbDlTabHelper::SetName(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Name", value, &CMtDlTabStruct::SetName);
}
BOOL CMtDbDlTabHelper::SetUrl(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Url", value, &CMtDlTabStruct::SetUrl);
}
BOOL CMtDbDlTabHelper::SetDate(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Date", value, &CMtDlTabStruct::SetDate);
}
BOOL CMtDbDlTabHelper::SetScore(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Score", value, &CMtDlTabStruct::SetScore);
}
BOOL CMtDbDlTabHelper::SetFilelist(const std::string& id, const std::string& value) {
    return SetTextColumn(id, "Filelist", value, &CMtDlTabStruct::SetFilelist);
}
// Sets the file list and marks the row kMtStatusInstalled. With fromStatus of 0 or more, the row
// changes only if its current status equals fromStatus; -1 drops that condition. TRUE only when a
// row changed, so an unknown id gives FALSE and no row is inserted.
BOOL CMtDbDlTabHelper::SetInstalled(const std::string& id, const std::string& fileList, int fromStatus) {
    std::string sql = std::string("update ") + kTable + " set Filelist=?1, Status=?2 where Id=?3";
    if (fromStatus >= 0) sql += " and Status=?4";
    int changed = 0;
    return ExecDml(sql, [&](CppSQLite3Statement& s) {
               s.BindText(1, fileList.c_str());
               s.BindInt(2, kMtStatusInstalled);
               s.BindText(3, id.c_str());
               if (fromStatus >= 0) s.BindInt(4, fromStatus);
           }, &changed) && changed > 0;
}

// A compare-and-set: only a row whose status is still fromStatus changes, and TRUE means one did.
BOOL CMtDbDlTabHelper::ChangeStatus(const std::string& id, int fromStatus, int toStatus) {
    const std::string sql = std::string("update ") + kTable + " set Status=?1 where Id=?2 and Status=?3";
    int changed = 0;
    return ExecDml(sql, [&](CppSQLite3Statement& s) {
               s.BindInt(1, toStatus);
               s.BindText(2, id.c_str());
               s.BindInt(3, fromStatus);
           }, &changed) && changed > 0;
}

// These two write nothing and always report success.
BOOL CMtDbDlTabHelper::SetMtName(const std::string&, const std::string&) { return TRUE; }
BOOL CMtDbDlTabHelper::SetThumb(const std::string&, const std::string&) { return TRUE; }

// Each value is stored by its column's name, so the column order of a query does not matter. Rows
// are appended to records.
void CMtDbDlTabHelper::ReadRows(CppSQLite3Query& query, CMtDlTabArray& records) {
    const int columnCount = query.GetFieldCount();
    std::vector<std::string> names;
    for (int i = 0; i < columnCount; ++i) names.push_back(query.GetFieldName(i));
    for (; !query.IsEof(); query.NextRow()) {
        CMtDlTabStruct record;
        for (int i = 0; i < columnCount; ++i) {
            std::string value;
            query.GetFieldValue(i, value);
            StoreColumn(record, names[static_cast<size_t>(i)].c_str(), value);
        }
        records.push_back(record);
    }
}

// bind may be empty for SQL without parameters. Rows already read before an error stay in records
// while the call returns FALSE.
BOOL CMtDbDlTabHelper::QueryRecords(CMtDlTabArray& records, const std::string& sql, const Binder& bind) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        CppSQLite3Statement statement = db.CompileStatement(sql.c_str());
        if (bind) bind(statement);
        CppSQLite3Query query = statement.ExecuteQuery();
        ReadRows(query, records);
        query.Finalize();
        statement.Finalize();
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

BOOL CMtDbDlTabHelper::SelectAll(CMtDlTabArray& records) { return QueryRecords(records, SelectAllSql(), nullptr); }

BOOL CMtDbDlTabHelper::SelectAllByDate(CMtDlTabArray& records, BOOL descending) {
    return QueryRecords(records, SelectAllSql() + (descending ? " order by Date desc" : " order by Date asc"), nullptr);
}

BOOL CMtDbDlTabHelper::SelectAllByName(CMtDlTabArray& records, BOOL descending) {
    return QueryRecords(records, SelectAllSql() + (descending ? " order by Name desc" : " order by Name asc"), nullptr);
}

// A prefix match as a bound comparison: LIKE would read "_" and "%" in the
// value as wildcards.
BOOL CMtDbDlTabHelper::SelectByType(CMtDlTabArray& records, int typeCode) {
    // A prefix match on the decimal type code: 3 matches Type "3", "31" and "305".
    std::string prefix = std::to_string(typeCode);
    return QueryRecords(records, SelectAllSql() + " where substr(Type,1,length(?1))=?1",
                        [&prefix](CppSQLite3Statement& s) { s.BindText(1, prefix.c_str()); });
}

BOOL CMtDbDlTabHelper::SelectByTypeAndStatus(CMtDlTabArray& records, int typeCode, int status) {
    std::string prefix = std::to_string(typeCode);
    return QueryRecords(records, SelectAllSql() + " where substr(Type,1,length(?1))=?1 and Status=?2",
                        [&prefix, status](CppSQLite3Statement& s) {
                            s.BindText(1, prefix.c_str());
                            s.BindInt(2, status);
                        });
}

// Matches every Id that starts with idPrefix; an empty prefix matches all rows.
BOOL CMtDbDlTabHelper::SelectById(CMtDlTabArray& records, const std::string& idPrefix) {
    return QueryRecords(records, SelectAllSql() + " where substr(Id,1,length(?1))=?1",
                        [&idPrefix](CppSQLite3Statement& s) { s.BindText(1, idPrefix.c_str()); });
}

// The parameter is not used: the SQL is always an exact match on Id, bound at ?1.
std::string CMtDbDlTabHelper::SelectWithParam(const CMtDbDlSelectParam&) const {
    return SelectAllSql() + " where Id=?1";
}

BOOL CMtDbDlTabHelper::QueryExactId(CMtDlTabArray& records, const std::string& id) {
    return QueryRecords(records, SelectWithParam(CMtDbDlSelectParam(id)),
                        [&id](CppSQLite3Statement& s) { s.BindText(1, id.c_str()); });
}

// FALSE covers both a failed read and an absent row; failed, when given, tells the two apart. Only
// the first row found is copied.
BOOL CMtDbDlTabHelper::SelectOneById(const std::string& id, CMtDlTabStruct* row, bool* failed) {
    CMtDlTabArray found;
    const BOOL read = QueryExactId(found, id);
    if (failed) *failed = !read;
    if (!read || found.empty()) return FALSE;
    if (row) *row = found.front();
    return TRUE;
}

// Each record is replaced by the stored row with its Id. A record with no stored row keeps its
// fields but is marked kMtStatusNotInstalled, and one with several rows is left as it was. An
// empty list returns TRUE without opening the file.
BOOL CMtDbDlTabHelper::RefreshRecords(CMtDlTabArray& records) {
    if (records.empty()) return TRUE;
    try {
        // The whole batch in one pass: one connection, one read transaction
        // and one statement reset between the ids. A store page lists
        // thousands of ids, and a connection of its own per id costs
        // milliseconds each.
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        TransactionGuard snapshot(db, "begin transaction;");
        CppSQLite3Statement select = db.CompileStatement(SelectWithParam(CMtDbDlSelectParam()).c_str());
        for (CMtDlTabStruct& record : records) {
            select.BindText(1, record.GetId().c_str());
            CMtDlTabArray found;
            CppSQLite3Query query = select.ExecuteQuery();
            ReadRows(query, found);
            query.Finalize();
            select.Reset();
            if (found.size() == 1) record = found[0];
            else if (found.empty()) record.SetStatus(kMtStatusNotInstalled);
        }
        select.Finalize();
        // The read transaction changed nothing; committing only ends it.
        snapshot.Commit();
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        // The records from the one that failed on keep what they held.
        ReportError(error);
        return FALSE;
    }
}

// An error also returns 0, so it reads the same as no rows with that status.
int CMtDbDlTabHelper::CountByStatus(int status) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        CppSQLite3Statement statement =
            db.CompileStatement((std::string("select count(*) from ") + kTable + " where Status=?").c_str());
        statement.BindInt(1, static_cast<unsigned char>(status));
        CppSQLite3Query query = statement.ExecuteQuery();
        int count = query.IsEof() ? 0 : query.GetIntField(0);
        query.Finalize();
        statement.Finalize();
        return count;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return 0;
    }
}

// Runs one statement without a transaction of its own; changed receives the row count ExecuteDml
// returns.
BOOL CMtDbDlTabHelper::ExecDml(const std::string& sql, const Binder& bind, int* changed) {
    try {
        CppSQLite3DB db;
        OpenDb(db);
        CreateTableIfMissing(db);
        CppSQLite3Statement statement = db.CompileStatement(sql.c_str());
        if (bind) bind(statement);
        const int rows = statement.ExecuteDml();
        if (changed) *changed = rows;
        statement.Finalize();
        return TRUE;
    } catch (const CppSQLite3Exception& error) {
        ReportError(error);
        return FALSE;
    }
}

// Returns TRUE even when no row has that Id.
BOOL CMtDbDlTabHelper::DeleteById(const std::string& id) {
    return ExecDml(std::string("delete from ") + kTable + " where Id=?1",
                   [&id](CppSQLite3Statement& s) { s.BindText(1, id.c_str()); });
}

// Each id uses a connection of its own; a failure does not stop the loop, but the result is FALSE
// if any deletion failed.
BOOL CMtDbDlTabHelper::DeleteRecords(const CMtDlTabArray& records) {
    BOOL allDeleted = TRUE;
    for (const CMtDlTabStruct& record : records) {
        if (!DeleteById(record.GetId())) allDeleted = FALSE;
    }
    return allDeleted;
}
