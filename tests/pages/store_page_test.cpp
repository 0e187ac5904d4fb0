// The material store page with its real script bridge: the stand-in's page
// script runs in the JScript engine with the page's window.external, and
// each click is followed to what it reaches: the Download table, the
// download and install managers (recorders here), the pay and count
// requests and notices of a stand-in main window, and the statuses the page
// script receives through getIdsStatus.
#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <thread>

#include "cppsqlite3.h"
#include "des_cipher.h"
#include "file_utils.h"
#include "detail_windows.h"
#include "fake_page_browser.h"
#include "jscript_page.h"
#include "material_data_root.h"
#include "material_task_events.h"
#include "material_web_dlg.h"
#include "mt_db_tab_helper.h"
#include "mtstate_resource.h"
#include "older_material_table.h"
#include "mtstateinfodlg.h"
#include "page_test_support.h"
#include "pathhelper.h"
#include "process_utils.h"
#include "test_files.h"
#include "text_encoding.h"

namespace {

using page_test::EncodePageText;
using page_test::FakeMainWindow;

const std::string kPen = "5330120312345601";    // Penrik brush
const std::string kTone = "4330150112345702";   // Sablo tone
const std::string kOther = "5330120399999901";  // never downloaded
const std::string kPackageUrl = "http://client.tovemar.test:8081/client/package/5330120312345601.mtd";
// How long a status query's answer may take: a worker's read of a few ids,
// with a wide margin for a loaded machine (the wait ends with the answer).
const unsigned kAnswerMs = 30000;

// What the page asked of its managers, one line per call, and the windows
// on each manager's list.
struct ManagerLog {
    std::vector<std::string> calls;
    std::vector<HWND> downloadWindows, installWindows;
};

void Remove(std::vector<HWND>* windows, HWND window) {
    for (size_t i = windows->size(); i-- > 0;) {
        if ((*windows)[i] == window) windows->erase(windows->begin() + static_cast<std::ptrdiff_t>(i));
    }
}

class RecordingDownloads : public IMaterialDownloads {
public:
    explicit RecordingDownloads(ManagerLog* log) : log_(log) {}
    BOOL AddDownload(const std::string& id, const std::string& request) override {
        log_->calls.push_back("add " + id + " " + request);
        return TRUE;
    }
    void CancelDownload(const std::string& id) override { log_->calls.push_back("cancel " + id); }
    void AddNotifyWindow(HWND window) override { log_->downloadWindows.push_back(window); }
    void RemoveNotifyWindow(HWND window) override { Remove(&log_->downloadWindows, window); }

private:
    ManagerLog* log_;
};

class RecordingInstalls : public IMaterialInstalls {
public:
    explicit RecordingInstalls(ManagerLog* log) : log_(log) {}
    void SetOwnerPage(HWND) override {}
    void SetMainWindow(HWND) override {}
    void AddNotifyWindow(HWND window) override { log_->installWindows.push_back(window); }
    void RemoveNotifyWindow(HWND window) override { Remove(&log_->installWindows, window); }
    int AddInstallTask(const std::string& id, const std::string& type) override {
        log_->calls.push_back("install " + id + " " + type);
        return 1;
    }
    int NotifyStatus(const std::string& id, int event) override {
        log_->calls.push_back("notify " + id + " " + std::to_string(event));
        return 1;
    }
    void QueueUninstall(const std::string& id) override { log_->calls.push_back("uninstall " + id); }

private:
    ManagerLog* log_;
};

// Holds the material database locked from a thread of its own, as a writer
// of another process would, until Open(); every reader waits behind it.
// After kSafetyMs it opens by itself, so that a page that waits for the
// database on the test's thread cannot hang the test.
class DatabaseGate {
public:
    static constexpr DWORD kSafetyMs = 10000;

    explicit DatabaseGate(const std::string& path) {
        holder_ = std::thread([this, path] {
            try {
                CppSQLite3DB db;
                db.Open(path.c_str());
                db.ExecuteDml("begin exclusive transaction;");
                ::SetEvent(locked_);
                ::WaitForSingleObject(open_, kSafetyMs);
                db.ExecuteDml("commit transaction;");
            } catch (const CppSQLite3Exception& error) {
                failure_ = error.ErrorMessage();
                ::SetEvent(locked_);
            }
        });
        ::WaitForSingleObject(locked_, INFINITE);
    }
    ~DatabaseGate() {
        Open();
        holder_.join();
        ::CloseHandle(locked_);
        ::CloseHandle(open_);
    }
    const std::string& Failure() const { return failure_; }
    void Open() { ::SetEvent(open_); }

private:
    HANDLE locked_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE open_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string failure_;
    std::thread holder_;
};

// Holds the first worker of the store page that reaches the step until
// Release(). After kSafetyMs it goes on by itself, so that a page that never
// lets the test go on cannot hang it.
class WorkerHold {
public:
    static constexpr DWORD kSafetyMs = 10000;

