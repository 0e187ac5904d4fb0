// The SQLite object wrapper; see cppsqlite3.h for where texts are converted.
#include "cppsqlite3.h"

#include <sqlite3.h>

#include <cstring>

#include "text_encoding.h"

namespace {

// The busy wait in milliseconds (60 s) that Open applies to each handle it opens.
const int kDefaultBusyTimeoutMs = 60000;

// Errors from the wrapper's own checks carry CPPSQLITE_ERROR, which ErrorCodeAsString names apart
// from SQLite's codes.
[[noreturn]] void ThrowWrapperError(const char* detail) { throw CppSQLite3Exception(CPPSQLITE_ERROR, detail); }

// With no handle the message is empty.
[[noreturn]] void ThrowSqliteError(int code, sqlite3* db) {
    throw CppSQLite3Exception(code, db ? sqlite3_errmsg(db) : "");
}

// Destructors and assignments never raise.
template <typename T>
void FinalizeQuietly(T& object) {
    // Finalize raises on a failed finalize or reset; destructors and assignments drop that error.
    try {
        object.Finalize();
    } catch (...) {
    }
}

}  // namespace

// ---------------------------------------------------------------- exception

CppSQLite3Exception::CppSQLite3Exception(int errorCode, const char* detail)
    : errorCode_(errorCode),
      message_(sqlite3_mprintf("%s[%d]: %s", ErrorCodeAsString(errorCode), errorCode, detail ? detail : "")) {}

// Each exception holds its own message buffer from sqlite3_mprintf and frees it with sqlite3_free,
// so a copy takes a fresh one.
CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other)
    : errorCode_(other.errorCode_), message_(sqlite3_mprintf("%s", other.ErrorMessage())) {}

CppSQLite3Exception& CppSQLite3Exception::operator=(const CppSQLite3Exception& other) {
    if (this != &other) {
        char* copy = sqlite3_mprintf("%s", other.ErrorMessage());
        sqlite3_free(message_);
        message_ = copy;
        errorCode_ = other.errorCode_;
    }
    return *this;
}

CppSQLite3Exception::~CppSQLite3Exception() { sqlite3_free(message_); }

const char* CppSQLite3Exception::ErrorCodeAsString(int errorCode) {
    // SQLite's primary result codes in order; an extended code (a primary
    // code with more detail in its upper bits) reads as its primary code.
    static const char* const kNames[] = {
        "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT",  "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",    "SQLITE_NOTADB",   "SQLITE_NOTICE",   "SQLITE_WARNING"};
    const int kNameCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
    // Checked before the range tests below.
    if (errorCode == CPPSQLITE_ERROR) return "CPPSQLITE_ERROR";
    if (errorCode < 0) return "UNKNOWN_ERROR";
    // An extended code reads as its low byte: 266 & 0xff is 10, "SQLITE_IOERR".
    const int primary = errorCode & 0xff;
    // SQLITE_ROW (100) and SQLITE_DONE (101) lie past the end of the table, so they are named
    // separately.
    if (primary == SQLITE_ROW) return "SQLITE_ROW";
    if (primary == SQLITE_DONE) return "SQLITE_DONE";
    // No extended code has SQLITE_OK as its primary code.
    if (primary < kNameCount && (primary != SQLITE_OK || errorCode == SQLITE_OK)) return kNames[primary];
    return "UNKNOWN_ERROR";
}

// ---------------------------------------------------------------- query

CppSQLite3Query::CppSQLite3Query()
    : db_(nullptr), statement_(nullptr), eof_(true), columnCount_(0), ownsStatement_(false) {}

// The column count is read once here; CheckColumn tests indexes against it.
CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement)
    : db_(db),
      statement_(statement),
      eof_(eof),
      columnCount_(sqlite3_column_count(statement)),
      ownsStatement_(ownsStatement) {}

// Copying moves the statement: the source's pointer is cleared, so only one object finalizes or
// resets it, and the source raises "Null Virtual Machine pointer" when used afterwards.
CppSQLite3Query::CppSQLite3Query(const CppSQLite3Query& other)
    : db_(other.db_),
      statement_(other.statement_),
      eof_(other.eof_),
      columnCount_(other.columnCount_),
      ownsStatement_(other.ownsStatement_) {
    other.statement_ = nullptr;
}

