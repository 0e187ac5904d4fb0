// The download list's real windows over a scratch Material.dat: rows as the
// table holds them, events from a worker thread, scrolling, sorting,
// clearing, the row actions that reach the store page, and hiding.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "des_cipher.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "private_messages.h"
#include "process_utils.h"
#include "resource.h"
#include "test_files.h"
#include "udownloaddlg.h"

namespace {

// 16-character id with n as three digits at offset 11; the buffer of 17 holds the terminator.
std::string Id(int n) {
    char text[17];
    snprintf(text, sizeof text, "53301100000%03d01", n);
    return text;
}

// The url and score columns are written enciphered to hex; the row action test later expects them
// back in plain text in the record.
std::string Encipher(const std::string& plain) {
    std::string hex;
    DesEncryptText(plain, &hex);
    return hex;
}

// Writing an id already in the table is expected to replace its row, as the tests that rewrite a
// status mid-test rely on.
void WriteRow(const std::string& id, const std::string& name, int status, const std::string& date = "2026-12-01 10:00") {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetName(name);
    row.SetType("53301201");
    row.SetStatus(status);
    row.SetDate(date);
    row.SetUrl(Encipher("http://127.0.0.1/material/package/" + id + ".mtd"));
    row.SetScore(Encipher("3"));
    ASSERT_TRUE(CMtDbDlTabHelper().WriteRecord(row));
}

// -1 when the table has no row for the id, otherwise the first row's status.
int StoredStatus(const std::string& id) {
    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectById(rows, id);
    return rows.empty() ? -1 : rows[0].GetStatus();
}

// What the store page received from the list.
struct PageRequest {
    UINT message;
    tagDownloadRowRecord record;
};
// Filled by PageProc and cleared in SetUp, so each test sees only its own requests.
std::vector<PageRequest> g_requests;
HWND g_page = nullptr;

// Records the three requests by copying the record out of lParam, so the checks do not depend on
// the sender's storage after the send returns.
LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MATERIAL_DOWNLOAD_AGAIN || message == WM_MATERIAL_CANCEL_DOWNLOAD ||
        message == WM_MATERIAL_UNINSTALL) {
        g_requests.push_back({message, *reinterpret_cast<const tagDownloadRowRecord*>(lParam)});
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Given to the list box in SetUp as the source of the page window its row actions go to.
HWND PageWindow() { return g_page; }

// The progress throttle's clock, moved on by the test instead of waited for.
DWORD g_clockMs = 0;
// Returns only what the test set, so the throttle sees time move exactly as much as the test says.
DWORD TestClock() { return g_clockMs; }
class ScopedTestClock {
public:
    // Installs the test clock, remembering the one it replaces, and starts it at 100000 ms; the
    // destructor puts the previous clock back.
    ScopedTestClock() : previous_(CUDownloadUnit::SetProgressClock(&TestClock)) { g_clockMs = 100000; }
    ~ScopedTestClock() { CUDownloadUnit::SetProgressClock(previous_); }
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;

private:
    CUDownloadUnit::ProgressClock previous_;
};

// Sends from another thread, as the managers do, while this thread pumps.
void SendFromWorker(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A send across threads waits until this thread dispatches it, so this thread keeps calling
    // WaitPumpingMessages until the worker's send has returned.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ::SendMessageA(window, message, wParam, lParam);
        done = true;
    });
    while (!done) WaitPumpingMessages(5);
    // done is already set, so the join only waits for the lambda to return.
    worker.join();
}

struct ChildSearch {
    int id;
    HWND found;
};

