// The material database: schema upgrades, bound values, prefix selects,
// concurrent writers and reported failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cppsqlite3.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"

namespace {

const char kPenrikId[] = "5330100312345601";
const char kSabloId[] = "4330120100000102";

// Builds a record with only the four fields these tests compare. Every other field keeps its
// default-constructed value, which the tests read back as empty text.
CMtDlTabStruct Row(const std::string& id, const std::string& type, const std::string& name, int status) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetType(type);
    row.SetName(name);
    row.SetStatus(status);
    return row;
}

// Reduces a result to its ids in result order, so one vector comparison checks both which rows
// came back and their order.
std::vector<std::string> IdsOf(const CMtDlTabArray& rows) {
    std::vector<std::string> ids;
    for (const CMtDlTabStruct& row : rows) ids.push_back(row.GetId());
    return ids;
}

// Each test gets a fresh data root and a helper whose file is root.DatabasePath(), as the first
// test confirms.
class MaterialDatabase : public ::testing::Test {
protected:
    MaterialDatabase() : root("mtdb") {}

    // Runs SQL on the file directly, as another writer would.
    void RunSql(const std::string& sql) {
        // The connection is separate from the helper's, so the helper meets this SQL only through
        // the file.
        CppSQLite3DB db;
        db.Open(root.DatabasePath().c_str());
        db.ExecuteDml(sql.c_str());
    }
    // Reads the first column of the first row as stored text, without the helper's conversions.
    // "<no row>" stands for an empty result, so an empty result can never equal an expected value.
    std::string RawText(const std::string& sql) {
        CppSQLite3DB db;
        db.Open(root.DatabasePath().c_str());
        CppSQLite3Query query = db.ExecuteQuery(sql.c_str());
        return query.IsEof() ? std::string("<no row>") : query.GetStringField(0);
    }

    // Members are built in declaration order, so root exists before helper is constructed.
    MaterialDataRoot root;
    CMtDbDlTabHelper helper;
};

// Nothing is prepared in advance: the first select alone must produce the folder, the file and the
// Download table.
TEST_F(MaterialDatabase, FirstSelectCreatesFolderFileAndEmptyTable) {
    CMtDlTabArray rows;
    EXPECT_TRUE(helper.SelectAll(rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(testing_support::FileExists(root.DatabasePath()));
    EXPECT_TRUE(helper.TableExists("Download"));
}

// The three builders must list the nine columns in one order. SQL pairs each "?" with a column by
// position, so the placeholder count must equal the column count.
TEST_F(MaterialDatabase, ColumnTextsFollowTheTableOrder) {
    EXPECT_EQ("Id TEXT PRIMARY KEY,Guid TEXT,Status integer,Name TEXT,Type TEXT,Url TEXT,Date TEXT,Score TEXT,"
              "Filelist TEXT",
              helper.BuildColumnDefs());
    EXPECT_EQ("Id,Guid,Status,Name,Type,Url,Date,Score,Filelist", helper.BuildColumnList());
    EXPECT_EQ("?,?,?,?,?,?,?,?,?", helper.BuildPlaceholders());
}

TEST_F(MaterialDatabase, OneColumnUpdateCreatesAMissingRowWithDefaults) {
    // The setter targets an id with no row, so it must insert one. The status comes from the call,
    // and the other columns get the defaults checked below.
    ASSERT_TRUE(helper.SetStatus(kPenrikId, 3));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectById(rows, kPenrikId));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(3, rows[0].GetStatus());
    EXPECT_EQ("未知", rows[0].GetName());
    EXPECT_EQ("0000-00-00", rows[0].GetDate());
    EXPECT_EQ("", rows[0].GetType());
    EXPECT_EQ("", rows[0].GetFilelist());

    // A later one-column write touches only its own column. Status 3 from the first write
    // survives.
    ASSERT_TRUE(helper.SetFilelist(kPenrikId, "pen(1):pen.ini"));
    rows.clear();
    ASSERT_TRUE(helper.SelectById(rows, kPenrikId));
    EXPECT_EQ(3, rows[0].GetStatus());
    EXPECT_EQ("pen(1):pen.ini", rows[0].GetFilelist());
}

TEST_F(MaterialDatabase, GbkNameWithQuotesRoundTripsAsUtf8) {
    // The name holds a single quote, a double quote and SQL text, so it exercises both quoting and
    // statement injection.
    const std::string name = "水彩'笔刷\"); drop table Download;--";
    ASSERT_TRUE(helper.SetName(kPenrikId, name));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectById(rows, kPenrikId));
    ASSERT_EQ(1u, rows.size());
    // Reading through the helper gives back the original bytes.
    EXPECT_EQ(name, rows[0].GetName());
    // The raw read shows that the file holds the UTF-8 form. The table also still exists, so the
    // text was stored as a value and not run as SQL.
    EXPECT_EQ(u8"\u6c34\u5f69'\u7b14\u5237\"); drop table Download;--",
              RawText("select Name from Download"));
}

