// A Material.dat with damaged pages: every select answers FALSE, reads no
// freed memory and can be repeated; the wrapper's error names cover every
// SQLite result code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <sqlite3.h>

#include "cppsqlite3.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"

namespace {

const size_t kPageSize = 4096;  // SQLite's default page size

CMtDlTabArray ManyRows() {
    CMtDlTabArray rows;
    for (int i = 0; i < 400; ++i) {
        CMtDlTabStruct row;
        row.SetId("53301003" + std::to_string(10000000 + i));
        row.SetType("5330100");
        row.SetName(std::string(200, static_cast<char>('a' + i % 26)));
        row.SetStatus(3);
        rows.push_back(row);
    }
    return rows;
}

// Overwrites the pages from the first damaged one to the end with the byte;
// the schema page and the first table pages stay intact, so a select starts
// and fails on a later row.
void DamagePages(const std::string& path, size_t firstDamagedPage, char byte) {
    std::string content = testing_support::ReadWholeFile(path);
    ASSERT_GT(content.size(), (firstDamagedPage + 2) * kPageSize) << "the fixture is too small";
    for (size_t i = firstDamagedPage * kPageSize; i < content.size(); ++i) content[i] = byte;
    testing_support::WriteWholeFile(path, content);
}

struct DamageCase {
    const char* what;
    size_t firstDamagedPage;
    char byte;
};

const DamageCase kDamageCases[] = {
    {"second half of the pages zeroed", 8, '\0'},
    {"second half of the pages overwritten", 8, '\xA5'},
    {"all but the first three pages overwritten", 3, '\x5A'},
};

class DamagedMaterialDatabase : public ::testing::TestWithParam<DamageCase> {
protected:
    DamagedMaterialDatabase() : root("mtdamaged") {}
    void SetUp() override {
        ASSERT_TRUE(helper.WriteRecords(ManyRows()));
        DamagePages(root.DatabasePath(), GetParam().firstDamagedPage, GetParam().byte);
    }
    MaterialDataRoot root;
    CMtDbDlTabHelper helper;
};

TEST_P(DamagedMaterialDatabase, EverySelectAnswersFalseAndCanBeRepeated) {
    for (int round = 0; round < 3; ++round) {
        CMtDlTabArray rows;
        EXPECT_FALSE(helper.SelectAll(rows)) << round;
        EXPECT_FALSE(helper.SelectAllByName(rows, TRUE)) << round;
        EXPECT_FALSE(helper.SelectByType(rows, 5330100)) << round;
        EXPECT_FALSE(helper.SelectByTypeAndStatus(rows, 5330100, 3)) << round;
    }
}

// The statement lent to a query stays its owner's: after the failed step it
// is reset, reused and finalized once by its owner.
TEST_P(DamagedMaterialDatabase, FailedStepLeavesTheLentStatementToItsOwner) {
    CppSQLite3DB db;
    db.Open(root.DatabasePath().c_str());
    CppSQLite3Statement statement = db.CompileStatement("select Id, Name from Download where Status=?1");
    for (int round = 0; round < 2; ++round) {
        statement.BindInt(1, 3);
        int code = 0;
        try {
            CppSQLite3Query query = statement.ExecuteQuery();
            while (!query.IsEof()) query.NextRow();
        } catch (const CppSQLite3Exception& error) {
            code = error.ErrorCode();
        }
        EXPECT_EQ(SQLITE_CORRUPT, code & 0xff) << round;
        statement.Reset();
    }
    EXPECT_NO_THROW(statement.Finalize());
}

INSTANTIATE_TEST_SUITE_P(Pages, DamagedMaterialDatabase, ::testing::ValuesIn(kDamageCases));

TEST(SqliteErrorNames, EveryResultCodeHasItsName) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{SQLITE_NOTADB, "SQLITE_NOTADB"},
                 {SQLITE_NOTICE, "SQLITE_NOTICE"},
                 {SQLITE_WARNING, "SQLITE_WARNING"},
                 {SQLITE_CORRUPT, "SQLITE_CORRUPT"},
                 {SQLITE_IOERR_SHORT_READ, "SQLITE_IOERR"},
                 {SQLITE_CORRUPT_VTAB, "SQLITE_CORRUPT"},
                 {SQLITE_BUSY_SNAPSHOT, "SQLITE_BUSY"},
                 {29, "UNKNOWN_ERROR"},
                 {256, "UNKNOWN_ERROR"}};
    for (const auto& c : cases) EXPECT_STREQ(c.name, CppSQLite3Exception::ErrorCodeAsString(c.code)) << c.code;
}

TEST(SqliteErrorNames, AFileThatIsNoDatabaseReadsAsSuch) {
    MaterialDataRoot root("mtnotadb");
    CMtDbDlTabHelper helper;
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    testing_support::WriteWholeFile(root.DatabasePath(), std::string(3 * kPageSize, 'x'));
    CppSQLite3DB db;
    db.Open(root.DatabasePath().c_str());
    std::string message;
    try {
        db.ExecuteQuery("select * from Download");
    } catch (const CppSQLite3Exception& error) {
        message = error.ErrorMessage();
    }
    EXPECT_EQ(0u, message.find("SQLITE_NOTADB[26]: ")) << message;
    EXPECT_FALSE(helper.SelectAll(rows));
}

}  // namespace