// Returning FALSE stops the enumeration at the first child whose control id matches.
BOOL CALLBACK MatchChildId(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (::GetDlgCtrlID(hwnd) != search->id) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// EnumChildWindows also reaches children of children; the result is nullptr when no window has the
// id.
HWND FindChildById(HWND parent, int id) {
    ChildSearch search = {id, nullptr};
    ::EnumChildWindows(parent, &MatchChildId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class DownloadList : public ::testing::Test {
protected:
    // The fake store page is a message-only window, so it receives sent messages without being
    // shown.
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PageProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KestrinFakeStorePage";
        ::RegisterClassA(&wc);
        g_page = ::CreateWindowA("KestrinFakeStorePage", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        g_requests.clear();
        CUDownloadListBox::SetPageWindowSource(&PageWindow);
    }
    void TearDown() override {
        // The list box's page source is reset before the page window it returns is destroyed.
        CUDownloadListBox::SetPageWindowSource(nullptr);
        ::DestroyWindow(g_page);
    }

    // Show is called again to reopen after a hide; Content returns the same content window each
    // time, as the hiding test checks.
    CUDownloadDlg* Open() {
        dialog.Show(nullptr, nullptr);
        return dialog.Content();
    }
    CUDownloadListBox& Box() { return dialog.Content()->ListBox(); }
    HWND ContentWindow() { return dialog.Content()->m_hWnd; }
    // Ids of the row windows from the top down, which are only the rows in view.
    std::vector<std::string> ShownIds() {
        std::vector<std::string> ids;
        for (const auto& row : Box().Rows()) ids.push_back(row->GetEntry()->item.id);
        return ids;
    }
    // The task event goes from another thread to the content window, as from the managers.
    void SendEvent(int code, LPARAM record) {
        SendFromWorker(ContentWindow(), WM_MATERIAL_TASK_EVENT, static_cast<WPARAM>(code), record);
    }

    // Declared before the dialog, so it is constructed first and destroyed last.
    MaterialDataRoot root{"download_list"};
    CUDownloadDlgProxy dialog{static_cast<HWND>(nullptr)};
};

// 20 rows of status 5 give 7 row windows and a scrollbar, with the last written row, Id(19), on
// top.
TEST_F(DownloadList, ShowsTheTableLastRowFirstInSevenRowsWithAScrollbar) {
    for (int i = 0; i < 20; ++i) WriteRow(Id(i), "素材" + std::to_string(i), 5);
    Open();
    ASSERT_EQ(Box().Rows().size(), 7u);
    EXPECT_TRUE(Box().IsScrollbarShown());
    EXPECT_EQ(ShownIds()[0], Id(19));
    EXPECT_EQ(Box().Rows()[0]->GetShownName(), "素材19");
    EXPECT_TRUE(::IsWindowVisible(FindChildById(Box().m_hWnd, IDC_DOWNLOAD_SCROLLBAR)));

    // Wheel deltas add up: one item per 120.
    Box().SendMessage(WM_VSCROLL, SB_BOTTOM);
    // SB_BOTTOM goes to 20 - 7 = 13.
    EXPECT_EQ(Box().Items().FirstVisible(), 13u);
    // 60 is half a notch: no move yet; the next 60 makes 120 and moves up one to 12.
    Box().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60));
    EXPECT_EQ(Box().Items().FirstVisible(), 13u);
    Box().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60));
    EXPECT_EQ(Box().Items().FirstVisible(), 12u);
    // -240 is two notches down, 12 + 2 = 14, which is clamped back to 13.
    Box().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)));
    EXPECT_EQ(Box().Items().FirstVisible(), 13u);
    // First visible index 13 shows Id(19 - 13) = Id(6).
    EXPECT_EQ(ShownIds()[0], Id(19 - 13));
    Box().SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(Box().Items().FirstVisible(), 12u);
}

// One row fits, so no scrollbar, and a wheel notch down stays at 0.
TEST_F(DownloadList, FewRowsNeedNoScrollbar) {
    WriteRow(Id(1), "a", 1);
    Open();
    EXPECT_EQ(Box().Rows().size(), 1u);
    EXPECT_FALSE(Box().IsScrollbarShown());
    Box().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_EQ(Box().Items().FirstVisible(), 0u);
}

// Each status gets its own row through Id(status), and each row is matched back to its case by
// status.
TEST_F(DownloadList, ActionButtonFollowsTheStatus) {
    const struct {
        int status;
        UINT picture;
        BOOL enabled;
    } cases[] = {{1, IDB_ACTION_AGAIN, TRUE},        {2, IDB_ACTION_WAITING, TRUE},
                 {3, IDB_ACTION_DOWNLOADING, FALSE}, {4, IDB_ACTION_INSTALLING, FALSE},
                 {5, IDB_ACTION_UNINSTALL, TRUE},    {6, IDB_ACTION_UNINSTALLING, FALSE},
                 {7, IDB_ACTION_AGAIN, TRUE},        {8, IDB_ACTION_AGAIN, TRUE}};
    for (const auto& c : cases) WriteRow(Id(c.status), "s", c.status);
    Open();
    for (const auto& row : Box().Rows()) {
        int status = row->GetEntry()->item.status;
        for (const auto& c : cases) {
            if (c.status != status) continue;
            EXPECT_EQ(row->GetActionPicture(), c.picture) << status;
            EXPECT_EQ(row->IsActionEnabled(), c.enabled) << status;
        }
    }
}

