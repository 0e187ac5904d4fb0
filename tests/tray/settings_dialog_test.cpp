// The settings dialog driven through its real window, against a scratch
// data root and a recorded autostart agent whose Run key is a flag: Wine
// has no elevation prompt, so "declined", "never connects" and "not written"
// come from the recorder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt_ini.h"
#include "dialog_driver.h"
#include "message_box_hook.h"
#include "pathhelper.h"
#include "resource.h"
#include "test_files.h"
#include "user_set_dlg.h"
#include "user_setting_defaults.h"

namespace {

using dialog_test::Click;
using dialog_test::Drive;
using dialog_test::Step;
using testing_support::FileExists;
using testing_support::ScopedEnvironment;
using testing_support::ScratchFolder;

// Default that ReadString returns for an absent key, so a test can tell an unwritten key from any
// stored value such as "0".
const char kMissing[] = "(missing)";
// kDone and kFailed are the message-box texts expected after an apply, compared with the texts the
// fixture's answerer collects in boxes_.
const char kDone[] = "设置成功";
const char kFailed[] = "设置失败";

// What the agent was asked, and how it behaves.
struct AgentLog {
    // Start() returns this, so false makes the dialog see a failure before any command is sent:
    // the "declined or never connects" case.
    bool starts = true;         // false: declined, or never connected
    // Send records the command before returning FALSE, so sent still lists a command the agent was
    // gone for.
    bool takesCommands = true;  // false: gone before the command
    // When false, Send still succeeds but leaves runKey as it was, so the probe reads the old
    // value back.
    bool writesRunKey = true;   // false: another agent held the mutex, or the write failed
    // Stands in for the Run key value: Powerboot1 sets it, Powerboot0 clears it, and the probe
    // that Run installs reads it.
    bool runKey = false;        // "Tolvane" present
    // Number of Start calls; the tests use it to show the agent is contacted only when an apply
    // carries a changed autostart tick.
    int starts_asked = 0;
    std::vector<std::string> sent;
    // Number of Stop calls; every dialog run is expected to end with exactly one, Cancel included.
    int stops = 0;
};

// Implements IAutostartSwitch over an AgentLog it does not own: the dialog owns the agent through
// its unique_ptr, while the log is a fixture member that outlives every dialog.
class RecordedAgent : public IAutostartSwitch {
public:
    explicit RecordedAgent(AgentLog* log) : log_(log) {}
    BOOL Start() override {
        ++log_->starts_asked;
        return log_->starts;
    }
    BOOL Send(const std::string& command) override {
        log_->sent.push_back(command);
        if (!log_->takesCommands) return FALSE;
        // Only these two commands change runKey; any other command is recorded and acknowledged
        // with no effect.
        if (log_->writesRunKey && command == "Powerboot1") log_->runKey = true;
        if (log_->writesRunKey && command == "Powerboot0") log_->runKey = false;
        return TRUE;
    }
    BOOL Stop() override {
        ++log_->stops;
        return TRUE;
    }

private:
    AgentLog* log_;
};

// Each test gets a scratch folder with TEMP pointed into it, the data folders created, login
// settings prepared, and every message box answered while its text is recorded.
class SettingsDialog : public ::testing::Test {
protected:
    SettingsDialog() : scratch_("settings_dialog"), temp_("TEMP", scratch_.File("Temp")) {
        ::CreateDirectoryA(scratch_.File("Temp").c_str(), nullptr);
        ::CreateDirectoryA(scratch_.File("Velmora").c_str(), nullptr);
        ::CreateDirectoryA(common::pathhelper::GetDataRoot().c_str(), nullptr);
        ::CreateDirectoryA(common::pathhelper::GetUsersMainFolder().c_str(), nullptr);
        PrepareLoginSettings("alice");
        // Each box is answered with 1 at once, so no box blocks the driven dialog; the second
        // argument is ignored.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes_.push_back(text);
            return 1;
        });
    }
    // Clears the hook so that no later box is pushed into the boxes_ of a destroyed fixture.
    ~SettingsDialog() override { SetMessageBoxAnswerer(nullptr); }

    // Builds a fresh dialog on each call, so a table test can run it again after resetting agent_;
    // returns false only when the driver timed out before the steps were done.
    bool Run(std::vector<Step> steps) {
        CUserSetDlgProxy dialog;
        dialog.SetUser("alice");
        dialog.SetAutostartSwitch(std::unique_ptr<IAutostartSwitch>(new RecordedAgent(&agent_)));
        // The recorded agent writes at once: no wait, so no step of the
        // driver runs inside the apply.
        dialog.SetAutostartProbe([this] { return agent_.runKey; }, 0);
        return !Drive(steps, [&] { dialog.DoModal(); }).timedOut;
    }

    // Reads a key of the Setting section from the soft-settings file; kMissing means the key or
    // the whole file is absent.
    static std::string Soft(const char* key) {
        CCryptIniOperate ini;
        ini.SetFilePath(common::pathhelper::GetSettingSoftSetPath());
        std::string value;
        ini.ReadString("Setting", key, &value, kMissing);
        return value;
    }
    // Same as Soft, but reads the per-user settings file.
    static std::string User(const char* section, const char* key) {
        CCryptIniOperate ini;
        ini.SetFilePath(common::pathhelper::GetUserSettingPath("alice"));
        std::string value;
        ini.ReadString(section, key, &value, kMissing);
        return value;
    }
    // Creates the settings folder first, since the ini write targets a file inside it.
    static void StoreAutoOpen(const char* value) {
        ::CreateDirectoryA(common::pathhelper::GetSettingMainFolder().c_str(), nullptr);
        CCryptIniOperate ini;
        ini.SetFilePath(common::pathhelper::GetSettingSoftSetPath());
        ini.WriteString("Setting", "AutoOpen", value);
    }
    // BM_GETCHECK gives 1 for a ticked box and 0 for an unticked one.
    static int Checked(CStandardDialog* content, int id) {
        return static_cast<int>(::SendMessageA(content->GetDlgItem(id), BM_GETCHECK, 0, 0));
    }
    static bool Enabled(CStandardDialog* content, int id) { return ::IsWindowEnabled(content->GetDlgItem(id)) != FALSE; }

    // Declared before temp_, so it is built first; temp_'s initializer already uses scratch_.File.
    ScratchFolder scratch_;
    ScopedEnvironment temp_;
    AgentLog agent_;
    std::vector<std::string> boxes_;
};