    ~WorkerHold() {
        Release();
        SetStorePageStepHook(nullptr);
        ::CloseHandle(held_);
        ::CloseHandle(release_);
    }
    void Hold(StorePageStep step) {
        SetStorePageStepHook([this, step](StorePageStep reached) {
            if (reached != step || taken_.exchange(true)) return;
            ::SetEvent(held_);
            ::WaitForSingleObject(release_, kSafetyMs);
        });
    }
    bool WaitUntilHeld() { return ::WaitForSingleObject(held_, kAnswerMs) == WAIT_OBJECT_0; }
    void Release() { ::SetEvent(release_); }

private:
    HANDLE held_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> taken_{false};
};

std::string Deciphered(const std::string& hex) {
    std::string plain;
    DesDecryptText(hex, &plain);
    return plain;
}

class StorePageTest : public ::testing::Test {
protected:
    void SetUp() override { page_test::UseTestHosts(); }

    void TearDown() override {
        hold_.Release();
        if (scriptObject_) scriptObject_->Release();
        script_.reset();
        store_.reset();
        SetDetailWindowOpener(nullptr);
    }

    CMtDbDlTabHelper& Db() { return db_; }
    CMtDlTabStruct Row(const std::string& id) {
        CMtDlTabArray rows;
        db_.SelectById(rows, id);
        for (const CMtDlTabStruct& row : rows) {
            if (row.GetId() == id) return row;
        }
        CMtDlTabStruct none;
        none.SetStatus(-1);  // no row
        return none;
    }

    std::vector<std::string> ColumnNames() {
        CDbFieldContainer columns;
        db_.ReadTableColumns("Download", columns);
        std::vector<std::string> names;
        for (const CDbField& field : columns.Fields()) names.push_back(field.GetName());
        return names;
    }

    // Opens the store with the page script and its items loaded; unless
    // told otherwise, once the page's opening work on the table is done.
    void Open(HWND parent = nullptr, bool waitForOpening = true) {
        store_.reset(new CUMaterialWebDlg(parent ? parent : parent_.hwnd()));
        store_->SetOwnerWnd(main_.hwnd());
        store_->SetManagersForPage(std::unique_ptr<IMaterialDownloads>(new RecordingDownloads(&log_)),
                                   std::unique_ptr<IMaterialInstalls>(new RecordingInstalls(&log_)));
        ASSERT_TRUE(store_->Create());
        page_ = store_->GetMaterialPage();
        ASSERT_NE(nullptr, page_);
        EXPECT_EQ(page_->m_hWnd, GetMaterialPageWindow());
        page_->SetNotifyWnd(main_.hwnd());
        browser_ = factory_.ForWindow(page_->m_hWnd);
        ASSERT_NE(nullptr, browser_);
        browser_->topUrl = page_test::ServiceUrl(L"/client/tool/list/");

        IDispatch* external = page_->GetExternal();
        script_.reset(new JScriptPage(external));
        external->Release();
        ASSERT_TRUE(script_->IsReady());
        ASSERT_TRUE(script_->Run(Items() + page_test::PageScript())) << script_->LastError();
        scriptObject_ = script_->GetScriptDispatch();
        browser_->script = scriptObject_;
        log_.calls.clear();
        if (waitForOpening) {
            ASSERT_TRUE(page_->WaitForQueries(kAnswerMs));
        }
    }

    static std::string Item(const std::string& id, const std::string& type, const std::string& score,
                            const std::string& request, const std::string& detail) {
        return "{id: '" + id + "', type: '" + type + "', score: '" + score + "', request: '" +
               EncodePageText(request) + "', detail: '" + EncodePageText(detail) + "'}";
    }
    static std::string Items() {
        return "var storeItems = [" +
               Item(kPen, "53301203", "10", "笔刷," + kPackageUrl,
                    "http://client.tovemar.test:8081/client/tool/detail/" + kPen) +
               ", " + Item(kTone, "43301501", "0", "网点,http://client.tovemar.test:8081/client/package/t.mtd", "") +
               ", " + Item(kOther, "53301203", "5", "other,http://elsewhere.example/o.mtd",
                           "http://elsewhere.example/detail") +
               "];\n";
    }

