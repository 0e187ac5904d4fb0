// The SQLite access classes: errors with their texts, and where texts are
// converted between GBK and UTF-8.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "cppsqlite3.h"
#include "test_files.h"

namespace {

const char kGbkName[] = "画笔'素材";          // stored in GBK by the compiler
const char kUtf8Name[] = u8"\u753b\u7b14'\u7d20\u6750";  // the same text in UTF-8

// Each test gets a fresh in-memory database holding one row ('x', 7, NULL), so column b is 7 and
// column c is NULL in the tests below.
class SqliteClasses : public ::testing::Test {
protected:
    void SetUp() override {
        db.Open(":memory:");
        db.ExecuteDml("create table t(a TEXT, b integer, c TEXT)");
        db.ExecuteDml("insert into t values('x', 7, NULL)");
    }
    CppSQLite3DB db;
};

// Runs action and returns the text of any CppSQLite3Exception it throws, storing the error code in
// *code when code is non-null; if nothing is thrown it returns "no exception", so a missing throw
// fails the string comparison instead of passing silently.
std::string MessageOf(const std::function<void()>& action, int* code = nullptr) {
    try {
        action();
    } catch (const CppSQLite3Exception& error) {
        if (code) *code = error.ErrorCode();
        return error.ErrorMessage();
    }
    return "no exception";
}

// A query with no rows is reported with wrapper code 1000, while a NULL value makes ExecuteScalar
// return the supplied default, -3 here.
TEST_F(SqliteClasses, ScalarOfAnEmptyResultIsAnInvalidScalarQuery) {
    int code = 0;
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Invalid scalar query",
              MessageOf([&] { db.ExecuteScalar("select a from t where b = 0"); }, &code));
    EXPECT_EQ(1000, code);
    EXPECT_EQ(7, db.ExecuteScalar("select b from t"));
    EXPECT_EQ(-3, db.ExecuteScalar("select c from t", -3));
}

// Looking up "A" fails while "b" gives index 1, so field names must match the declared case
// exactly; the NULL column c falls back to the given default string.
TEST_F(SqliteClasses, ColumnOutsideTheQueryIsRefused) {
    CppSQLite3Query query = db.ExecuteQuery("select a, b, c from t");
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Invalid field index requested", MessageOf([&] { query.GetIntField(5); }));
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Invalid field name requested", MessageOf([&] { query.GetFieldIndex("A"); }));
    EXPECT_EQ(1, query.GetFieldIndex("b"));
    EXPECT_TRUE(query.IsFieldNull(2));
    EXPECT_STREQ("dflt", query.GetStringField("c", "dflt"));
}

// Errors raised by SQLite keep SQLite's own code, 1 for this syntax error, and its name prefix,
// followed by SQLite's message; only the prefix and a non-empty remainder are checked.
TEST_F(SqliteClasses, SyntaxErrorCarriesSqlitesCodeAndText) {
    int code = 0;
    std::string message = MessageOf([&] { db.ExecuteDml("selec nothing"); }, &code);
    EXPECT_EQ(1, code);
    EXPECT_EQ(0u, message.find("SQLITE_ERROR[1]: ")) << message;
    EXPECT_GT(message.size(), std::string("SQLITE_ERROR[1]: ").size());
}

// Both failures come from the wrapper with code 1000: one from a database that was never opened,
// and one from a named parameter that the compiled statement does not contain.
TEST_F(SqliteClasses, ClosedDatabaseAndUnknownParameterAreWrapperErrors) {
    CppSQLite3DB closed;
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Database not open", MessageOf([&] { closed.ExecuteDml("select 1"); }));
    CppSQLite3Statement statement = db.CompileStatement("select a from t where a = :name");
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Parameter ':other' is not valid for this statement",
              MessageOf([&] { statement.BindText(":other", "x"); }));
}

// A single quote in the table name makes TableExists throw with SQLite's code 1 instead of
// returning false.
TEST_F(SqliteClasses, TableExistsBreaksOnAQuoteInTheName) {
    EXPECT_TRUE(db.TableExists("t"));
    EXPECT_FALSE(db.TableExists("missing"));
    int code = 0;
    MessageOf([&] { db.TableExists("t'x"); }, &code);
    EXPECT_EQ(1, code);
}