// The test clock makes the throttle exact: the step at +600 ms is shown, the one only 100 ms later
// is held back, and the one 500 ms after that shows the latest numbers.
TEST_F(DownloadList, ProgressFromAWorkerThreadIsShownAtMostTwiceASecond) {
    ScopedTestClock clock;
    WriteRow(Id(1), "进度", 2);
    Open();
    tagDlBeginParam begin;
    begin.id = Id(1);
    begin.name = "进度";
    SendEvent(kEventDownloadStarted, reinterpret_cast<LPARAM>(&begin));
    CUDownloadUnit* row = Box().RowOf(Id(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetActionPicture(), IDB_ACTION_DOWNLOADING);

    tagDlStepParam step;
    step.id = Id(1);
    step.total = 3000000;
    step.received = 100000;
    SendEvent(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));  // starts the clock
    g_clockMs += 600;
    step.received = 700000;
    SendEvent(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    // 700000 / 1024 = 683.6 KB of 3000000 / 1048576 = 2.9 MB; the bar is 700000 / 3000000 * 200,
    // cut to 46.
    EXPECT_EQ(row->GetShownProgress(), "683.6 KB / 2.9 MB");
    EXPECT_EQ(row->GetShownBarWidth(), 46);
    g_clockMs += 100;
    step.received = 2000000;
    SendEvent(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(row->GetShownProgress(), "683.6 KB / 2.9 MB");
    g_clockMs += 500;
    SendEvent(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    // 2000000 / 1048576 = 1.9 MB; the bar is 2000000 / 3000000 * 200 = 133.3, cut to 133.
    EXPECT_EQ(row->GetShownProgress(), "1.9 MB / 2.9 MB");
    EXPECT_EQ(row->GetShownBarWidth(), 133);

    // The end of the download: not installed yet, with its date and name.
    tagDlFinishParam finish;
    finish.id = Id(1);
    finish.name = "进度完成";
    finish.date = "2026-12-15 09:30";
    // After the finish event the row shows the "again" picture and takes the name the event
    // carries.
    SendEvent(kEventDownloaded, reinterpret_cast<LPARAM>(&finish));
    EXPECT_EQ(row->GetActionPicture(), IDB_ACTION_AGAIN);
    EXPECT_EQ(row->GetShownName(), "进度完成");
}

// 12 rows of status 3; Id(0) was written first, so it is last and has no row window in the 7
// shown.
TEST_F(DownloadList, EventsForRowsOutOfViewStillReachTheirItems) {
    for (int i = 0; i < 12; ++i) WriteRow(Id(i), "m", 3);
    Open();
    const std::string hidden = Id(0);  // the last item
    ASSERT_EQ(Box().RowOf(hidden), nullptr);
    // The cancel event carries only a pointer to the id string.
    SendEvent(kEventDownloadCancelled, reinterpret_cast<LPARAM>(&hidden));
    EXPECT_EQ(Box().Items().Find(hidden)->status, kMtStatusDownloadFailed);
    // Scrolled back into view it shows what happened.
    Box().SendMessage(WM_VSCROLL, SB_BOTTOM);
    ASSERT_NE(Box().RowOf(hidden), nullptr);
    EXPECT_EQ(Box().RowOf(hidden)->GetActionPicture(), IDB_ACTION_AGAIN);

    // A queued event for a new id puts it at the top, scrolled back there.
    tagDlBeginParam begin;
    begin.id = Id(40);
    begin.name = "新的";
    SendEvent(kEventDownloadQueued, reinterpret_cast<LPARAM>(&begin));
    EXPECT_EQ(Box().Items().FirstVisible(), 0u);
    EXPECT_EQ(ShownIds()[0], Id(40));
    EXPECT_EQ(Box().Rows()[0]->GetActionPicture(), IDB_ACTION_WAITING);
}

// Three rows of status 5 named b, c and a.
TEST_F(DownloadList, NameHeaderSortsDescendingThenAscending) {
    WriteRow(Id(1), "b", 5);
    WriteRow(Id(2), "c", 5);
    WriteRow(Id(3), "a", 5);
    Open();
    HWND header = dialog.Content()->GetDlgItem(IDC_DOWNLOAD_HEAD_NAME);
    auto names = [this] {
        std::string shown;
        for (const auto& row : Box().Rows()) shown += row->GetShownName();
        return shown;
    };
    ::SendMessageA(header, BM_CLICK, 0, 0);
    // The first click on the name header sorts descending, the second ascending.
    EXPECT_EQ(names(), "cba");
    ::SendMessageA(header, BM_CLICK, 0, 0);
    EXPECT_EQ(names(), "abc");
}

// The list is loaded first and the table changed afterwards, so the clear must read the table at
// the moment of the click.
TEST_F(DownloadList, ClearingGoesByTheStatusTheTableHoldsNow) {
    WriteRow(Id(1), "failed", 7);
    WriteRow(Id(2), "not installed", 1);
    WriteRow(Id(3), "installed", 5);
    WriteRow(Id(4), "install failed", 8);
    WriteRow(Id(5), "again", 7);
    Open();
    // Meanwhile the store page starts the first one again.
    WriteRow(Id(5), "again", 3);
    ::SendMessageA(dialog.Content()->GetDlgItem(IDC_DOWNLOAD_CLEAR), BM_CLICK, 0, 0);
    // Stored statuses 7, 1 and 8 are deleted; the installed row and the one downloading again
    // stay, leaving 2 items.
    EXPECT_EQ(StoredStatus(Id(1)), -1);
    EXPECT_EQ(StoredStatus(Id(2)), -1);
    EXPECT_EQ(StoredStatus(Id(4)), -1);
    EXPECT_EQ(StoredStatus(Id(3)), 5);
    EXPECT_EQ(StoredStatus(Id(5)), 3);
    EXPECT_EQ(Box().Items().Count(), 2u);
    ASSERT_NE(Box().RowOf(Id(5)), nullptr);
    // The kept row shows the status the table holds now, 3, not the 7 it was loaded with.
    EXPECT_EQ(Box().RowOf(Id(5))->GetActionPicture(), IDB_ACTION_DOWNLOADING);
}

// The row is loaded as installed and rewritten as not installed before the click, so the "download
// again" request shows the status is read from the table at the click.
TEST_F(DownloadList, RowActionsSendTheStatusJustReadAndTheWholeRecord) {
    WriteRow(Id(1), "installed", 5);
    WriteRow(Id(2), "downloading", 3);
    Open();
    // The row still shows "installed", but the table says not installed.
    WriteRow(Id(1), "installed", 1);
    ::SendMessageA(FindChildById(Box().RowOf(Id(1))->m_hWnd, IDC_UNIT_ACTION), BM_CLICK, 0, 0);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].message, WM_MATERIAL_DOWNLOAD_AGAIN);
    EXPECT_EQ(g_requests[0].record.id, Id(1));
    EXPECT_EQ(g_requests[0].record.type, "53301201");
    // url and score arrive in plain text although WriteRow stored them enciphered.
    EXPECT_EQ(g_requests[0].record.url, "http://127.0.0.1/material/package/" + Id(1) + ".mtd");
    EXPECT_EQ(g_requests[0].record.score, "3");

    // The detail panel's cancel of a download hands on the row's record.
    HWND cancel = FindChildById(Box().RowOf(Id(2))->m_hWnd, IDC_DETAIL_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(::IsWindowVisible(cancel));
    ::SendMessageA(cancel, BM_CLICK, 0, 0);
    ASSERT_EQ(g_requests.size(), 2u);
    EXPECT_EQ(g_requests[1].message, WM_MATERIAL_CANCEL_DOWNLOAD);
    EXPECT_EQ(g_requests[1].record.id, Id(2));
    EXPECT_EQ(g_requests[1].record.score, "3");

    // A row message from another thread (or process) is no record of ours.
    tagDownloadRowRecord forged;
    forged.id = Id(1);
    // The worker sends the row messages that the list's own row windows use, with a record made
    // here; the count staying at 2 shows neither reached the page.
    SendFromWorker(Box().m_hWnd, WM_DOWNLOAD_ROW_ACTION, 1, reinterpret_cast<LPARAM>(&forged));
    SendFromWorker(Box().m_hWnd, WM_DOWNLOAD_ROW_CANCEL, 0, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(g_requests.size(), 2u);
}

// Closing by button, by IDCANCEL from Escape, or by WM_CLOSE as Alt+F4 sends is expected to hide
// the same content window, not destroy it.
TEST_F(DownloadList, CloseEscapeAndAltF4HideAndTheNextShowReloads) {
    WriteRow(Id(1), "one", 5);
    Open();
    HWND content = ContentWindow();
    const std::function<void()> closers[] = {
        [&] { ::SendMessageA(dialog.Content()->GetDlgItem(IDC_DOWNLOAD_CLOSE), BM_CLICK, 0, 0); },
        [&] { ::SendMessageA(content, WM_COMMAND, IDCANCEL, 0); },
        [&] { dialog.SendMessage(WM_CLOSE); },
    };
    // Id(1) is already written, so the rows written between closes start at Id(2).
    int n = 2;
    for (const auto& close : closers) {
        close();
        EXPECT_TRUE(::IsWindow(content));
        EXPECT_FALSE(::IsWindowVisible(content));
        EXPECT_FALSE(dialog.IsWindowVisible());
        WriteRow(Id(n++), "later", 1);
        Open();
        EXPECT_TRUE(::IsWindowVisible(content));
        // Reopening brings back the same content window handle.
        EXPECT_EQ(ContentWindow(), content);
    }
    // The close button's reload shows the rows written meanwhile.
    EXPECT_GE(Box().Items().Count(), 2u);
}

}  // namespace
