// Thin object wrapper over SQLite 3. Texts cross between the program's ANSI
// code page and SQLite's UTF-8 at fixed places only:
//   CppSQLite3DB::ExecuteQuery / ExecuteScalar   SQL converted ANSI -> UTF-8
//   CppSQLite3Statement::BindText                value converted ANSI -> UTF-8
//   CppSQLite3Query::GetFieldValue               result converted UTF-8 -> ANSI
// Everything else (ExecuteDml, CompileStatement, GetTable, GetStringField,
// table reads) hands SQLite's bytes through unconverted.
// The file name of Open is converted from ANSI to UTF-8 as well, so that
// paths with Chinese folder names open the file they name.
// Every error is thrown as CppSQLite3Exception by value.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Errors of the wrapper itself.
const int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    // The message is "<code name>[<code>]: <detail>".
    CppSQLite3Exception(int errorCode, const char* detail);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
    virtual ~CppSQLite3Exception();

    int ErrorCode() const { return errorCode_; }
    const char* ErrorMessage() const { return message_ ? message_ : ""; }

    static const char* ErrorCodeAsString(int errorCode);

private:
    int errorCode_;
    char* message_;  // allocated by SQLite's formatter
};

class CppSQLite3Query {
public:
    CppSQLite3Query();
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement = true);
    // Copying moves the statement: the source is left without one.
    CppSQLite3Query(const CppSQLite3Query& other);
    CppSQLite3Query& operator=(const CppSQLite3Query& other);
    virtual ~CppSQLite3Query();

    int GetFieldCount();
    int GetFieldIndex(const char* name);
    const char* GetFieldName(int column);
    const char* GetFieldDeclType(int column);
    int GetFieldDataType(int column);

    // The column's text in the ANSI code page: the program's way of reading.
    void GetFieldValue(int column, std::string& value);
    void GetFieldValue(const char* name, std::string& value);

    int GetIntField(int column, int nullValue = 0);
    int GetIntField(const char* name, int nullValue = 0);
    long long GetInt64Field(int column, long long nullValue = 0);
    long long GetInt64Field(const char* name, long long nullValue = 0);
    double GetFloatField(int column, double nullValue = 0.0);
    double GetFloatField(const char* name, double nullValue = 0.0);
    // SQLite's UTF-8 text, unconverted.
    const char* GetStringField(int column, const char* nullValue = "");
    const char* GetStringField(const char* name, const char* nullValue = "");
    const unsigned char* GetBlobField(int column, int& length);
    const unsigned char* GetBlobField(const char* name, int& length);
    bool IsFieldNull(int column);
    bool IsFieldNull(const char* name);

    bool IsEof();
    void NextRow();
    void Finalize();

private:
    void CheckStatement() const;
    void CheckColumn(int column);

    mutable sqlite3* db_;
    mutable sqlite3_stmt* statement_;
    mutable bool eof_;
    mutable int columnCount_;
    mutable bool ownsStatement_;
};

class CppSQLite3Table {
public:
    CppSQLite3Table();
    CppSQLite3Table(char** results, int rows, int columns);
    // Copying moves the results, like queries move their statement.
    CppSQLite3Table(const CppSQLite3Table& other);
    CppSQLite3Table& operator=(const CppSQLite3Table& other);
    virtual ~CppSQLite3Table();

    int GetFieldCount();
    int GetRowCount();
    const char* GetFieldValue(int column);
    const char* GetFieldValue(const char* name);
    int GetIntField(int column, int nullValue = 0);
    int GetIntField(const char* name, int nullValue = 0);
    double GetFloatField(int column, double nullValue = 0.0);
    double GetFloatField(const char* name, double nullValue = 0.0);
    const char* GetStringField(int column, const char* nullValue = "");
    const char* GetStringField(const char* name, const char* nullValue = "");
    bool IsFieldNull(int column);
    bool IsFieldNull(const char* name);
    const char* GetFieldName(int column);
    void SetRow(int row);
    void Finalize();

private:
    void CheckResults() const;
    int ColumnIndex(const char* name);
    void CheckColumn(int column);

    mutable int columns_;
    mutable int rows_;
    mutable int currentRow_;
    mutable char** results_;
};

class CppSQLite3Statement {
public:
    CppSQLite3Statement();
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement);
    // Copying moves the statement, as for queries.
    CppSQLite3Statement(const CppSQLite3Statement& other);
    CppSQLite3Statement& operator=(const CppSQLite3Statement& other);
    virtual ~CppSQLite3Statement();

    int ExecuteDml();
    // The query does not own the statement: Reset and reuse it afterwards.
    CppSQLite3Query ExecuteQuery();

    // Parameters count from 1. Text values are given in the ANSI code page.
    void BindText(int param, const char* value);
    void BindInt(int param, int value);
    void BindDouble(int param, double value);
    void BindBlob(int param, const unsigned char* value, int length);
    void BindNull(int param);
    void BindText(const char* name, const char* value);
    void BindInt(const char* name, int value);
    void BindDouble(const char* name, double value);
    void BindBlob(const char* name, const unsigned char* value, int length);
    void BindNull(const char* name);

    void Reset();
    void Finalize();

private:
    void CheckDb() const;
    void CheckStatement() const;
    int ParameterIndex(const char* name);

    mutable sqlite3* db_;
    mutable sqlite3_stmt* statement_;
};

class CppSQLite3DB {
public:
    CppSQLite3DB();
    virtual ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // The ANSI path is handed to SQLite in UTF-8.
    void Open(const char* file);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    bool TableExists(const char* table);
    // SQL unconverted; returns the number of changed rows.
    int ExecuteDml(const char* sql);
    // SQL converted from ANSI to UTF-8.
    CppSQLite3Query ExecuteQuery(const char* sql);
    int ExecuteScalar(const char* sql, int nullValue = 0);
    CppSQLite3Table GetTable(const char* sql);
    CppSQLite3Statement CompileStatement(const char* sql);

    long long LastRowId();
    void SetBusyTimeout(int milliseconds);
    bool IsAutoCommit();

private:
    void CheckDb() const;
    sqlite3_stmt* Compile(const char* sqlUtf8);

    sqlite3* db_;
    int busyTimeoutMs_;
};