    // The status the page script holds for the id ("" when none came).
    std::string PageStatus(const std::string& id) { return script_->Eval("statusOf('" + id + "')"); }
    bool Click(const std::string& code) { return script_->Run(code); }

    MaterialDataRoot root_{"storepage"};
    CMtDbDlTabHelper db_;
    FakeBrowserFactory factory_;
    page_test::ParentWindow parent_;
    FakeMainWindow main_;
    ManagerLog log_;
    WorkerHold hold_;  // outlives the store and its workers
    std::unique_ptr<CUMaterialWebDlg> store_;
    CMaterialNagWebDlg* page_ = nullptr;
    FakePageBrowser* browser_ = nullptr;
    std::unique_ptr<JScriptPage> script_;
    IDispatch* scriptObject_ = nullptr;
};

TEST_F(StorePageTest, ListedIdsAreAnsweredWithTheirRowsStatusAsText) {
    Db().SetStatus(kPen, 5);
    Db().SetStatus(kTone, 8);
    Open();
    ASSERT_TRUE(Click("startStorePage()"));
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kOther) != ""; }, kAnswerMs));
    EXPECT_EQ("5", PageStatus(kPen));
    EXPECT_EQ("8", PageStatus(kTone));
    EXPECT_EQ("1", PageStatus(kOther));  // no row
    EXPECT_EQ("string", script_->Eval("typeof statusOf('" + kPen + "')"));
    EXPECT_EQ(-1, Row(kOther).GetStatus());  // the query writes nothing
    EXPECT_EQ(kPen + "," + kTone + "," + kOther, page_->GetListedIds());

    // endLoadPage answers the same query.
    Db().SetStatus(kPen, 6);
    ASSERT_TRUE(Click("finishStorePage()"));
    EXPECT_TRUE(page_test::PumpUntil([&] { return PageStatus(kPen) == "6"; }, kAnswerMs));
}

// A page that lists 10 000 ids: both of its status queries run on workers,
// so its calls return while the database is still locked, and once it opens
// the newer query's answer comes (the older one's is not given).
TEST_F(StorePageTest, StatusQueriesOfManyIdsLeaveTheWindowsThreadFree) {
    Db().SetStatus(kPen, 5);
    Open();
    ASSERT_TRUE(Click("var answers = 0, answerIds = getIdsStatus;"
                      "getIdsStatus = function (text) { ++answers; return answerIds(text); };"));
    std::string ids = kPen, last;
    for (int i = 1; i < 10000; ++i) {
        char id[17];
        wsprintfA(id, "43301501%06d02", i);
        ids += std::string(",") + id;
        last = id;
    }
    {
        DatabaseGate gate(root_.DatabasePath());
        ASSERT_EQ("", gate.Failure());
        ASSERT_TRUE(Click("window.external.responseListIds('" + ids + "'); window.external.endLoadPage();"));
        EXPECT_EQ("0", script_->Eval("answers"));
        EXPECT_EQ("", PageStatus(kPen));
        gate.Open();
        ASSERT_TRUE(page_test::PumpUntil([&] { return script_->Eval("answers") == "1"; }, kAnswerMs));
        ASSERT_TRUE(page_->WaitForQueries(kAnswerMs));
    }
    EXPECT_EQ("1", script_->Eval("answers"));
    EXPECT_EQ("5", PageStatus(kPen));
    EXPECT_EQ("1", PageStatus(last));
    EXPECT_EQ(ids, page_->GetListedIds());
}

TEST_F(StorePageTest, WorkLeftUnfinishedStartsAgainAsNotInstalled) {
    Db().SetStatus(kPen, 2);
    Db().SetStatus(kTone, 4);
    Db().SetStatus(kOther, 5);
    Open();
    EXPECT_EQ(1, Row(kPen).GetStatus());
    EXPECT_EQ(1, Row(kTone).GetStatus());
    EXPECT_EQ(5, Row(kOther).GetStatus());
}