TEST_F(MaterialDatabase, PrefixSelectsAreExactComparisons) {
    // Three ids start with 533. The fourth row has an id and a type that start with 433.
    ASSERT_TRUE(helper.WriteRecords({Row(kPenrikId, "53301003", "a", 5), Row("5330100399999901", "53301003", "b", 6),
                                     Row(kSabloId, "43301201", "c", 6), Row("5330120100000101", "53301201", "d", 6)}));
    CMtDlTabArray rows;
    // Program 533 selects the three rows whose ids and types begin with 533 and skips the 433 row.
    ASSERT_TRUE(helper.SelectByType(rows, 533));
    EXPECT_EQ((std::vector<std::string>{kPenrikId, "5330100399999901", "5330120100000101"}), IdsOf(rows));

    rows.clear();
    // An 8-character type prefix matches the two ids that start with it.
    ASSERT_TRUE(helper.SelectById(rows, "53301003"));
    EXPECT_EQ((std::vector<std::string>{kPenrikId, "5330100399999901"}), IdsOf(rows));

    rows.clear();
    // Of the three 533 rows, only the two with status 6 qualify. The row with status 5 is
    // excluded.
    ASSERT_TRUE(helper.SelectByTypeAndStatus(rows, 533, 6));
    EXPECT_EQ((std::vector<std::string>{"5330100399999901", "5330120100000101"}), IdsOf(rows));

    // LIKE wildcards in a prefix match nothing but themselves.
    for (const char* prefix : {"5330100_", "533%", "%", "_"}) {
        rows.clear();
        ASSERT_TRUE(helper.SelectById(rows, prefix));
        EXPECT_TRUE(rows.empty()) << prefix;
    }
    // The count spans all programs: three of the four rows carry status 6.
    EXPECT_EQ(3, helper.CountByStatus(6));
}