CppSQLite3Query& CppSQLite3Query::operator=(const CppSQLite3Query& other) {
    if (this == &other) return *this;
    // This object's own statement is released first, with any error dropped.
    FinalizeQuietly(*this);
    db_ = other.db_;
    statement_ = other.statement_;
    eof_ = other.eof_;
    columnCount_ = other.columnCount_;
    ownsStatement_ = other.ownsStatement_;
    other.statement_ = nullptr;
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() { FinalizeQuietly(*this); }

void CppSQLite3Query::CheckStatement() const {
    if (!statement_) ThrowWrapperError("Null Virtual Machine pointer");
}

void CppSQLite3Query::CheckColumn(int column) {
    CheckStatement();
    // Valid indexes run from 0 to columnCount_ - 1; a statement with no columns rejects every
    // index.
    if (column < 0 || column > columnCount_ - 1) ThrowWrapperError("Invalid field index requested");
}

int CppSQLite3Query::GetFieldCount() {
    CheckStatement();
    return columnCount_;
}

// Returns the first column whose name matches exactly, case included; a null name or no match
// raises.
int CppSQLite3Query::GetFieldIndex(const char* name) {
    CheckStatement();
    if (name) {
        for (int column = 0; column < columnCount_; ++column) {
            const char* columnName = sqlite3_column_name(statement_, column);
            if (columnName && std::strcmp(name, columnName) == 0) return column;
        }
    }
    ThrowWrapperError("Invalid field name requested");
}

const char* CppSQLite3Query::GetFieldName(int column) {
    CheckColumn(column);
    return sqlite3_column_name(statement_, column);
}

const char* CppSQLite3Query::GetFieldDeclType(int column) {
    CheckColumn(column);
    return sqlite3_column_decltype(statement_, column);
}

int CppSQLite3Query::GetFieldDataType(int column) {
    CheckColumn(column);
    return sqlite3_column_type(statement_, column);
}

void CppSQLite3Query::GetFieldValue(int column, std::string& value) {
    CheckColumn(column);
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // SQLite returns UTF-8 text, converted here to ANSI; a NULL column gives an empty string.
    value = text ? Utf8ToAnsi(reinterpret_cast<const char*>(text)) : std::string();
}

void CppSQLite3Query::GetFieldValue(const char* name, std::string& value) { GetFieldValue(GetFieldIndex(name), value); }

int CppSQLite3Query::GetIntField(int column, int nullValue) {
    // A NULL column returns nullValue; any other type is converted by SQLite.
    if (GetFieldDataType(column) == SQLITE_NULL) return nullValue;
    return sqlite3_column_int(statement_, column);
}

int CppSQLite3Query::GetIntField(const char* name, int nullValue) { return GetIntField(GetFieldIndex(name), nullValue); }

long long CppSQLite3Query::GetInt64Field(int column, long long nullValue) {
    if (GetFieldDataType(column) == SQLITE_NULL) return nullValue;
    return sqlite3_column_int64(statement_, column);
}

long long CppSQLite3Query::GetInt64Field(const char* name, long long nullValue) {
    return GetInt64Field(GetFieldIndex(name), nullValue);
}

double CppSQLite3Query::GetFloatField(int column, double nullValue) {
    if (GetFieldDataType(column) == SQLITE_NULL) return nullValue;
    return sqlite3_column_double(statement_, column);
}

double CppSQLite3Query::GetFloatField(const char* name, double nullValue) {
    return GetFloatField(GetFieldIndex(name), nullValue);
}

const char* CppSQLite3Query::GetStringField(int column, const char* nullValue) {
    if (GetFieldDataType(column) == SQLITE_NULL) return nullValue;
    // This pointer is SQLite's UTF-8 text, not converted to ANSI as GetFieldValue converts it, and
    // stays valid only until the statement steps, resets or is finalized.
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

const char* CppSQLite3Query::GetStringField(const char* name, const char* nullValue) {
    return GetStringField(GetFieldIndex(name), nullValue);
}

const unsigned char* CppSQLite3Query::GetBlobField(int column, int& length) {
    CheckColumn(column);
    const unsigned char* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    // The size is read after the pointer, the order SQLite needs for the two to agree.
    length = sqlite3_column_bytes(statement_, column);
    return bytes;
}

const unsigned char* CppSQLite3Query::GetBlobField(const char* name, int& length) {
    return GetBlobField(GetFieldIndex(name), length);
}

bool CppSQLite3Query::IsFieldNull(int column) { return GetFieldDataType(column) == SQLITE_NULL; }

bool CppSQLite3Query::IsFieldNull(const char* name) { return IsFieldNull(GetFieldIndex(name)); }

bool CppSQLite3Query::IsEof() {
    CheckStatement();
    // eof_ comes from the first step taken when the query was made, and later from NextRow.
    return eof_;
}

void CppSQLite3Query::NextRow() {
    CheckStatement();
    int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE) {
        // On SQLITE_DONE the statement is kept, so Finalize still releases it.
        eof_ = true;
    } else if (result != SQLITE_ROW) {
        // A statement lent by a CppSQLite3Statement stays its owner's to
        // finalize: finalizing it here would free it under the owner.
        sqlite3_stmt* statement = statement_;
        statement_ = nullptr;
        eof_ = true;
        if (ownsStatement_) sqlite3_finalize(statement);
        else sqlite3_reset(statement);
        ThrowSqliteError(result, db_);
    }
}

void CppSQLite3Query::Finalize() {
    if (!statement_) return;
    sqlite3_stmt* statement = statement_;
    // The pointer is cleared before the call, so an error raised here leaves nothing to release
    // twice.
    statement_ = nullptr;
    // A lent statement is only reset, so its CppSQLite3Statement can bind and run it again.
    int result = ownsStatement_ ? sqlite3_finalize(statement) : sqlite3_reset(statement);
    if (result != SQLITE_OK) ThrowSqliteError(result, db_);
}

// ---------------------------------------------------------------- table

CppSQLite3Table::CppSQLite3Table() : columns_(0), rows_(0), currentRow_(0), results_(nullptr) {}

// results holds a header row of column names followed by rows times columns values, freed with
// sqlite3_free_table.
CppSQLite3Table::CppSQLite3Table(char** results, int rows, int columns)
    : columns_(columns), rows_(rows), currentRow_(0), results_(results) {}

// Copying moves the result array, as with queries.
CppSQLite3Table::CppSQLite3Table(const CppSQLite3Table& other)
    : columns_(other.columns_), rows_(other.rows_), currentRow_(other.currentRow_), results_(other.results_) {
    other.results_ = nullptr;
}

CppSQLite3Table& CppSQLite3Table::operator=(const CppSQLite3Table& other) {
    if (this == &other) return *this;
    Finalize();
    columns_ = other.columns_;
    rows_ = other.rows_;
    currentRow_ = other.currentRow_;
    results_ = other.results_;
    other.results_ = nullptr;
    return *this;
}

CppSQLite3Table::~CppSQLite3Table() { Finalize(); }

void CppSQLite3Table::Finalize() {
    if (results_) sqlite3_free_table(results_);
    results_ = nullptr;
}

void CppSQLite3Table::CheckResults() const {
    if (!results_) ThrowWrapperError("Null Results pointer");
}

void CppSQLite3Table::CheckColumn(int column) {
    CheckResults();
    if (column < 0 || column > columns_ - 1) ThrowWrapperError("Invalid field index requested");
}

int CppSQLite3Table::ColumnIndex(const char* name) {
    CheckResults();
    if (name) {
        for (int column = 0; column < columns_; ++column) {
            if (results_[column] && std::strcmp(name, results_[column]) == 0) return column;
        }
    }
    ThrowWrapperError("Invalid field name requested");
}

int CppSQLite3Table::GetFieldCount() {
    CheckResults();
    return columns_;
}

int CppSQLite3Table::GetRowCount() {
    CheckResults();
    return rows_;
}

const char* CppSQLite3Table::GetFieldValue(int column) {
    // With 3 columns, column 1 of row 0 is results_[4].
    CheckColumn(column);
    // The column names come first, then the rows.
    return results_[(currentRow_ + 1) * columns_ + column];
}

const char* CppSQLite3Table::GetFieldValue(const char* name) { return GetFieldValue(ColumnIndex(name)); }

int CppSQLite3Table::GetIntField(int column, int nullValue) {
    const char* value = GetFieldValue(column);
    // A NULL value gives nullValue; text that is not a number gives 0.
    return value ? std::atoi(value) : nullValue;
}

int CppSQLite3Table::GetIntField(const char* name, int nullValue) { return GetIntField(ColumnIndex(name), nullValue); }

double CppSQLite3Table::GetFloatField(int column, double nullValue) {
    const char* value = GetFieldValue(column);
    return value ? std::atof(value) : nullValue;
}

double CppSQLite3Table::GetFloatField(const char* name, double nullValue) {
    return GetFloatField(ColumnIndex(name), nullValue);
}

const char* CppSQLite3Table::GetStringField(int column, const char* nullValue) {
    const char* value = GetFieldValue(column);
    return value ? value : nullValue;
}

const char* CppSQLite3Table::GetStringField(const char* name, const char* nullValue) {
    return GetStringField(ColumnIndex(name), nullValue);
}

bool CppSQLite3Table::IsFieldNull(int column) { return GetFieldValue(column) == nullptr; }

bool CppSQLite3Table::IsFieldNull(const char* name) { return IsFieldNull(ColumnIndex(name)); }

const char* CppSQLite3Table::GetFieldName(int column) {
    CheckColumn(column);
    return results_[column];
}

void CppSQLite3Table::SetRow(int row) {
    CheckResults();
    // Valid rows run from 0 to rows_ - 1; a table with no rows rejects every row.
    if (row < 0 || row > rows_ - 1) ThrowWrapperError("Invalid row index requested");
    currentRow_ = row;
}

// ---------------------------------------------------------------- statement

CppSQLite3Statement::CppSQLite3Statement() : db_(nullptr), statement_(nullptr) {}

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

// Copying moves the statement, as with queries.
CppSQLite3Statement::CppSQLite3Statement(const CppSQLite3Statement& other)
    : db_(other.db_), statement_(other.statement_) {
    other.statement_ = nullptr;
}

CppSQLite3Statement& CppSQLite3Statement::operator=(const CppSQLite3Statement& other) {
    if (this == &other) return *this;
    FinalizeQuietly(*this);
    db_ = other.db_;
    statement_ = other.statement_;
    other.statement_ = nullptr;
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement() { FinalizeQuietly(*this); }

void CppSQLite3Statement::CheckDb() const {
    if (!db_) ThrowWrapperError("Database not open");
}

void CppSQLite3Statement::CheckStatement() const {
    if (!statement_) ThrowWrapperError("Null Virtual Machine pointer");
}

int CppSQLite3Statement::ExecuteDml() {
    CheckDb();
    CheckStatement();
    int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE) {
        // The change count is read before the reset, and the reset lets the statement run again.
        int changes = sqlite3_changes(db_);
        result = sqlite3_reset(statement_);
        if (result != SQLITE_OK) ThrowSqliteError(result, db_);
        return changes;
    }
    // Any other step result resets the statement and raises with the code the reset returns.
    result = sqlite3_reset(statement_);
    ThrowSqliteError(result, db_);
}

CppSQLite3Query CppSQLite3Statement::ExecuteQuery() {
    CheckDb();
    CheckStatement();
    int result = sqlite3_step(statement_);
    // The query borrows the statement (ownsStatement false), so its Finalize only resets it and
    // this object stays the owner.
    if (result == SQLITE_DONE) return CppSQLite3Query(db_, statement_, true, false);
    if (result == SQLITE_ROW) return CppSQLite3Query(db_, statement_, false, false);
    result = sqlite3_reset(statement_);
    ThrowSqliteError(result, db_);
}

void CppSQLite3Statement::BindText(int param, const char* value) {
    CheckStatement();
    // The value is converted from ANSI to UTF-8, and SQLITE_TRANSIENT has SQLite copy it because
    // utf8 ends with this call; a null value binds empty text, not SQL NULL.
    std::string utf8 = AnsiToUtf8(value ? value : "");
    int result = sqlite3_bind_text(statement_, param, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (result != SQLITE_OK) throw CppSQLite3Exception(result, "Error binding string param");
}

void CppSQLite3Statement::BindInt(int param, int value) {
    CheckStatement();
    int result = sqlite3_bind_int(statement_, param, value);
    if (result != SQLITE_OK) throw CppSQLite3Exception(result, "Error binding int param");
}

void CppSQLite3Statement::BindDouble(int param, double value) {
    CheckStatement();
    int result = sqlite3_bind_double(statement_, param, value);
    if (result != SQLITE_OK) throw CppSQLite3Exception(result, "Error binding double param");
}

void CppSQLite3Statement::BindBlob(int param, const unsigned char* value, int length) {
    CheckStatement();
    int result = sqlite3_bind_blob(statement_, param, value, length, SQLITE_TRANSIENT);
    if (result != SQLITE_OK) throw CppSQLite3Exception(result, "Error binding blob param");
}

void CppSQLite3Statement::BindNull(int param) {
    CheckStatement();
    int result = sqlite3_bind_null(statement_, param);
    if (result != SQLITE_OK) throw CppSQLite3Exception(result, "Error binding NULL param");
}

int CppSQLite3Statement::ParameterIndex(const char* name) {
    CheckStatement();
    // The name must carry its prefix as written in the SQL, such as ":id"; index 0 means no such
    // parameter.
    int index = name ? sqlite3_bind_parameter_index(statement_, name) : 0;
    if (index == 0) {
        char* detail = sqlite3_mprintf("Parameter '%s' is not valid for this statement", name ? name : "");
        CppSQLite3Exception error(CPPSQLITE_ERROR, detail);
        // The exception has already copied the detail into its own buffer.
        sqlite3_free(detail);
        throw error;
    }
    return index;
}

void CppSQLite3Statement::BindText(const char* name, const char* value) { BindText(ParameterIndex(name), value); }
void CppSQLite3Statement::BindInt(const char* name, int value) { BindInt(ParameterIndex(name), value); }
void CppSQLite3Statement::BindDouble(const char* name, double value) { BindDouble(ParameterIndex(name), value); }
void CppSQLite3Statement::BindBlob(const char* name, const unsigned char* value, int length) {
    BindBlob(ParameterIndex(name), value, length);
}
void CppSQLite3Statement::BindNull(const char* name) { BindNull(ParameterIndex(name)); }

void CppSQLite3Statement::Reset() {
    CheckStatement();
    int result = sqlite3_reset(statement_);
    if (result != SQLITE_OK) ThrowSqliteError(result, db_);
}

void CppSQLite3Statement::Finalize() {
    if (!statement_) return;
    sqlite3_stmt* statement = statement_;
    statement_ = nullptr;
    int result = sqlite3_finalize(statement);
    if (result != SQLITE_OK) ThrowSqliteError(result, db_);
}

// ---------------------------------------------------------------- database

CppSQLite3DB::CppSQLite3DB() : db_(nullptr), busyTimeoutMs_(kDefaultBusyTimeoutMs) {}

CppSQLite3DB::~CppSQLite3DB() {
    try {
        Close();
    } catch (...) {
    }
}

void CppSQLite3DB::CheckDb() const {
    if (!db_) ThrowWrapperError("Database not open");
}

void CppSQLite3DB::Open(const char* file) {
    // SQLite takes file names in UTF-8; the program's paths are ANSI, and a
    // data root below a Chinese user name is not ASCII.
    std::string utf8Path = AnsiToUtf8(file ? file : "");
    int result = sqlite3_open(utf8Path.c_str(), &db_);
    if (result != SQLITE_OK) {
        // The exception is built before the close so the message is read while the handle lives;
        // sqlite3_open can return a handle even on failure, and it is closed here.
        CppSQLite3Exception error(result, db_ ? sqlite3_errmsg(db_) : "");
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    // Each open applies the stored timeout: 60 s unless SetBusyTimeout changed it while an earlier
    // handle was open.
    SetBusyTimeout(busyTimeoutMs_);
}

void CppSQLite3DB::Close() {
    if (!db_) return;
    // db_ is kept when the close fails, so a later Close can try again.
    if (sqlite3_close(db_) != SQLITE_OK) ThrowWrapperError("Unable to close database");
    db_ = nullptr;
}

bool CppSQLite3DB::TableExists(const char* table) {
    // The name is placed inside the quotes as given; a count above 0 means a table of that name
    // exists.
    char* sql = sqlite3_mprintf("select count(*) from sqlite_master where type='table' and name='%s'", table);
    try {
        int count = ExecuteScalar(sql);
        sqlite3_free(sql);
        return count > 0;
    } catch (...) {
        // The formatted SQL is freed on both paths.
        sqlite3_free(sql);
        throw;
    }
}

int CppSQLite3DB::ExecuteDml(const char* sql) {
    CheckDb();
    char* error = nullptr;
    // sqlite3_exec can run several statements; the change count returned is that of the last one,
    // and the SQL is passed without the ANSI to UTF-8 conversion that ExecuteQuery does.
    int result = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        CppSQLite3Exception exception(result, error);
        sqlite3_free(error);
        throw exception;
    }
    return sqlite3_changes(db_);
}

sqlite3_stmt* CppSQLite3DB::Compile(const char* sqlUtf8) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db_, sqlUtf8, -1, &statement, nullptr);
    if (result != SQLITE_OK) ThrowSqliteError(result, db_);
    // SQL that is empty or only comments compiles with SQLITE_OK and no statement, so it is raised
    // here.
    if (!statement) ThrowWrapperError("Null Virtual Machine pointer");  // SQL held no statement
    return statement;
}