// The older removal library's table with rows, and the page's opening held
// on its worker: the window's thread goes on, a status query waits for the
// opening, and its answer reads the upgraded table with the unfinished work
// set back.
TEST_F(StorePageTest, OpeningUpgradesAnOlderTableOnAWorkerBeforeAnyQuery) {
    CreateOlderMaterialTable({"'" + kPen + "',5,'old','53301203','U','2026-12-01 08:00','S','brush'",
                      "'" + kTone + "',3,'tone','43301501','','0000-00-00','',''"});
    hold_.Hold(StorePageStep::kOpening);
    Open(nullptr, false);
    ASSERT_TRUE(hold_.WaitUntilHeld());
    ASSERT_TRUE(Click("startStorePage()"));
    page_test::PumpFor(100);
    EXPECT_EQ("", PageStatus(kPen));

    hold_.Release();
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kOther) != ""; }, kAnswerMs));
    EXPECT_EQ("5", PageStatus(kPen));
    EXPECT_EQ("1", PageStatus(kTone));
    EXPECT_EQ("1", PageStatus(kOther));
    EXPECT_EQ((std::vector<std::string>{"Id", "Status", "Name", "Type", "Url", "Date", "Score", "Filelist", "Guid"}),
              ColumnNames());
    CMtDlTabStruct kept = Row(kPen);
    EXPECT_EQ("old", kept.GetName());
    EXPECT_EQ("2026-12-01 08:00", kept.GetDate());
    EXPECT_EQ("brush", kept.GetFilelist());
    EXPECT_EQ(1, Row(kTone).GetStatus());
}

// A slow first status query and a fast second one: the page keeps the
// second one's answer, whichever script method started each, and never
// gets the first one's.
TEST_F(StorePageTest, OnlyTheNewestQuerysAnswerReachesThePage) {
    struct Case {
        const char* first;
        const char* second;
        const char* penAtTheEnd;  // "": the first list's id the second does not list
    } cases[] = {
        {"startStorePage()", "finishStorePage()", "6"},
        {"startStorePage()", "window.external.responseListIds('4330150112345702')", ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Db().SetStatus(kPen, 5);
        Db().SetStatus(kTone, 8);
        ASSERT_TRUE(Click("statuses = {};"));
        WorkerHold hold;
        hold.Hold(StorePageStep::kQueryAnswer);
        ASSERT_TRUE(Click(c.first));
        ASSERT_TRUE(hold.WaitUntilHeld());
        Db().SetStatus(kPen, 6);
        Db().SetStatus(kTone, 7);
        ASSERT_TRUE(Click(c.second));
        ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kTone) == "7"; }, kAnswerMs));
        hold.Release();
        ASSERT_TRUE(page_->WaitForQueries(kAnswerMs));
        EXPECT_EQ(c.penAtTheEnd, PageStatus(kPen));
        EXPECT_EQ("7", PageStatus(kTone));
    }
}

// A status pushed while a query runs (here the install step's end) is newer
// than what the query read: its answer leaves that status as pushed and
// gives the others.
TEST_F(StorePageTest, AStatusPushedDuringAQueryOutlivesItsAnswer) {
    Db().SetStatus(kTone, 8);
    Open();
    hold_.Hold(StorePageStep::kQueryAnswer);
    ASSERT_TRUE(Click("startStorePage()"));
    ASSERT_TRUE(hold_.WaitUntilHeld());
    std::string id = kPen;
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_STATUS_CHANGED, reinterpret_cast<WPARAM>(&id), 5);
    EXPECT_EQ("5", PageStatus(kPen));
    hold_.Release();
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kTone) != ""; }, kAnswerMs));
    ASSERT_TRUE(page_->WaitForQueries(kAnswerMs));
    EXPECT_EQ("5", PageStatus(kPen));
    EXPECT_EQ("8", PageStatus(kTone));
    EXPECT_EQ("1", PageStatus(kOther));
}