// First open with no soft-settings file, so the boxes show defaults merged with the prepared login
// settings.
TEST_F(SettingsDialog, OpensWithTheStoredSettingsAndDefaults) {
    bool looked = false;
    ASSERT_TRUE(Run({[&](CStandardDialog* content) {
                         looked = true;
                         EXPECT_EQ(Checked(content, IDC_USERSET_AUTO_OPEN), 0);  // no SoftSetting.ini
                         EXPECT_EQ(Checked(content, IDC_USERSET_REMEMBER), 1);
                         EXPECT_EQ(Checked(content, IDC_USERSET_AUTO_LOGIN), 0);
                         EXPECT_TRUE(Enabled(content, IDC_USERSET_AUTO_LOGIN));
                         EXPECT_EQ(Checked(content, IDC_USERSET_UPDATE_AUTO), 1);
                         EXPECT_EQ(Checked(content, IDC_USERSET_UPDATE_NEVER), 0);
                         EXPECT_EQ(Checked(content, IDC_USERSET_EXIT_MINIMIZE), 1);
                         EXPECT_FALSE(::IsWindowVisible(content->GetDlgItem(IDC_USERSET_CLEAR_RECORDS)));
                         RECT client = content->GetClientRect();
                         // The content window's client area is expected to be 600 by 400.
                         EXPECT_EQ(client.right, 600);
                         EXPECT_EQ(client.bottom, 400);
                     },
                     Click(IDCANCEL)}));
    EXPECT_TRUE(looked);
    // Even a plain Cancel stops the agent once.
    EXPECT_EQ(agent_.stops, 1);
    // Opening and cancelling never creates the soft-settings file.
    EXPECT_FALSE(FileExists(common::pathhelper::GetSettingSoftSetPath()));
}

