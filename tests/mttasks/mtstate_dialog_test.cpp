// The install state strip: its counts from the Download table, the percent
// of the download in progress, and its button.
#include <gtest/gtest.h>

#include <memory>

#include "material_data_root.h"
#include "material_task_events.h"
#include "mt_db_tab_helper.h"
#include "mtstate_resource.h"
#include "mtstateinfodlg.h"
#include "task_window.h"

namespace {

// Each test starts from six Download rows: two installed, one uninstalling, two waiting and one
// not installed. The strip is built inside a 700 by 60 STATIC child of the main window.
class StateStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        int serial = 10;
        // The ids run from 5330120312345610 to ...15. The first test expects the uninstalling row
        // to be counted with the two installed ones, giving 3, and the waiting label to read 0
        // until an event arrives.
        for (int status : {kMtStatusInstalled, kMtStatusInstalled, kMtStatusUninstalling, kMtStatusWaiting,
                           kMtStatusWaiting, kMtStatusNotInstalled}) {
            CMtDbDlTabHelper().SetStatus("53301203123456" + std::to_string(serial++), status);
        }
        // The container is the strip's parent, so the button position checked later is measured
        // inside this window's child.
        container = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 60, mainWindow.hwnd(),
                                      nullptr, nullptr, nullptr);
        ASSERT_TRUE(container);
        strip = std::make_unique<CMtStateInfoDlg>(container);
        ASSERT_TRUE(strip->Create());
    }

    // SendMessageA is synchronous, so the strip has handled the event on return, and a pointer to
    // a local stays valid for the call.
    void Send(WPARAM code, LPARAM data) { ::SendMessageA(strip->m_hWnd, WM_MATERIAL_TASK_EVENT, code, data); }
    std::string Text(UINT id) const { return strip->GetLabelText(id); }

    MaterialDataRoot root{"mtstate_test"};
    TaskWindow mainWindow;
    HWND container = nullptr;
    std::unique_ptr<CMtStateInfoDlg> strip;
};

TEST_F(StateStripTest, StartsWithInstalledAndUninstallingCountedInBothLabelsAndNoPercent) {
    EXPECT_EQ(Text(IDC_MTSTATE_DOWNLOADED), "3");
    EXPECT_EQ(Text(IDC_MTSTATE_INSTALLED), "3");
    EXPECT_EQ(Text(IDC_MTSTATE_WAITING), "0");
    EXPECT_EQ(Text(IDC_MTSTATE_DOWNLOADED_CAPTION), "已下载：");
    EXPECT_FALSE(strip->IsLabelVisible(IDC_MTSTATE_CURRENT_PERCENT));
    EXPECT_FALSE(strip->IsLabelVisible(IDC_MTSTATE_CURRENT_CAPTION));
    EXPECT_TRUE(strip->IsLabelVisible(IDC_MTSTATE_WAITING));
}

// Percent is received*100/total, rounded down. 512/2048 gives 25, and 2047/2048 (99.95) gives 99.
// A zero total shows 0% even with 10 received. Code 0x0101 is also expected to act as a progress.
TEST_F(StateStripTest, ProgressShowsTheTruncatedPercentAndAnyOtherEventTheCounts) {
    struct Step {
        WPARAM code;
        int received, total;
        const char* shown;
    };
    for (const Step& step : {Step{1, 512, 2048, "25%"}, Step{0x0101, 2047, 2048, "99%"}, Step{1, 0, 0, "0%"},
                             Step{1, 10, 0, "0%"}, Step{1, 2048, 2048, "100%"}}) {
        // The fields are in the order total, received, id.
        tagDlStepParam data{step.total, step.received, "5330120312345601"};
        Send(step.code, reinterpret_cast<LPARAM>(&data));
        EXPECT_EQ(Text(IDC_MTSTATE_CURRENT_PERCENT), step.shown) << step.received << "/" << step.total;
        EXPECT_TRUE(strip->IsLabelVisible(IDC_MTSTATE_CURRENT_PERCENT));
        EXPECT_TRUE(strip->IsLabelVisible(IDC_MTSTATE_CURRENT_CAPTION));
    }
    // This adds a fourth installed row, so the recount after any non-progress code must read 4
    // installed and 2 waiting.
    CMtDbDlTabHelper().SetStatus("5330120312345699", kMtStatusInstalled);
    const std::string id = "5330120312345601";
    for (WPARAM code : {WPARAM{17}, WPARAM{99}, WPARAM{0x0200}}) {
        // After the first round the percent is already hidden, so this null-data progress must not
        // show it again.
        Send(1, 0);  // a progress without a record changes nothing
        Send(code, reinterpret_cast<LPARAM>(&id));
        EXPECT_FALSE(strip->IsLabelVisible(IDC_MTSTATE_CURRENT_PERCENT)) << code;
        EXPECT_EQ(Text(IDC_MTSTATE_INSTALLED), "4") << code;
        EXPECT_EQ(Text(IDC_MTSTATE_WAITING), "2") << code;
    }
}

// Clicking the button must post, not send, to the main window; the test pumps messages before
// looking.
TEST_F(StateStripTest, TheButtonAsksTheMainWindowForTheDownloadList) {
    HWND button = ::GetDlgItem(strip->m_hWnd, IDC_MTSTATE_SHOW_LIST);
    ASSERT_TRUE(button);
    RECT place;
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, strip->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 560);
    EXPECT_EQ(place.top, 7);
    ::SendMessageA(strip->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MTSTATE_SHOW_LIST, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    // The wait's result is not checked; the size assertion below fails if nothing arrived within
    // 2000 ms.
    PumpUntil([&] { return !mainWindow.posted.empty(); }, 2000);
    ASSERT_EQ(mainWindow.posted.size(), 1u);
    EXPECT_EQ(mainWindow.posted[0].message, static_cast<UINT>(WM_SHOW_DOWNLOAD_LIST));
    EXPECT_EQ(mainWindow.posted[0].wParam, 0u);
}

}  // namespace
