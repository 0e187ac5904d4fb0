// All access to the material database, Material\Material.dat with its table
// Download. Every operation opens its own connection, does its work and
// closes it; nothing is held between calls, so helpers on several threads
// (and DVK_Material in another process) meet only in SQLite's file locking.
// Every value from outside is bound as a statement parameter.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "db_field.h"
#include "mt_dl_tab_struct.h"

class CppSQLite3DB;
class CppSQLite3Query;
class CppSQLite3Statement;

class CMtDbDlSelectParam {
public:
    explicit CMtDbDlSelectParam(const std::string& id = std::string()) : id_(id) {}
    virtual ~CMtDbDlSelectParam() = default;
    const std::string& GetId() const { return id_; }
    void SetId(const std::string& id) { id_ = id; }

private:
    std::string id_;
};

class CMtDbDlTabHelper {
public:
    CMtDbDlTabHelper();
    virtual ~CMtDbDlTabHelper() = default;

    // Schema and file.
    std::string GetDbPath();
    BOOL TableExists(const std::string& table);
    BOOL ReadTableColumns(const std::string& table, CDbFieldContainer& columns);
    void EnsureTable();
    std::string BuildColumnDefs() const;
    std::string BuildColumnList() const;
    std::string BuildPlaceholders() const;

    // Writing. Whole rows replace the row of the same Id.
    BOOL WriteRecords(const CMtDlTabArray& records);
    BOOL WriteRecord(CMtDlTabStruct record);
    // One column of the row with the id; the row is created when missing.
    BOOL SetStatus(const std::string& id, int status);
    BOOL SetType(const std::string& id, const std::string& value);
    BOOL SetGuid(const std::string& id, const std::string& value);
    BOOL SetName(const std::string& id, const std::string& value);
    BOOL SetUrl(const std::string& id, const std::string& value);  // enciphered by the caller
    BOOL SetDate(const std::string& id, const std::string& value);
    BOOL SetScore(const std::string& id, const std::string& value);  // enciphered by the caller
    BOOL SetFilelist(const std::string& id, const std::string& value);
    // The end of an install in one statement: Filelist and Status 5
    // (installed) together, so no reader sees one without the other. Only
    // an existing row changes, and with fromStatus >= 0 only one in that
    // status. TRUE when a row changed.
    BOOL SetInstalled(const std::string& id, const std::string& fileList, int fromStatus = -1);
    // The status of an existing row in fromStatus; TRUE when a row changed.
    BOOL ChangeStatus(const std::string& id, int fromStatus, int toStatus);
    BOOL SetMtName(const std::string& id, const std::string& value);  // not stored
    BOOL SetThumb(const std::string& id, const std::string& value);   // not stored

    // Reading; rows are appended to what the array already holds.
    BOOL SelectAll(CMtDlTabArray& records);
    BOOL SelectAllByDate(CMtDlTabArray& records, BOOL descending);
    BOOL SelectAllByName(CMtDlTabArray& records, BOOL descending);
    // Rows whose Type begins with the decimal text of the code.
    BOOL SelectByType(CMtDlTabArray& records, int typeCode);
    BOOL SelectByTypeAndStatus(CMtDlTabArray& records, int typeCode, int status);
    // Rows whose Id begins with the text.
    BOOL SelectById(CMtDlTabArray& records, const std::string& idPrefix);
    // The row whose Id is exactly the id (another id may begin with it).
    // FALSE when there is none or the query failed; *failed, when given,
    // tells the two apart.
    BOOL SelectOneById(const std::string& id, CMtDlTabStruct* row, bool* failed = nullptr);
    // The select of the row whose Id equals the parameter's id; the id is
    // bound as its one parameter.
    std::string SelectWithParam(const CMtDbDlSelectParam& param) const;
    // Each record is replaced by its row, or set to status 1 when it has
    // none; the whole array in one pass over one connection. FALSE when a
    // lookup failed: that record and the ones after it are left unchanged.
    BOOL RefreshRecords(CMtDlTabArray& records);
    int CountByStatus(int status);

    // Deleting.
    BOOL DeleteById(const std::string& id);
    // FALSE when any of the deletes failed; all are tried.
    BOOL DeleteRecords(const CMtDlTabArray& records);

protected:
    // Opens a connection to the file; every operation opens its own.
    virtual void OpenDb(CppSQLite3DB& db);

private:
    typedef std::function<void(CppSQLite3Statement&)> Binder;

    void DefineColumns();
    void CreateTableIfMissing(CppSQLite3DB& db);
    std::string SelectAllSql() const;
    BOOL QueryRecords(CMtDlTabArray& records, const std::string& sql, const Binder& bind);
    BOOL QueryExactId(CMtDlTabArray& records, const std::string& id);
    // *changed, when given: the number of rows the statement changed.
    BOOL ExecDml(const std::string& sql, const Binder& bind, int* changed = nullptr);
    // Update of one column, or insert of the record when its row is missing,
    // as one transaction.
    BOOL ExecUpdate(const CMtDlTabStruct& record, const char* column, const Binder& bindValue);
    BOOL SetTextColumn(const std::string& id, const char* column, const std::string& value,
                       void (CMtDlTabStruct::*setter)(const std::string&));
    void BindRecord(CppSQLite3Statement& statement, const CMtDlTabStruct& record) const;
    // Appends one record per row of the query.
    static void ReadRows(CppSQLite3Query& query, CMtDlTabArray& records);

    CDbFieldContainer columns_;
};