CppSQLite3Query CppSQLite3DB::ExecuteQuery(const char* sql) {
    CheckDb();
    std::string utf8 = AnsiToUtf8(sql ? sql : "");
    sqlite3_stmt* statement = Compile(utf8.c_str());
    int result = sqlite3_step(statement);
    if (result == SQLITE_DONE) return CppSQLite3Query(db_, statement, true);
    if (result == SQLITE_ROW) return CppSQLite3Query(db_, statement, false);
    // No query took the statement, so it is finalized here before raising.
    sqlite3_finalize(statement);
    ThrowSqliteError(result, db_);
}

int CppSQLite3DB::ExecuteScalar(const char* sql, int nullValue) {
    CppSQLite3Query query = ExecuteQuery(sql);
    // Reads the first column of the first row; no row or no column raises, and NULL gives
    // nullValue.
    if (query.IsEof() || query.GetFieldCount() < 1) ThrowWrapperError("Invalid scalar query");
    return query.GetIntField(0, nullValue);
}

CppSQLite3Table CppSQLite3DB::GetTable(const char* sql) {
    CheckDb();
    char** results = nullptr;
    int rows = 0;
    int columns = 0;
    char* error = nullptr;
    // The table's strings are SQLite's UTF-8 text, unconverted, and the SQL goes in as given.
    int result = sqlite3_get_table(db_, sql, &results, &rows, &columns, &error);
    if (result != SQLITE_OK) {
        CppSQLite3Exception exception(result, error);
        sqlite3_free(error);
        throw exception;
    }
    return CppSQLite3Table(results, rows, columns);
}

CppSQLite3Statement CppSQLite3DB::CompileStatement(const char* sql) {
    CheckDb();
    // The statement object owns the compiled statement and finalizes it.
    return CppSQLite3Statement(db_, Compile(sql));
}

long long CppSQLite3DB::LastRowId() {
    CheckDb();
    return sqlite3_last_insert_rowid(db_);
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds) {
    CheckDb();
    busyTimeoutMs_ = milliseconds;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

bool CppSQLite3DB::IsAutoCommit() {
    CheckDb();
    return sqlite3_get_autocommit(db_) != 0;
}