TEST_F(SettingsDialog, StartWithWindowsIsReportedSetOnlyWhenTheRunKeySaysSo) {
    struct Case {
        const char* name;
        const char* stored;  // AutoOpen before
        bool runKeyBefore;
        bool starts, takesCommands, writesRunKey;
        int clicks;          // ticks of 1033 (0: only the update mode changes)
        const char* box;
        const char* storedAfter;
        int ticked;
        bool runKeyAfter;
        std::vector<std::string> sent;
    };
    // Reading "not removed": AutoOpen is stored as "1" with the key present, the click unticks,
    // Powerboot0 is sent but not written, so the key stays, the apply box is kFailed, AutoOpen
    // stays "1" and the box is ticked again.
    const Case cases[] = {
        {"no change", "0", false, true, true, true, 0, kDone, "0", 0, false, {}},
        {"accepted", "0", false, true, true, true, 1, kDone, "1", 1, true, {"Powerboot1"}},
        {"switched off", "1", true, true, true, true, 1, kDone, "0", 0, false, {"Powerboot0"}},
        {"declined or never connects", "0", false, false, true, true, 1, kFailed, "0", 0, false, {}},
        {"gone before the command", "0", false, true, false, true, 1, kFailed, "0", 0, false, {"Powerboot1"}},
        {"not written", "0", false, true, true, false, 1, kFailed, "0", 0, false, {"Powerboot1"}},
        {"not removed", "1", true, true, true, false, 1, kFailed, "1", 1, true, {"Powerboot0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the stored value and resets the log, so counters and the fake key
        // start fresh.
        StoreAutoOpen(c.stored);
        agent_ = AgentLog();
        agent_.runKey = c.runKeyBefore;
        agent_.starts = c.starts;
        agent_.takesCommands = c.takesCommands;
        agent_.writesRunKey = c.writesRunKey;
        boxes_.clear();
        int tickedAfter = -1;
        std::vector<Step> steps;
        // One click flips the tick away from the stored value; zero clicks leave autostart
        // unchanged.
        for (int i = 0; i < c.clicks; ++i) steps.push_back(Click(IDC_USERSET_AUTO_OPEN));
        // The update-mode click gives every case some change to apply, so Update is written as "2"
        // even in "no change".
        steps.push_back(Click(IDC_USERSET_UPDATE_NOTIFY));
        steps.push_back(Click(IDC_USERSET_APPLY));
        // Read after the apply and before OK, to show whether a failed switch put the tick back.
        steps.push_back([&](CStandardDialog* content) { tickedAfter = Checked(content, IDC_USERSET_AUTO_OPEN); });
        steps.push_back(Click(IDOK));
        ASSERT_TRUE(Run(steps));
        // Start is asked once only when the tick was changed.
        EXPECT_EQ(agent_.starts_asked, c.clicks ? 1 : 0);
        EXPECT_EQ(agent_.sent, c.sent);
        // The apply's box, then OK's (nothing left to switch by then).
        EXPECT_EQ(boxes_, (std::vector<std::string>{c.box, kDone}));
        EXPECT_EQ(Soft("AutoOpen"), c.storedAfter);
        EXPECT_EQ(tickedAfter, c.ticked);
        EXPECT_EQ(agent_.runKey, c.runKeyAfter);
        EXPECT_EQ(Soft("Update"), "2");  // the other settings are written in every case
        EXPECT_EQ(agent_.stops, 1);
    }
}

// The first apply fails because Start returns false, the box goes back to unticked, the second
// click ticks it again, and the second apply succeeds.
TEST_F(SettingsDialog, ARefusedChangeIsTriedAgainOnTheNextApply) {
    StoreAutoOpen("0");
    agent_.starts = false;
    // This step flips starts between the two applies, on the dialog's thread while the dialog is
    // open.
    ASSERT_TRUE(Run({Click(IDC_USERSET_AUTO_OPEN), Click(IDC_USERSET_APPLY), Click(IDC_USERSET_AUTO_OPEN),
                     [&](CStandardDialog*) { agent_.starts = true; }, Click(IDC_USERSET_APPLY), Click(IDCANCEL)}));
    EXPECT_EQ(agent_.starts_asked, 2);
    EXPECT_EQ(boxes_, (std::vector<std::string>{kFailed, kDone}));
    EXPECT_EQ(Soft("AutoOpen"), "1");
    EXPECT_TRUE(agent_.runKey);
}

TEST_F(SettingsDialog, AFailedWriteIsNotReportedAsSuccess) {
    // A folder where SoftSetting.ini belongs: no value can be written there.
    ::CreateDirectoryA(common::pathhelper::GetSettingMainFolder().c_str(), nullptr);
    ASSERT_TRUE(::CreateDirectoryA(common::pathhelper::GetSettingSoftSetPath().c_str(), nullptr));
    ASSERT_TRUE(Run({Click(IDC_USERSET_UPDATE_NOTIFY), Click(IDC_USERSET_APPLY), Click(IDCANCEL)}));
    // Only the write-failure text appears; no kDone follows it.
    EXPECT_EQ(boxes_, std::vector<std::string>{"用户设置写入文档时失败！！"});
    ::RemoveDirectoryA(common::pathhelper::GetSettingSoftSetPath().c_str());
}

// AUTOLOGIN is stored as "1" before opening, so the dialog starts with auto login ticked.
TEST_F(SettingsDialog, UntickingRememberUnticksAndDisablesAutoLogin) {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetUserSettingPath("alice"));
    ini.WriteString("AUTOLOGIN", "AUTOLOGIN", "1");
    bool disabled = false, reenabled = false;
    ASSERT_TRUE(Run({[&](CStandardDialog* content) { EXPECT_EQ(Checked(content, IDC_USERSET_AUTO_LOGIN), 1); },
                     Click(IDC_USERSET_REMEMBER),
                     [&](CStandardDialog* content) {
                         // True only when auto login is both greyed and unticked after Remember
                         // was cleared.
                         disabled = !Enabled(content, IDC_USERSET_AUTO_LOGIN) &&
                                    Checked(content, IDC_USERSET_AUTO_LOGIN) == 0;
                     },
                     Click(IDC_USERSET_APPLY), Click(IDC_USERSET_REMEMBER),
                     [&](CStandardDialog* content) { reenabled = Enabled(content, IDC_USERSET_AUTO_LOGIN); },
                     Click(IDCANCEL)}));
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(reenabled);
    // The apply stored both values as "0"; ticking Remember again re-enables auto login, but
    // Cancel keeps that from being written.
    EXPECT_EQ(User("AUTOLOGIN", "AUTOLOGIN"), "0");
    EXPECT_EQ(User("UserSet", "RememberAcc"), "0");
    // No autostart change, so the agent is never started.
    EXPECT_EQ(agent_.starts_asked, 0);
}

// The Cancel button and the close cross are checked in turn with the same clicks.
TEST_F(SettingsDialog, CancelAndTheCrossWriteNothing) {
    for (int closer : {IDCANCEL, IDC_USERSET_CLOSE}) {
        agent_ = AgentLog();
        ASSERT_TRUE(Run({Click(IDC_USERSET_AUTO_OPEN), Click(IDC_USERSET_EXIT_QUIT), Click(IDC_USERSET_REMEMBER),
                         Click(closer)}));
        EXPECT_EQ(agent_.starts_asked, 0);
        EXPECT_EQ(agent_.stops, 1);
        EXPECT_FALSE(FileExists(common::pathhelper::GetSettingSoftSetPath()));
        // Clicking quit-on-exit and unticking Remember leave the stored values as they were, and
        // no box is shown.
        EXPECT_EQ(User("UserSet", "ExitType"), "0");
        EXPECT_EQ(User("UserSet", "RememberAcc"), "1");
        EXPECT_TRUE(boxes_.empty());
    }
}

// The dialog is built by hand to install a probe with a 200 ms bound that presses Apply from
// inside the wait.
TEST_F(SettingsDialog, APressWhileTheRunKeyIsAwaitedIsNoSecondApply) {
    StoreAutoOpen("0");
    agent_.writesRunKey = false;
    int pressed = 0;
    CUserSetDlgProxy dialog;
    dialog.SetUser("alice");
    dialog.SetAutostartSwitch(std::unique_ptr<IAutostartSwitch>(new RecordedAgent(&agent_)));
    // On its first call the probe clicks Apply in the open content window; because writesRunKey is
    // false it keeps returning false until the bound ends the wait.
    dialog.SetAutostartProbe(
        [&] {
            if (CStandardDialog* content = dialog_test::FindOpenContent()) {
                // pressed counts probe calls; at least two shows the wait polled again after the
                // nested press.
                if (pressed++ == 0) ::SendMessageA(content->GetDlgItem(IDC_USERSET_APPLY), BM_CLICK, 0, 0);
            }
            return agent_.runKey;
        },
        200);
    // The driver's later steps run inside the apply's wait, where presses
    // are ignored: idle steps outlast it before Cancel.
    std::vector<Step> steps = {Click(IDC_USERSET_AUTO_OPEN), Click(IDC_USERSET_APPLY)};
    // Idle steps let the 200 ms wait end before Cancel is clicked.
    steps.insert(steps.end(), 30, [](CStandardDialog*) {});
    steps.push_back(Click(IDCANCEL));
    ASSERT_FALSE(Drive(steps, [&] { dialog.DoModal(); }).timedOut);
    EXPECT_GE(pressed, 2);
    // One Start and one kFailed box mean the press inside the wait started no second apply.
    EXPECT_EQ(agent_.starts_asked, 1);
    EXPECT_EQ(boxes_, std::vector<std::string>{kFailed});
}

// WaitForAutostartValue(read, wanted, bound ms) returns true once read() equals wanted, and false
// at the bound.
TEST(AutostartValue, WaitingEndsWhenTheValueSaysSoOrAfterTheBound) {
    int reads = 0;
    auto appearsOnThirdRead = [&] { return ++reads >= 3; };
    EXPECT_TRUE(WaitForAutostartValue(appearsOnThirdRead, true, 2000));
    // The reader turns true on its third call, so exactly three reads happen and none after the
    // match.
    EXPECT_EQ(reads, 3);
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(WaitForAutostartValue([] { return false; }, true, 200));
    // The 3000 ms ceiling against a 200 ms bound leaves room for a slow machine.
    EXPECT_LT(::GetTickCount64() - start, 3000u);
}

TEST(AutostartValue, AQueuedQuitEndsTheWaitAndStaysForTheThreadsLoop) {
    ::PostQuitMessage(3);
    const ULONGLONG start = ::GetTickCount64();
    // The quit ends the wait with false long before the 5000 ms bound.
    EXPECT_FALSE(WaitForAutostartValue([] { return false; }, true, 5000));
    EXPECT_LT(::GetTickCount64() - start, 2000u);
    MSG msg;
    // The quit must still be in the queue with its code, so the thread's own loop can see it.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