TEST_F(MaterialDatabase, OneRowLookupTakesOnlyTheExactId) {
    // The longer id starts with the looked-up id and is written first, so any lookup that matched
    // by prefix would pick it up.
    ASSERT_TRUE(helper.WriteRecords({Row("5330100312345601x", "43301201", "longer", 6),
                                     Row(kPenrikId, "53301003", "exact", 5)}));
    CMtDlTabStruct row;
    // The flag starts true, so the test proves that a successful lookup clears it.
    bool failed = true;
    ASSERT_TRUE(helper.SelectOneById(kPenrikId, &row, &failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ("exact", row.GetName());
    EXPECT_EQ(5, row.GetStatus());

    // The output is pre-filled so the test can prove that a miss leaves it untouched.
    row = Row("untouched", "", "", 2);
    // An 8-character prefix of a stored id is a miss, not a failure. The call returns false,
    // clears the flag and leaves the row unchanged.
    EXPECT_FALSE(helper.SelectOneById(std::string(kPenrikId).substr(0, 8), &row, &failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ("untouched", row.GetId());
    // The failure flag is optional. This id has no row, so the call returns false.
    EXPECT_FALSE(helper.SelectOneById(kSabloId, &row));
    // The output pointer may be null. The call then only reports whether the exact id exists.
    EXPECT_TRUE(helper.SelectOneById(kPenrikId, nullptr));
}

TEST_F(MaterialDatabase, WriteRecordReplacesTheWholeRow) {
    CMtDlTabStruct first = Row(kPenrikId, "53301003", "brush", 5);
    first.SetFilelist("brush");
    first.SetGuid("g-1");
    ASSERT_TRUE(helper.WriteRecord(first));
    // The second write for the same id replaces all columns. Filelist and Guid, which this record
    // never sets, come back empty instead of keeping "brush" and "g-1".
    ASSERT_TRUE(helper.WriteRecord(Row(kPenrikId, "53301003", "brush2", 2)));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("brush2", rows[0].GetName());
    EXPECT_EQ("", rows[0].GetFilelist());
    EXPECT_EQ("", rows[0].GetGuid());
}

TEST_F(MaterialDatabase, RefreshReplacesStoredRowsAndMarksMissingOnesNotInstalled) {
    ASSERT_TRUE(helper.WriteRecord(Row(kPenrikId, "53301003", "stored", 5)));
    CMtDlTabArray rows = {Row(kPenrikId, "", "stale", 3), Row(kSabloId, "43301201", "absent", 4)};
    // Each entry is overwritten in place. An id with a stored row takes that row ("stored", 5
    // replaces "stale", 3). An id without one keeps its own fields but gets status 1.
    EXPECT_TRUE(helper.RefreshRecords(rows));
    EXPECT_EQ("stored", rows[0].GetName());
    EXPECT_EQ(5, rows[0].GetStatus());
    EXPECT_EQ("absent", rows[1].GetName());
    EXPECT_EQ(1, rows[1].GetStatus());
}

// Counts the connections the helper opens.
class CountingHelper : public CMtDbDlTabHelper {
public:
    int opens = 0;

protected:
    // OpenDb is a virtual hook, so counting here shows how many connections one call opens. The
    // base call keeps the connection working normally.
    void OpenDb(CppSQLite3DB& db) override {
        ++opens;
        CMtDbDlTabHelper::OpenDb(db);
    }
};

// A store page lists thousands of ids: they are read over one connection,
// and each answer is what a lookup of that id alone gives.
TEST_F(MaterialDatabase, RefreshOfManyIdsIsOnePassWithThePerIdAnswers) {
    CMtDlTabArray stored;
    for (int i = 0; i < 40; ++i) {
        char id[17];
        // For i = 7 this gives "5330100300000701": the 8-character type, the serial as six digits
        // and the suffix 01. That is 16 characters plus the terminator, which fits id[17].
        wsprintfA(id, "53301003%06d01", i);
        // The status is i % 9, so stored statuses run from 0 to 8 and differ from the stale 3 in
        // most entries.
        CMtDlTabStruct row = Row(id, "53301003", "名字" + std::to_string(i), i % 9);
        row.SetGuid("g" + std::to_string(i));
        stored.push_back(row);
    }
    ASSERT_TRUE(helper.WriteRecords(stored));

    // Stored ids (each twice), ids without a row, a prefix of a stored id,
    // and texts that are no material id at all.
    CMtDlTabArray batch;
    // Five rounds of 40 stored ids and 40 absent ids make 400 entries, with every id repeated.
    for (int round = 0; round < 5; ++round) {
        for (const CMtDlTabStruct& row : stored) batch.push_back(Row(row.GetId(), "", "stale", 3));
        for (int i = 0; i < 40; ++i)
            batch.push_back(Row("43301201" + std::to_string(900000 + i) + "01", "", "absent", 4));
    }
    for (const char* odd : {"", "53301003", "..\\x", "a'b", "%", "素材"}) batch.push_back(Row(odd, "", "odd", 2));

    // The expected answer comes from one exact lookup per entry on the fixture's helper. The batch
    // must match it: the stored row on a hit, and status 1 with the entry's own fields on a miss.
    CMtDlTabArray expected = batch;
    for (CMtDlTabStruct& record : expected) {
        CMtDlTabStruct row;
        if (helper.SelectOneById(record.GetId(), &row)) record = row;
        else record.SetStatus(1);
    }

    CountingHelper counting;
    ASSERT_TRUE(counting.RefreshRecords(batch));
    // All 406 entries must be answered over one connection.
    EXPECT_EQ(1, counting.opens);
    ASSERT_EQ(expected.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        EXPECT_EQ(expected[i].GetId(), batch[i].GetId()) << i;
        EXPECT_EQ(expected[i].GetStatus(), batch[i].GetStatus()) << batch[i].GetId();
        EXPECT_EQ(expected[i].GetName(), batch[i].GetName()) << batch[i].GetId();
        EXPECT_EQ(expected[i].GetGuid(), batch[i].GetGuid()) << batch[i].GetId();
        EXPECT_EQ(expected[i].GetType(), batch[i].GetType()) << batch[i].GetId();
    }
    // Entry 8 is the stored id for i = 8, so it takes status 8 % 9 = 8 and the name ending in 8.
    EXPECT_EQ(8, batch[8].GetStatus());
    EXPECT_EQ("名字8", batch[8].GetName());
    // Entry 40 is the first absent id of the first round. It keeps its name "absent" and gets
    // status 1.
    EXPECT_EQ(1, batch[40].GetStatus());
    EXPECT_EQ("absent", batch[40].GetName());
}

TEST_F(MaterialDatabase, DeleteRemovesOnlyTheExactId) {
    ASSERT_TRUE(helper.WriteRecords({Row(kPenrikId, "53301003", "a", 5), Row(kSabloId, "43301201", "b", 5)}));
    // If this text were pasted into SQL, or matched by prefix, it would remove rows. Each delete
    // still reports success, and both rows remain.
    EXPECT_TRUE(helper.DeleteById("5330100312345601' or '1'='1"));
    EXPECT_TRUE(helper.DeleteById(std::string(kPenrikId).substr(0, 8)));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    EXPECT_EQ(2u, rows.size());
    // Deletes by the ids held in the selected rows, which empties the table.
    EXPECT_TRUE(helper.DeleteRecords(rows));
    rows.clear();
    ASSERT_TRUE(helper.SelectAll(rows));
    EXPECT_TRUE(rows.empty());
}

// The removal library's file: eight columns without Guid, and another column
// order; writes and reads go by column name.
TEST_F(MaterialDatabase, UpgradesAFileOfAnotherWriterAndKeepsValuesInTheirColumns) {
    // The returned path is discarded. The call comes before RunSql, which opens the file directly.
    helper.GetDbPath();
    // The other writer's layout lacks Guid and orders its columns differently from the helper's
    // nine.
    RunSql("create table Download(Id TEXT PRIMARY KEY,Status integer,Name TEXT,Type TEXT,Url TEXT,Date TEXT,"
           "Score TEXT,Filelist TEXT)");
    // Values are inserted by position into that other layout.
    RunSql("insert into Download values('" + std::string(kSabloId) + "',5,'old','43301201','u','d','s','f')");
    // EnsureTable appends the missing column, so Guid becomes the ninth column, at index 8.
    helper.EnsureTable();
    CDbFieldContainer columns;
    ASSERT_TRUE(helper.ReadTableColumns("Download", columns));
    ASSERT_EQ(9u, columns.GetCount());
    EXPECT_EQ("Guid", columns.GetAt(8).GetName());

    // Every column gets a distinct value, so a write or read by position in this reordered table
    // would put some value in the wrong field.
    CMtDlTabStruct row = Row(kPenrikId, "53301003", "new", 5);
    row.SetGuid("guid-1");
    row.SetUrl("URLHEX");
    row.SetDate("2026-12-15 06:00");
    row.SetScore("SCOREHEX");
    row.SetFilelist("a:b");
    ASSERT_TRUE(helper.WriteRecord(row));
    // Reading by column name shows Guid and Filelist stored in their own columns.
    EXPECT_EQ("guid-1", RawText("select Guid from Download where Id='" + std::string(kPenrikId) + "'"));
    EXPECT_EQ("a:b", RawText("select Filelist from Download where Id='" + std::string(kPenrikId) + "'"));

    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectById(rows, kPenrikId));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("guid-1", rows[0].GetGuid());
    EXPECT_EQ("URLHEX", rows[0].GetUrl());
    EXPECT_EQ("2026-12-15 06:00", rows[0].GetDate());
    EXPECT_EQ("SCOREHEX", rows[0].GetScore());
    EXPECT_EQ("53301003", rows[0].GetType());

    rows.clear();
    ASSERT_TRUE(helper.SelectById(rows, kSabloId));
    ASSERT_EQ(1u, rows.size());
    // The row that existed before the upgrade keeps its values, and the added Guid column reads as
    // empty.
    EXPECT_EQ("old", rows[0].GetName());
    EXPECT_EQ("", rows[0].GetGuid());

    // A complete table is left as it is.
    helper.EnsureTable();
    // The container is reset so the count reflects this read alone.
    columns = CDbFieldContainer();
    ASSERT_TRUE(helper.ReadTableColumns("Download", columns));
    EXPECT_EQ(9u, columns.GetCount());
}

TEST_F(MaterialDatabase, ResultColumnNamesAreMatchedWithoutCase) {
    helper.GetDbPath();
    // The column names are in capitals. The mapping must ignore case, or Status and Filelist would
    // stay unset.
    RunSql("create table Download(ID TEXT PRIMARY KEY,GUID TEXT,STATUS integer,NAME TEXT,TYPE TEXT,URL TEXT,"
           "DATE TEXT,SCORE TEXT,FILELIST TEXT)");
    RunSql("insert into Download values('" + std::string(kPenrikId) + "','g',6,'n','53301003','u','d','s','f')");
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(6, rows[0].GetStatus());
    EXPECT_EQ("f", rows[0].GetFilelist());
}

TEST_F(MaterialDatabase, FailedWritesAreReportedAsFailures) {
    // A folder where the file should be: nothing can be opened.
    helper.GetDbPath();
    // A folder occupies the file's path, so each open fails.
    ASSERT_TRUE(CreateDirectoryA(root.DatabasePath().c_str(), nullptr));
    EXPECT_FALSE(helper.SetStatus(kPenrikId, 5));
    EXPECT_FALSE(helper.WriteRecord(Row(kPenrikId, "53301003", "a", 5)));
    EXPECT_FALSE(helper.DeleteById(kPenrikId));
    CMtDlTabArray rows = {Row(kPenrikId, "", "kept", 4)};
    // A failed refresh returns false and leaves every entry as it was.
    EXPECT_FALSE(helper.RefreshRecords(rows));
    EXPECT_EQ("kept", rows[0].GetName());
    EXPECT_EQ(4, rows[0].GetStatus());
    // A failed count yields 0.
    EXPECT_EQ(0, helper.CountByStatus(5));
    bool failed = false;
    EXPECT_FALSE(helper.SelectOneById(kPenrikId, nullptr, &failed));
    // The flag tells a failed lookup apart from a plain miss, since both return false.
    EXPECT_TRUE(failed);
}

TEST_F(MaterialDatabase, FailingBatchCommitsNothing) {
    ASSERT_TRUE(helper.WriteRecord(Row(kSabloId, "43301201", "kept", 5)));
    // The trigger aborts only the insert of the row named "bad". It is created over a separate
    // connection.
    RunSql("create trigger refuse before insert on Download when new.Name = 'bad' begin select raise(abort, 'no'); end");
    // The "good" row is written first, yet afterwards only the row stored before the batch
    // remains. The whole batch commits or none of it does.
    EXPECT_FALSE(helper.WriteRecords({Row(kPenrikId, "53301003", "good", 5), Row("5330100300000001", "", "bad", 5)}));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    EXPECT_EQ((std::vector<std::string>{kSabloId}), IdsOf(rows));
}

// Two threads write different columns of the same new ids at once: every
// write succeeds and no value is lost.
TEST_F(MaterialDatabase, TwoThreadsWritingTheSameNewIdsLoseNothing) {
    // The table exists before the threads start, so they race only over rows.
    helper.EnsureTable();
    const int kIds = 60;
    std::atomic<int> ready(0);
    // Each thread counts itself in, then spins until both have arrived, so their writes overlap.
    auto startTogether = [&ready] {
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
    };
    auto idOf = [](int i) {
        char id[17];
        wsprintfA(id, "53301003%06d01", i);
        return std::string(id);
    };
    // The vectors are sized up front, and each thread writes only its own vector by index.
    std::vector<BOOL> nameResults(kIds, FALSE);
    std::vector<BOOL> statusResults(kIds, FALSE);
    std::thread names([&] {
        // Each thread uses its own helper, as separate writers would.
        CMtDbDlTabHelper own;
        startTogether();
        for (int i = 0; i < kIds; ++i) nameResults[static_cast<size_t>(i)] = own.SetName(idOf(i), "名字");
    });
    std::thread statuses([&] {
        CMtDbDlTabHelper own;
        startTogether();
        for (int i = 0; i < kIds; ++i) statusResults[static_cast<size_t>(i)] = own.SetStatus(idOf(i), 5);
    });
    names.join();
    statuses.join();

    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    // There must be exactly one row per id, carrying both the name and the status. Neither
    // thread's insert of a missing row may replace the other thread's column.
    ASSERT_EQ(static_cast<size_t>(kIds), rows.size());
    for (int i = 0; i < kIds; ++i) {
        EXPECT_TRUE(nameResults[static_cast<size_t>(i)]) << i;
        EXPECT_TRUE(statusResults[static_cast<size_t>(i)]) << i;
    }
    for (const CMtDlTabStruct& row : rows) {
        EXPECT_EQ("名字", row.GetName()) << row.GetId();
        EXPECT_EQ(5, row.GetStatus()) << row.GetId();
    }
}

TEST_F(MaterialDatabase, TwoThreadsWritingBatchesKeepEveryRow) {
    helper.EnsureTable();
    auto writer = [](int program, std::vector<BOOL>* results) {
        CMtDbDlTabHelper own;
        for (int batch = 0; batch < 10; ++batch) {
            CMtDlTabArray rows;
            for (int i = 0; i < 5; ++i) {
                char id[17];
                // For program 533, batch 2 and i = 3, this gives "5330100302000301", so ids never
                // repeat across threads or batches.
                wsprintfA(id, "%d01003%02d%04d01", program, batch, i);
                rows.push_back(Row(id, std::to_string(program) + "01003", "x", 1));
            }
            // Each call's result is kept per batch. Each vector belongs to one thread only.
            results->push_back(own.WriteRecords(rows));
        }
    };
    std::vector<BOOL> penrik;
    std::vector<BOOL> sablo;
    std::thread a(writer, 533, &penrik);
    std::thread b(writer, 433, &sablo);
    a.join();
    b.join();
    for (BOOL ok : penrik) EXPECT_TRUE(ok);
    for (BOOL ok : sablo) EXPECT_TRUE(ok);
    // Two programs times 10 batches times 5 rows gives 100 rows, all with status 1.
    EXPECT_EQ(100, helper.CountByStatus(1));
    CMtDlTabArray rows;
    ASSERT_TRUE(helper.SelectAll(rows));
    EXPECT_EQ(100u, rows.size());
}

}  // namespace
