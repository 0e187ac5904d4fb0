// The remembered account of one local account: one row, enciphered, made
// the only row by every save.
#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "keyed_cipher.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "platform_settings.h"
#include "test_files.h"
#include "text_encoding.h"
#include "user_account_db.h"

namespace {

using Row = std::vector<std::string>;

// The file's rows as stored, read past the class under test.
std::vector<Row> StoredRows(const std::string& path, const char* sql = "select account, pass from user_tab;") {
    // Opens the file read-only through SQLite itself, so the test sees the columns exactly as
    // stored, enciphered, and not as the class decodes them. The path goes to UTF-8 because
    // sqlite3_open_v2 takes UTF-8 names. If the open fails, the result is the empty vector.
    sqlite3* db = nullptr;
    std::vector<Row> rows;
    if (sqlite3_open_v2(AnsiToUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // A failed prepare leaves the statement null, so the loop never steps and the result stays
        // empty; sqlite3_finalize and sqlite3_close both accept null.
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // A NULL column reads as "", so NULL and an empty text compare alike; with the
                // default query each row is {account, pass}.
                const unsigned char* text = sqlite3_column_text(statement, c);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Runs raw SQL on the file behind the class, to seed rows the class itself would not write; a
// failed ASSERT leaves only this helper, not the test.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(AnsiToUtf8(path).c_str(), &db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sql;
    sqlite3_close(db);
}

// The enciphered hex text of a value under the default key, the form in which each column is
// expected to be stored.
std::string Hex(const std::string& plain) {
    std::string hex;
    EncipherUnderKey(plain, platform_settings::kDefaultDesKeyText, &hex);
    return hex;
}

using AccountDb = PlatformFixture;

TEST_F(AccountDb, FirstSaveMakesFolderFileAndTableWithOneEncipheredRow) {
    CUserAccountDb db("alice");
    // The store is a file named after the account plus ".dat" in the account's private folder, and
    // construction alone creates it.
    const std::string file = common::pathhelper::GetUserPrivateFolder("alice") + "\\alice.dat";
    EXPECT_EQ(file, db.FilePath());
    ASSERT_TRUE(testing_support::FileExists(file));
    // SQLite keeps the statement as given, with its keywords in capitals.
    EXPECT_EQ((std::vector<Row>{{"CREATE TABLE user_tab (account text,pass text)"}}),
              StoredRows(file, "select sql from sqlite_master;"));

    ASSERT_TRUE(db.Save({"alice", "alice-pw", 0}));
    EXPECT_EQ((std::vector<Row>{{Hex("alice"), Hex("alice-pw")}}), StoredRows(file));
    tagUserAccount loaded;
    int status = 0;
    // Load reports 0 in status once a row was read, and decodes both columns back to plain text.
    db.Load(loaded, status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("alice", loaded.account);
    EXPECT_EQ("alice-pw", loaded.pass);
}

TEST_F(AccountDb, EverySaveLeavesOneRowAlsoOverRowsOfOtherSpellings) {
    CUserAccountDb db("alice");
    // Alice and alice share one folder; an older program kept both rows.
    Exec(db.FilePath(), "insert into user_tab values('" + Hex("Alice") + "','" + Hex("stale") + "');" +
                            "insert into user_tab values('" + Hex("alice") + "','" + Hex("older") + "');");
    // Save removes both seeded rows, the other spelling included, and leaves only its own.
    ASSERT_TRUE(db.Save({"alice", "new-pw", 0}));
    EXPECT_EQ((std::vector<Row>{{Hex("alice"), Hex("new-pw")}}), StoredRows(db.FilePath()));
    // Replace with an empty password leaves a row whose pass column is empty text.
    ASSERT_TRUE(db.Replace({"alice", "", 0}));
    EXPECT_EQ((std::vector<Row>{{Hex("alice"), ""}}), StoredRows(db.FilePath()));

    // Prefilled so the checks show that Load, through a fresh instance reading from disk,
    // overwrites the password with the empty one.
    tagUserAccount loaded{"kept", "kept", 0};
    int status = 0;
    CUserAccountDb("alice").Load(loaded, status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("alice", loaded.account);
    EXPECT_EQ("", loaded.pass);  // no password remembered
}

TEST_F(AccountDb, NothingSavedOrFileDeletedLoadsAsMinusOne) {
    tagUserAccount loaded{"kept", "kept", 0};
    int status = 0;
    CUserAccountDb db("bob");
    // With no row, Load sets status -1 and leaves the given password untouched.
    db.Load(loaded, status);
    EXPECT_EQ(-1, status);
    EXPECT_EQ("kept", loaded.pass);

    ASSERT_TRUE(db.Save({"bob", "pw", 0}));
    // The file is deleted behind the open instance; Load then reports -1.
    ASSERT_TRUE(DeleteFileA(db.FilePath().c_str()));
    status = 0;
    db.Load(loaded, status);
    EXPECT_EQ(-1, status);
    CUserAccountDb again("bob");  // makes the empty table again
    EXPECT_TRUE(again.Init());
    again.Load(loaded, status);
    EXPECT_EQ(-1, status);
    EXPECT_TRUE(again.Save({"bob", "pw2", 0}));
}

TEST_F(AccountDb, ValuesThatAreNoHexTextReadAsEmpty) {
    CUserAccountDb db("carl");
    Exec(db.FilePath(), "insert into user_tab values('" + Hex("carl") + "','not hex');");
    tagUserAccount loaded{"x", "x", 0};
    int status = 0;
    // The account decodes, while the password that is not hex text comes back empty; the row still
    // counts as loaded, with status 0.
    db.Load(loaded, status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("carl", loaded.account);
    EXPECT_EQ("", loaded.pass);
}

TEST_F(AccountDb, ChineseAccountNamesAndQuotesInPasswords) {
    CUserAccountDb db("张三");
    // The quote and SQL text in the password round-trip unchanged, so values are bound and not
    // spliced into statements.
    ASSERT_TRUE(db.Save({"张三", "it's; drop table user_tab;--", 0}));
    EXPECT_TRUE(testing_support::FileExists(common::pathhelper::GetUserPrivateFolder("张三") + "\\张三.dat"));
    tagUserAccount loaded;
    int status = 0;
    CUserAccountDb("张三").Load(loaded, status);
    EXPECT_EQ("张三", loaded.account);
    EXPECT_EQ("it's; drop table user_tab;--", loaded.pass);

    // Remove deletes the file and also the private folder that held it.
    db.Remove();
    EXPECT_FALSE(testing_support::FileExists(db.FilePath()));
    EXPECT_FALSE(testing_support::FileExists(common::pathhelper::GetUserPrivateFolder("张三")));
}

// What a new store of the account loads: the status, account and password.
Row Loaded(const std::string& account) {
    // Each call uses a fresh instance that reads what is on disk; the status goes into the row as
    // text so one comparison covers all three.
    tagUserAccount loaded;
    int status = 0;
    CUserAccountDb(account).Load(loaded, status);
    return {std::to_string(status), loaded.account, loaded.pass};
}

TEST_F(AccountDb, AQuoteInTheAccountNameIsBoundAsAValue) {
    const std::string name = "o'neil", pass = "pw'); drop table user_tab;--";
    CUserAccountDb db(name);
    // The file name keeps the quote as it is.
    EXPECT_EQ(common::pathhelper::GetUserPrivateFolder(name) + "\\o'neil.dat", db.FilePath());
    ASSERT_TRUE(db.Save({name, pass, 0}));
    EXPECT_EQ((std::vector<Row>{{Hex(name), Hex(pass)}}), StoredRows(db.FilePath()));
    EXPECT_EQ((Row{"0", name, pass}), Loaded(name));
}

TEST_F(AccountDb, AFileHeldLockedFailsAtOnceAndKeepsItsRow) {
    CUserAccountDb db("dora");
    ASSERT_TRUE(db.Save({"dora", "old-pw", 0}));
    sqlite3* holder = nullptr;
    // A second connection takes an exclusive transaction and holds its lock on the file until the
    // rollback below.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(AnsiToUtf8(db.FilePath()).c_str(), &holder));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "begin exclusive;", nullptr, nullptr, nullptr));

    // The log-in runs on the window's thread: it must not wait on the lock
    // (the material database's classes wait up to 60 s by default).
    const ULONGLONG start = ::GetTickCount64();
    // Save and Load both fail instead of waiting; the 30 s bound lies under the 60 s default wait
    // named above, so a wait that long fails the test.
    EXPECT_FALSE(db.Save({"dora", "new-pw", 0}));
    EXPECT_EQ("-1", Loaded("dora")[0]);
    EXPECT_LT(::GetTickCount64() - start, 30000u);

    sqlite3_exec(holder, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // After the rollback, the row from before the lock is still there.
    EXPECT_EQ((Row{"0", "dora", "old-pw"}), Loaded("dora"));
}

TEST_F(AccountDb, NamesThatAreNoSingleFolderReachNoFile) {
    // For each of these names FilePath is empty and Save fails.
    for (const char* name : {"..", "a\\..\\..", "x/y", ""}) {
        CUserAccountDb db(name);
        EXPECT_EQ("", db.FilePath()) << name;
        EXPECT_FALSE(db.Save({name, "pw", 0})) << name;
    }
    // The data root's path followed by "...dat" holds no file either.
    EXPECT_FALSE(testing_support::FileExists(common::pathhelper::GetDataRoot() + "...dat"));
}

}  // namespace