TEST_F(StorePageTest, EveryPieceIsAnsweredAndOnlyMaterialIdsAreLookedUp) {
    Db().SetStatus(kPen, 5);
    Open();
    // Empty pieces, a path, quotes and GBK text: each answered 1, as given.
    std::string hostile = kPen + ",,..\\\\..\\\\x,a\\\"b," + AnsiToUtf8("素材");
    ASSERT_TRUE(Click("window.external.responseListIds('" + hostile + "')"));
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kPen) != ""; }, kAnswerMs));
    EXPECT_EQ("5", PageStatus(kPen));
    EXPECT_EQ("1", PageStatus(""));
    EXPECT_EQ("1", PageStatus("..\\\\..\\\\x"));
    EXPECT_EQ("1", PageStatus("a\\\"b"));
    EXPECT_EQ("1", PageStatus(AnsiToUtf8("素材")));
    EXPECT_EQ(-1, Row("..\\..\\x").GetStatus());

    // A query with nothing to answer calls nothing.
    CMtDlTabArray none;
    EXPECT_EQ(-1, ::SendMessageA(page_->m_hWnd, WM_MATERIAL_IDS_STATUS_READY, 0, 0));
    EXPECT_EQ(-1, ::SendMessageA(page_->m_hWnd, WM_MATERIAL_IDS_STATUS_READY, reinterpret_cast<WPARAM>(&none), 0));

    CMtDlTabArray empty = CMaterialNagWebDlg::QueryIdsStatus("");
    ASSERT_EQ(1u, empty.size());
    EXPECT_EQ("[{\"id\":\"\",\"status\":\"1\"}]", CMaterialNagWebDlg::FormatIdsStatus(empty));
}

TEST_F(StorePageTest, DownloadClickPaysCountsAndQueues) {
    Open();
    ASSERT_TRUE(Click("actionClick(0)")) << script_->LastError();
    ASSERT_EQ(2u, main_.received.size());
    EXPECT_EQ(WM_PAY_POINTS_REQUEST, main_.received[0].message);
    EXPECT_EQ(static_cast<WPARAM>(kPayForMaterial), main_.received[0].wParam);
    EXPECT_EQ(kPen, main_.received[0].id);
    EXPECT_EQ("material", main_.received[0].kind);
    EXPECT_EQ(10, main_.received[0].points);
    EXPECT_EQ(WM_USAGE_COUNT, main_.received[1].message);
    EXPECT_EQ("123456", main_.received[1].id);
    EXPECT_EQ("download", main_.received[1].kind);
    EXPECT_EQ("material", main_.received[1].category);
    EXPECT_EQ(std::vector<std::string>{"add " + kPen + " 笔刷," + kPackageUrl}, log_.calls);
    CMtDlTabStruct row = Row(kPen);
    EXPECT_EQ("53301203", row.GetType());
    EXPECT_EQ(kPackageUrl, Deciphered(row.GetUrl()));
    EXPECT_EQ("10", Deciphered(row.GetScore()));
}

TEST_F(StorePageTest, RefusedPaymentOrCountQueuesNothing) {
    struct Case {
        LRESULT pay, count;
        size_t messages;
    } cases[] = {{-1, 0, 1}, {0, -1, 2}, {3, 0, 1}};
    Open();
    for (const Case& c : cases) {
        main_.received.clear();
        main_.payAnswer = c.pay;
        main_.countAnswer = c.count;
        ASSERT_TRUE(Click("actionClick(0)"));
        EXPECT_EQ(c.messages, main_.received.size()) << c.pay << " " << c.count;
        EXPECT_TRUE(log_.calls.empty());
        EXPECT_EQ(-1, Row(kPen).GetStatus());
    }
}

TEST_F(StorePageTest, WithoutTheMainWindowNothingIsDownloaded) {
    Open();
    page_->SetNotifyWnd(nullptr);
    ASSERT_TRUE(Click("actionClick(0)"));
    EXPECT_TRUE(log_.calls.empty());
}

TEST_F(StorePageTest, ButtonOfABusyOrFailedInstallDoesNothing) {
    Open();
    for (int status : {0, 2, 3, 4, 6, 8}) {
        Db().SetStatus(kPen, status);
        std::string fields = kPen + ",53301203,10," + EncodePageText("n," + kPackageUrl);
        ASSERT_TRUE(Click("window.external.doBtnClick('" + fields + "')"));
        EXPECT_TRUE(main_.received.empty()) << status;
        EXPECT_TRUE(log_.calls.empty()) << status;
        EXPECT_EQ(status, Row(kPen).GetStatus());
    }
    // A failed download is downloaded again.
    Db().SetStatus(kPen, 7);
    ASSERT_TRUE(Click("actionClick(0)"));
    EXPECT_EQ(1u, log_.calls.size());
}

