// The machine the tests run on: locale, and the dependencies built by the
// project's setup.
#include <gtest/gtest.h>

#include <windows.h>

#include <sqlite3.h>
#include <unzip.h>
#include <zip.h>

#include "test_files.h"

namespace {

TEST(Platform, AnsiCodePageIsChinese) {
    // GetACP returns the system ANSI code page. The tests that compare GBK bytes depend on it
    // being 936.
    EXPECT_EQ(936u, GetACP());
    // String literals of the ANSI programs are stored in GBK.
    EXPECT_STREQ("\xD6\xD0\xCE\xC4", "中文");
}

TEST(Platform, SqliteRunsStatements) {
    sqlite3* db = nullptr;
    // An in-memory database needs no file, so the test leaves nothing behind.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('x');", nullptr,
                                      nullptr, nullptr));
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 makes SQLite read the statement up to its terminating zero.
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
    EXPECT_EQ(1, sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(Platform, MinizipWritesAndReadsAnArchive) {
    testing_support::ScratchFolder folder("minizip");
    std::string path = folder.File("a.zip");
    // APPEND_STATUS_CREATE makes a new archive at a path inside the scratch folder, which the test
    // removes afterwards.
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zf);
    const char content[] = "hello zip";
    ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zf, "dir/file.txt", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION));
    // sizeof minus one leaves out the literal's terminating zero, so exactly 9 bytes are stored.
    ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zf, content, sizeof content - 1));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);

    unzFile uf = unzOpen(path.c_str());
    ASSERT_NE(nullptr, uf);
    ASSERT_EQ(UNZ_OK, unzLocateFile(uf, "dir/file.txt", 0));
    ASSERT_EQ(UNZ_OK, unzOpenCurrentFile(uf));
    // The zeroed buffer is larger than the entry, so the 9 bytes read are followed by a zero and
    // compare as a C string.
    char buffer[32] = {0};
    EXPECT_EQ(9, unzReadCurrentFile(uf, buffer, sizeof buffer));
    EXPECT_STREQ(content, buffer);
    unzCloseCurrentFile(uf);
    unzClose(uf);
}

}  // namespace