// Text bound in GBK is stored as UTF-8. GetFieldValue converts it back to GBK, while
// GetStringField returns the stored UTF-8 bytes unchanged.
TEST_F(SqliteClasses, BoundGbkTextIsStoredAsUtf8AndReadBackAsGbk) {
    CppSQLite3Statement insert = db.CompileStatement("insert into t(a, b) values(?, 1)");
    insert.BindText(1, kGbkName);
    EXPECT_EQ(1, insert.ExecuteDml());

    CppSQLite3Query query = db.ExecuteQuery("select a from t where b = 1");
    ASSERT_FALSE(query.IsEof());
    std::string value;
    query.GetFieldValue(0, value);
    EXPECT_EQ(kGbkName, value);
    EXPECT_STREQ(kUtf8Name, query.GetStringField(0));
    // The query text is converted too: a GBK literal finds the row.
    EXPECT_EQ(1, db.ExecuteScalar("select count(*) from t where a = '画笔''素材'"));
}

// Copy construction takes over the source's statement, so after the copy is destroyed the source
// has no statement left and IsEof throws.
TEST_F(SqliteClasses, CopyingAQueryMovesItsStatement) {
    CppSQLite3Query source = db.ExecuteQuery("select a from t");
    {
        CppSQLite3Query copy(source);
        EXPECT_FALSE(copy.IsEof());
    }
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer", MessageOf([&] { source.IsEof(); }));
}

// One compiled insert is run three times, rebinding both parameters on each pass, which gives rows
// with b = 10, 11 and 12, all with a = 'row'.
TEST_F(SqliteClasses, StatementIsReusedAfterReset) {
    CppSQLite3Statement insert = db.CompileStatement("insert into t(a, b) values(?1, ?2)");
    for (int i = 10; i < 13; ++i) {
        insert.BindText(1, "row");
        insert.BindInt(2, i);
        EXPECT_EQ(1, insert.ExecuteDml());
        insert.Reset();
    }
    EXPECT_EQ(3, db.ExecuteScalar("select count(*) from t where a = 'row'"));
}

// GetTable reads the whole result at once; with a single row only index 0 is valid, so SetRow(1)
// is refused.
TEST_F(SqliteClasses, TableReadsRowsAndChecksIndexes) {
    CppSQLite3Table table = db.GetTable("select a, b from t");
    EXPECT_EQ(2, table.GetFieldCount());
    EXPECT_EQ(1, table.GetRowCount());
    EXPECT_STREQ("a", table.GetFieldName(0));
    EXPECT_EQ(7, table.GetIntField("b"));
    EXPECT_EQ("CPPSQLITE_ERROR[1000]: Invalid row index requested", MessageOf([&] { table.SetRow(1); }));
}

// Opens a database through a narrow-character path whose folder name has non-ASCII characters,
// then checks that the file exists at that same path. The inner block closes the database before
// the check.
TEST(SqliteFiles, AnsiPathWithChineseFoldersOpensTheFileItNames) {
    testing_support::ScratchFolder scratch("sqlitepath");
    std::string folder = scratch.File("素材乗");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    {
        CppSQLite3DB db;
        db.Open((folder + "\\Material.dat").c_str());
        db.ExecuteDml("create table t(a)");
    }
    EXPECT_TRUE(testing_support::FileExists(folder + "\\Material.dat"));
}

// Each listed code maps to its fixed name, and an unlisted code such as -1 gives UNKNOWN_ERROR.
// With a null message the exception text is just the name and code prefix.
TEST(SqliteExceptionNames, CodesHaveTheirStandardNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "SQLITE_OK"},       {5, "SQLITE_BUSY"},        {25, "SQLITE_RANGE"},
                 {100, "SQLITE_ROW"},    {101, "SQLITE_DONE"},      {1000, "CPPSQLITE_ERROR"},
                 {26, "SQLITE_NOTADB"},  {-1, "UNKNOWN_ERROR"}};
    for (const auto& c : cases) EXPECT_STREQ(c.name, CppSQLite3Exception::ErrorCodeAsString(c.code)) << c.code;
    CppSQLite3Exception error(5, nullptr);
    EXPECT_STREQ("SQLITE_BUSY[5]: ", error.ErrorMessage());
}

}  // namespace