TEST_F(StorePageTest, UninstallClickNoticesAndShowsStatusSixAtOnce) {
    Db().SetStatus(kPen, 5);
    Open();
    ASSERT_TRUE(Click("statuses['" + kPen + "'] = '5'; actionClick(0)"));
    EXPECT_EQ("6", PageStatus(kPen));
    EXPECT_EQ(6, Row(kPen).GetStatus());
    EXPECT_EQ((std::vector<std::string>{"notify " + kPen + " 16", "uninstall " + kPen}), log_.calls);
    page_test::PumpQueued();
    auto notices = main_.Of(WM_INSTALL_NOTICE);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(static_cast<WPARAM>(kNoticeUninstalled), notices[0].wParam);
    EXPECT_TRUE(main_.Of(WM_PAY_POINTS_REQUEST).empty());
}

TEST_F(StorePageTest, CancelStopsADownloadOrRemovesOnlyTheMaterialsOwnFolder) {
    Open();
    for (int status : {2, 3}) {
        Db().SetStatus(kPen, status);
        log_.calls.clear();
        ASSERT_TRUE(Click("deleteClick(0)"));
        EXPECT_EQ(std::vector<std::string>{"cancel " + kPen}, log_.calls);
    }

    // Downloaded, not installed: the download folder goes, the row stays 1.
    Db().SetStatus(kPen, 1);
    std::string folder = GetMtDownloadFolder(kPen);
    EnsureFolderExists(folder);
    testing_support::WriteWholeFile(folder + "\\info.xml", "<BaseInfo/>");
    ASSERT_TRUE(Click("deleteClick(0)"));
    EXPECT_FALSE(testing_support::FileExists(folder));
    EXPECT_EQ(1, Row(kPen).GetStatus());
    EXPECT_EQ("1", PageStatus(kPen));

    // Never downloaded: no files, and no row is made for it.
    ASSERT_TRUE(Click("deleteClick(2)"));
    EXPECT_EQ(-1, Row(kOther).GetStatus());

    // A path for an id reaches no folder: Material\Sorc and its parent stay.
    std::string sorc = GetMtDownloadFolder("");
    testing_support::WriteWholeFile(GetMtMainFolder() + "keep.txt", "x");
    for (const char* id : {"..", "..\\\\..", "", "*"}) {
        ASSERT_TRUE(Click(std::string("window.external.cancelBtnClick('") + id + "')"));
    }
    EXPECT_TRUE(testing_support::FileExists(GetMtMainFolder() + "keep.txt"));
    EXPECT_EQ("1", PageStatus(".."));
}

TEST_F(StorePageTest, MalformedClicksAreIgnoredOrAnsweredNotInstalled) {
    Open();
    const std::string request = EncodePageText("n," + kPackageUrl);
    const std::string cases[] = {
        "", kPen, kPen + ",53301203,10",  // fewer than four fields
    };
    for (const std::string& fields : cases) {
        ASSERT_TRUE(Click("window.external.doBtnClick('" + fields + "')"));
    }
    for (const std::string& id : {std::string("..\\\\Sorc"), std::string("533012031234560"), std::string("a\\'b")}) {
        ASSERT_TRUE(Click("window.external.doBtnClick('" + id + ",53301203,10," + request + "')"));
    }
    EXPECT_TRUE(main_.received.empty());
    EXPECT_TRUE(log_.calls.empty());
    EXPECT_EQ("1", PageStatus("533012031234560"));
    EXPECT_EQ("1", PageStatus("a\\'b"));
    // Too few or too many arguments, and numbers for texts.
    EXPECT_FALSE(Click("window.external.doBtnClick()"));
    EXPECT_FALSE(Click("window.external.doBtnClick('a', 'b')"));
    EXPECT_FALSE(Click("window.external.noSuchMethod('a')"));
    EXPECT_TRUE(Click("window.external.jsdemo(5)"));
    EXPECT_TRUE(Click("window.external.cancelBtnClick(5330120312345601)"));
}

TEST_F(StorePageTest, CallsFromAnotherDocumentReachNothing) {
    Open();
    browser_->topUrl = L"http://elsewhere.example/client/tool/list/";
    EXPECT_FALSE(Click("actionClick(0)"));
    EXPECT_FALSE(Click("startStorePage()"));
    EXPECT_TRUE(main_.received.empty());
    EXPECT_TRUE(log_.calls.empty());
}

