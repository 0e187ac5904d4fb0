// The Download table as the older removal library makes it: eight columns,
// no Guid. Each row is given as its SQL values in that column order.
#pragma once

#include <string>
#include <vector>

#include "cppsqlite3.h"
#include "file_utils.h"
#include "pathhelper.h"

inline void CreateOlderMaterialTable(const std::vector<std::string>& rows) {
    EnsureFolderExists(GetMtMainFolder());
    CppSQLite3DB db;
    db.Open(GetMtDatabasePath().c_str());
    db.ExecuteDml("create table Download(Id TEXT PRIMARY KEY,Status integer,Name TEXT,Type TEXT,Url TEXT,"
                  "Date TEXT,Score TEXT,Filelist TEXT)");
    for (const std::string& values : rows) db.ExecuteDml(("insert into Download values(" + values + ")").c_str());
}