TEST_F(StorePageTest, TaskEventsDriveTheRowAndThePage) {
    Open();
    tagDlBeginParam begun{kPen, "笔刷"};
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadQueued, reinterpret_cast<LPARAM>(&begun));
    EXPECT_EQ("2", PageStatus(kPen));
    EXPECT_EQ("笔刷", Row(kPen).GetName());
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadStarted, reinterpret_cast<LPARAM>(&begun));
    EXPECT_EQ(3, Row(kPen).GetStatus());

    Db().SetType(kPen, "53301203");
    tagDlFinishParam finished{kPen, "brush.large", "2026-12-15 10:00"};
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloaded, reinterpret_cast<LPARAM>(&finished));
    EXPECT_EQ("4", PageStatus(kPen));
    EXPECT_EQ("brush.large", Row(kPen).GetName());
    EXPECT_EQ(std::vector<std::string>{"install " + kPen + " 53301203"}, log_.calls);

    std::string id = kTone;
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadCancelled, reinterpret_cast<LPARAM>(&id));
    EXPECT_EQ("7", PageStatus(kTone));
    EXPECT_TRUE(main_.Of(WM_INSTALL_NOTICE).empty());
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadFailed, reinterpret_cast<LPARAM>(&id));
    page_test::PumpQueued();
    auto notices = main_.Of(WM_INSTALL_NOTICE);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(static_cast<WPARAM>(kNoticeDownloadFailed), notices[0].wParam);

    // Records missing or with a path for an id change nothing.
    std::string bad = "..\\x";
    for (WPARAM code : {2, 3, 4, 5, 6, 99}) ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, code, 0);
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadFailed, reinterpret_cast<LPARAM>(&bad));
    EXPECT_EQ(-1, Row(bad).GetStatus());

    // The install step's status changes.
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_STATUS_CHANGED, reinterpret_cast<WPARAM>(&id), 5);
    EXPECT_EQ(5, Row(kTone).GetStatus());
    EXPECT_EQ("5", PageStatus(kTone));
}

TEST_F(StorePageTest, DownloadListRequests) {
    Open();
    tagDownloadRowRecord record{kPen, "53301203", "http://client.tovemar.test:8081/p/pen.mtd", "10"};
    // From another thread (or process) these carry no record of ours.
    std::atomic<bool> forged{false};
    std::thread forger([&] {
        for (UINT message : {WM_MATERIAL_CANCEL_DOWNLOAD, WM_MATERIAL_DOWNLOAD_AGAIN, WM_MATERIAL_UNINSTALL}) {
            ::SendMessageA(page_->m_hWnd, message, 0, reinterpret_cast<LPARAM>(&record));
        }
        forged = true;
    });
    while (!forged) WaitPumpingMessages(5);
    forger.join();
    EXPECT_TRUE(log_.calls.empty());
    EXPECT_TRUE(main_.received.empty());
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_CANCEL_DOWNLOAD, 0, reinterpret_cast<LPARAM>(&record));
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_DOWNLOAD_AGAIN, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ((std::vector<std::string>{"cancel " + kPen, "add " + kPen + " pen," + record.url}), log_.calls);
    ASSERT_EQ(1u, main_.received.size());  // points, no count on this path
    EXPECT_EQ(WM_PAY_POINTS_REQUEST, main_.received[0].message);

    // An address without "." asks for the points and stops.
    log_.calls.clear();
    main_.received.clear();
    record.url = "http://nodot/x";
    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_DOWNLOAD_AGAIN, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(1u, main_.received.size());
    EXPECT_TRUE(log_.calls.empty());

    ::SendMessageA(page_->m_hWnd, WM_MATERIAL_UNINSTALL, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ((std::vector<std::string>{"notify " + kPen + " 16", "uninstall " + kPen}), log_.calls);
    EXPECT_EQ(6, Row(kPen).GetStatus());
    page_test::PumpQueued();
    EXPECT_TRUE(main_.Of(WM_INSTALL_NOTICE).empty());
}

TEST_F(StorePageTest, DetailLinkOpensOnlyThePlatformsPages) {
    Open();
    std::vector<std::string> opened;
    SetDetailWindowOpener([&](DetailKind kind, const std::string& url) {
        EXPECT_EQ(kMaterialDetail, kind);
        opened.push_back(url);
    });
    page_test::BoxRecorder boxes;
    ASSERT_TRUE(Click("detailClick(0)"));
    ASSERT_TRUE(Click("detailClick(1)"));  // empty address
    ASSERT_TRUE(Click("detailClick(2)"));  // elsewhere
    EXPECT_EQ(std::vector<std::string>{"http://client.tovemar.test:8081/client/tool/detail/" + kPen}, opened);
    EXPECT_EQ((std::vector<std::string>{"无法显示该页面！", "无法显示该页面！"}), boxes.texts);
}

TEST_F(StorePageTest, StatusResetsOfOneProgram) {
    Open();
    ASSERT_TRUE(Click("window.external.responseListIds('" + kPen + "," + kTone + "')"));
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(kTone) != ""; }, kAnswerMs));
    ASSERT_TRUE(Click("statuses['" + kPen + "'] = '5'; statuses['" + kTone + "'] = '5';"));
    page_->ResetStatusesOfProgram(533, {kPen, kOther});
    EXPECT_EQ("1", PageStatus(kPen));
    EXPECT_EQ("5", PageStatus(kTone));
    page_->ResetStatusesOfList(433);
    EXPECT_EQ("1", PageStatus(kTone));
    EXPECT_EQ((std::vector<std::string>{"notify " + kPen + " 17", "notify " + kTone + " 17"}), log_.calls);
}

TEST_F(StorePageTest, ClosingWhileQueriesRunEndsThemFirst) {
    Open(nullptr, false);  // the opening may still run too
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Click("startStorePage()"));
    store_.reset();
    EXPECT_EQ(nullptr, GetMaterialPageWindow());
    // Answers that come after the page has gone reach nothing.
    page_test::PumpFor(50);
}

// The install state strip: made with the content page, along the bottom of
// the store's area in the main window, with the pages above it; it hears
// both managers until the store goes, shows the counts and asks the main
// window (its parent's parent) for the download list.
TEST_F(StorePageTest, StateStripLiesBelowThePagesAndHearsBothManagers) {
    Db().SetStatus(kPen, 5);
    Db().SetStatus(kTone, 6);
    Db().SetStatus(kOther, 1);
    Open(main_.hwnd());
    CMtStateInfoDlg* strip = store_->GetStateDialog();
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(static_cast<UINT>(IDD_MTSTATE), strip->GetTemplateId());
    EXPECT_EQ(store_->m_hWnd, strip->GetParent());
    EXPECT_TRUE(::GetWindowLongA(strip->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(std::vector<HWND>({page_->m_hWnd, strip->m_hWnd}), log_.downloadWindows);
    EXPECT_EQ(std::vector<HWND>{strip->m_hWnd}, log_.installWindows);
    EXPECT_EQ("2", strip->GetLabelText(IDC_MTSTATE_INSTALLED));

    // The main window's page area: the strip along its bottom, every page
    // above it and none under it.
    store_->MoveWindow(200, 98, 708, 458);
    RECT own = strip->GetRectInParent();
    const int stripHeight = own.bottom - own.top;
    EXPECT_GT(stripHeight, 0);
    EXPECT_EQ(0, own.left);
    EXPECT_EQ(708, own.right);
    EXPECT_EQ(458, own.bottom);
    for (CUlDHtmlDialog* page : {store_->GetContentPage(), store_->GetErrorPage(), store_->GetLoadingPage()}) {
        RECT rect = page->GetRectInParent();
        EXPECT_EQ(0, rect.left);
        EXPECT_EQ(0, rect.top);
        EXPECT_EQ(708, rect.right);
        EXPECT_EQ(own.top, rect.bottom);
        EXPECT_EQ(own.top, factory_.ForWindow(page->m_hWnd)->rect.bottom);  // the page's browser too
    }

    // A manager's event reaches the strip.
    tagDlStepParam step{2048, 512, kPen};
    for (HWND window : log_.downloadWindows)
        ::SendMessageA(window, WM_MATERIAL_TASK_EVENT, kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ("25%", strip->GetLabelText(IDC_MTSTATE_CURRENT_PERCENT));

    ::SendMessageA(::GetDlgItem(strip->m_hWnd, IDC_MTSTATE_SHOW_LIST), BM_CLICK, 0, 0);
    ASSERT_TRUE(page_test::PumpUntil([&] { return !main_.Of(WM_SHOW_DOWNLOAD_LIST).empty(); }, kAnswerMs));
    EXPECT_EQ(1u, main_.Of(WM_SHOW_DOWNLOAD_LIST).size());

    store_.reset();
    EXPECT_TRUE(log_.installWindows.empty());
    EXPECT_TRUE(log_.downloadWindows.empty());
}

}  // namespace
