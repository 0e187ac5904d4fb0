// The updater hand-off: the command line, the reading of the updater's
// reports, and the hand-off itself with fake_updater in the place of
// UPDater.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "crypt_ini.h"
#include "message_box_hook.h"
#include "message_pump.h"
#include "pathhelper.h"
#include "process_utils.h"
#include "private_messages.h"
#include "test_files.h"
#include "update_mgr.h"
#include "window/shell_open.h"
#include "window/wnd.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::ScopedEnvironment;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Each entry pairs a string-table id with its exact text, and streaming the id after the check
// makes a failing entry report which id it was. The later hand-off tests compare boxes against the
// texts of 174, 177 and 179 listed here.
TEST(StringTable, RequestAndHandOffTextsLoadUnderTheirNumbers) {
    // The request's debug line, the version label and the hand-offs' boxes
    // are read from the program's string table.
    const struct {
        UINT id;
        const char* text;
    } texts[] = {{169, "网络有故障，无法连接到远程服务器\r\n"},
                 {161, "版本：%s"},
                 {174, "DVK文件缺失，请重新安装！"},
                 {177, "创建管道失败！"},
                 {179, "启动更新器程序失败！"}};
    for (const auto& t : texts) EXPECT_EQ(t.text, LoadResourceString(t.id)) << t.id;
}

// The three settings modes map in reverse, "0" to "2", "1" to "1" and "2" to "0". Any other text
// gives an empty argument, including an empty mode and "01". So the match is on the whole text,
// not on its numeric value.
TEST(UpdatePreference, SettingsModeInTheUpdatersTerms) {
    const struct {
        const char* mode;
        const char* argument;
    } cases[] = {{"0", "2"}, {"1", "1"}, {"2", "0"}, {"3", ""}, {"", ""}, {"01", ""}};
    for (const auto& c : cases) EXPECT_EQ(MapUpdatePreference(c.mode), c.argument) << c.mode;
}

// The arguments are, in order: the program path, the version list address, the version, the mapped
// preference, the pipe name, the always-show flag passed last to the call, and a fixed tag. Here
// preference "2" becomes "0" by the mapping above. The path with spaces shows that quoting keeps
// it one argument. In the source, "\\\\.\\pipe\\mypipe" is the C++ spelling of the pipe name with
// doubled backslashes.
TEST(UpdaterArguments, SevenQuotedArguments) {
    tagUpdateParam params;
    params.versionListUrl = "http://updates.example/client/files.xml";
    params.versionText = "1.0.2.0";
    params.updatePreference = "2";
    EXPECT_EQ(BuildUpdaterArguments("C:\\Program Files\\Kestrin\\Dravik.exe", params, "1"),
              "\"C:\\Program Files\\Kestrin\\Dravik.exe\" \"http://updates.example/client/files.xml\" \"1.0.2.0\" "
              "\"0\" \"\\\\.\\pipe\\mypipe\" \"1\" \"DVK_Updater\"");
}

// The code comes from the leading decimal digits, so "12abc" gives 12 and "abc" gives 0. A
// negative number is not taken as a code: "-5" gives code 0 and keeps "-5" whole as text. Empty
// input gives 0 and empty text.
TEST(PipeMessages, DecimalCodesAndNegativeTexts) {
    const struct {
        const char* received;
        int code;
        const char* text;
    } cases[] = {{"", 0, ""},           {"0", 0, ""},           {"16391", 16391, ""}, {"40964097", 40964097, ""},
                 {"-5", 0, "-5"},       {"abc", 0, ""},         {"12abc", 12, ""}};
    for (const auto& c : cases) {
        const tagPipeMessage message = ReadPipeMessage(c.received);
        EXPECT_EQ(message.code, c.code) << c.received;
        EXPECT_EQ(message.text, c.text) << c.received;
    }
}

// 260 bytes in gives 259 kept. The second Store replaces the first text rather than appending to
// it.
TEST(PipeMessages, BufferKeepsAtMost259BytesUpToAZero) {
    CUpdaterMessageBuffer buffer;
    const std::string full(260, '7');
    buffer.Store(full.data(), 260);
    EXPECT_EQ(buffer.Text(), std::string(259, '7'));
    // The literal is split in two so that the zero escape is not read together with the following
    // digits as one octal escape. Store keeps "12" and drops what follows the zero.
    buffer.Store("12\0" "34", 5);
    EXPECT_EQ(buffer.Text(), "12");
    buffer.Clear();
    EXPECT_EQ(buffer.Text(), "");
}

// Only the starttype element's text is taken, with or without an XML declaration and CRLF line
// ends. If the element is missing or the input is not XML, the result is empty.
TEST(StartType, ReadFromThePendingInstallFile) {
    EXPECT_EQ(ReadStartType("<updater><starttype>1</starttype><install>3</install></updater>"), "1");
    EXPECT_EQ(ReadStartType("<?xml version=\"1.0\"?>\r\n<updater>\r\n<starttype>0</starttype>\r\n</updater>"), "0");
    EXPECT_EQ(ReadStartType("<updater><install>3</install></updater>"), "");
    EXPECT_EQ(ReadStartType("not xml"), "");
}

// What the manager did to the window's list of timers, in order.
struct TimerListRecord {
    std::vector<std::string> calls;
    // Each callback captures this, so the record must outlive any manager handed the list. Arming
    // is recorded as "arm <id> <period>" and stopping as "stop <id>".
    WatchTimerList List() {
        return {[this](UINT_PTR id, UINT periodMs) {
                    calls.push_back("arm " + std::to_string(id) + " " + std::to_string(periodMs));
                },
                [this](UINT_PTR id) { calls.push_back("stop " + std::to_string(id)); }};
    }
};

// A program folder of its own holding fake_updater as UPDater.exe, and a
// data root of its own with the version list's address and the update mode.
class UpdateHandOff : public testing::Test {
protected:
    // Members are built in declaration order, and temp_ takes data_'s Temp path, so data_ must
    // stay declared before temp_.
    UpdateHandOff()
        : data_("handoff_data"), temp_("TEMP", data_.File("Temp")), program_("handoff_program") {}

    // The settings written here are the list address and mode "2", which the argument line must
    // show as "0". The copy is asserted so that a missing fake stops the test in SetUp. The
    // answerer records each box's text and returns 1, so no box waits for input. SetProgramFolder
    // makes the manager look in program_ for UPDater.exe.
    void SetUp() override {
        CreateDirectoryA(data_.File("Temp").c_str(), nullptr);
        CreateDirectoryA(data_.File("Velmora").c_str(), nullptr);
        CreateDirectoryA(common::pathhelper::GetDataRoot().c_str(), nullptr);
        CreateDirectoryA(common::pathhelper::GetSettingMainFolder().c_str(), nullptr);
        WriteIni(common::pathhelper::GetConfigIniPath(), "Updater", "VersionURL", kListUrl);
        WriteIni(common::pathhelper::GetSettingSoftSetPath(), "Setting", "Update", "2");
        ASSERT_TRUE(CopyFileA((common::pathhelper::GetModuleFolder() + "fake_updater.exe").c_str(),
                              program_.File("UPDater.exe").c_str(), FALSE));
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes_.push_back(text);
            return 1;
        });
        manager_.SetProgramFolder(program_.path());
    }

    // The pipe is stopped first, then the test waits up to 10 s for a lingering fake to end, so no
    // updater from this test is still running when the next test starts. The answerer is reset
    // last, after any box could still appear.
    void TearDown() override {
        manager_.StopUpdaterPipe();
        WaitUntil([this] { return !manager_.IsUpdaterRunning(); }, 10000);
        SetMessageBoxAnswerer(nullptr);
    }

    static void WriteIni(const std::string& file, const char* section, const char* key, const char* value) {
        CCryptIniOperate ini;
        ini.SetFilePath(file);
        ini.WriteString(section, key, value);
    }

    // What the fake sends once connected, and how long it stays.
    void PlanUpdater(const std::string& send, int lingerMs) {
        // These are the two lines fake_updater reads. ("16391", 10000) sends that code and waits
        // up to 10 s for an echo. ("", 0) sends nothing and leaves at once after writing args.txt
        // and an empty echo.txt.
        WriteWholeFile(program_.File("fake_updater.txt"), send + "\n" + std::to_string(lingerMs) + "\n");
    }

    // This writes Update\config.xml under the program folder, which ReadStartType reads.
    void PendingInstall(const std::string& xml) {
        CreateDirectoryA(program_.File("Update").c_str(), nullptr);
        WriteWholeFile(program_.File("Update\\config.xml"), xml);
    }

    // Returns whether the condition held before the timeout. It delegates to PumpUntil.
    static bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
        return testing_support::PumpUntil(condition, timeoutMs);
    }

    // This must match what SetUp writes to the config file and what the expected argument lines
    // contain.
    static constexpr const char* kListUrl = "http://updates.example/client/files.xml";

    ScratchFolder data_;
    ScopedEnvironment temp_;
    ScratchFolder program_;
    TimerListRecord timers_;  // outlives the manager that may call it
    CUpdateMgr manager_;
    std::vector<std::string> boxes_;
};

// The fake writes echo.txt last, so once that file exists, args.txt is complete. Only the tail of
// the line is compared, because the fake's own command line begins with its own program name. A
// first check passes "0" as the always-show flag.
TEST_F(UpdateHandOff, StartsTheUpdaterWithTheExactArgumentLine) {
    PlanUpdater("", 0);
    EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    ASSERT_TRUE(WaitUntil([this] { return FileExists(program_.File("echo.txt")); }, 10000));

    const std::string expected = "\"" + common::pathhelper::GetModuleFilePath() + "\" \"" + kListUrl +
                                 "\" \"1.0.2.0\" \"0\" \"\\\\.\\pipe\\mypipe\" \"0\" \"DVK_Updater\"";
    const std::string line = ReadWholeFile(program_.File("args.txt"));
    ASSERT_GE(line.size(), expected.size()) << line;
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected);
    EXPECT_EQ(manager_.GetAlwaysShow(), "0");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(UpdateHandOff, LaterChecksPassAlwaysShow) {
    PlanUpdater("", 0);
    ASSERT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    ASSERT_TRUE(WaitUntil([this] { return FileExists(program_.File("echo.txt")) && !manager_.IsUpdaterRunning(); },
                          10000));
    // Deleting the first run's echo.txt lets the second wait see only the second run's file.
    DeleteFileA(program_.File("echo.txt").c_str());
    ASSERT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    ASSERT_TRUE(WaitUntil([this] { return FileExists(program_.File("echo.txt")); }, 10000));
    const std::string line = ReadWholeFile(program_.File("args.txt"));
    EXPECT_NE(line.find("\"\\\\.\\pipe\\mypipe\" \"1\" \"DVK_Updater\""), std::string::npos) << line;
}

// The fake sends the code and stays up to 10 s, so the status text has time to appear. The lambda
// keeps the last status read in status. The fake writes the first text it reads back to echo.txt.
TEST_F(UpdateHandOff, AFailureCodeIsShownAndEchoed) {
    PlanUpdater("16391", 10000);
    ASSERT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    std::string status;
    ASSERT_TRUE(WaitUntil([&] { return (status = manager_.GetUpdateStatusText()) != ""; }, 10000));
    EXPECT_EQ(status, "更新失败.");
    ASSERT_TRUE(WaitUntil([this] { return FileExists(program_.File("echo.txt")); }, 10000));
    EXPECT_EQ(ReadWholeFile(program_.File("echo.txt")), "16391");
}

TEST_F(UpdateHandOff, WatchShowsTheVersionOnceTheUpdaterHasGone) {
    manager_.UseWindowTimers(timers_.List());
    PlanUpdater("16391", 10000);
    ASSERT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    // The timer list is in use before the check, so the arming is recorded, and it happens before
    // StartUpdateCheck returns.
    EXPECT_EQ(timers_.calls, std::vector<std::string>{"arm 1004 60000"});
    // OnWatchTimer is called directly instead of waiting for the 60 s timer. While the updater
    // runs, it returns the status text.
    ASSERT_TRUE(WaitUntil([this] { return manager_.OnWatchTimer() == "更新失败."; }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !manager_.IsUpdaterRunning(); }, 10000));
    // Once the updater has gone, it returns string 161 filled with the version. The pipe is closed
    // and timer 1004 is stopped.
    EXPECT_EQ(manager_.OnWatchTimer(), "版本：1.0.2.0");
    EXPECT_FALSE(manager_.IsPipeOpen());
    EXPECT_EQ(timers_.calls, (std::vector<std::string>{"arm 1004 60000", "stop 1004"}));
}

// The fake connects and leaves having sent nothing. The test process then connects as a second
// client, and its code must not reach the status.
TEST_F(UpdateHandOff, CodesFromAnotherProgramAreIgnored) {
    PlanUpdater("", 0);
    ASSERT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    // The fake connects and leaves; then this test program takes its place.
    ASSERT_TRUE(WaitUntil([this] { return FileExists(program_.File("echo.txt")); }, 10000));
    CPipeManage intruder;
    // Open is retried until it succeeds within the wait, because the pipe may not take a new
    // client at once.
    ASSERT_TRUE(WaitUntil([&] { return intruder.Open("\\\\.\\pipe\\mypipe", kPipeModeClient, nullptr) == 0; }, 10000));
    EXPECT_EQ(intruder.Write("16391", 5), 0);
    WaitPumpingMessages(500);
    EXPECT_EQ(manager_.GetUpdateStatusText(), "");
    intruder.Close();
}

// The linger of 1500 ms keeps the fake running while the pending install with starttype 1 is read,
// so the check returns Quit without any box.
TEST_F(UpdateHandOff, PendingInstallQuitsWhileTheUpdaterRuns) {
    PlanUpdater("", 1500);
    PendingInstall("<updater><starttype>1</starttype><install>3</install></updater>");
    EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckQuit);
    EXPECT_TRUE(boxes_.empty());
}

// An updater that has gone again by the time the pending install is read.
class UpdaterGoneAtOnce : public CUpdateMgr {
public:
    // The override makes every running check report no updater. This depends on IsUpdaterRunning
    // being virtual in CUpdateMgr.
    BOOL IsUpdaterRunning() const override { return FALSE; }
};

// The same pending install, with no updater seen, shows string 179 and runs on. TearDown stops
// only manager_, so this local manager stops its own pipe.
TEST_F(UpdateHandOff, PendingInstallWithoutAnUpdaterSaysSoAndRunsOn) {
    PlanUpdater("", 0);
    PendingInstall("<updater><starttype>1</starttype><install>3</install></updater>");
    UpdaterGoneAtOnce manager;
    manager.SetProgramFolder(program_.path());
    EXPECT_EQ(manager.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "启动更新器程序失败！");
    manager.StopUpdaterPipe();
}

// starttype 0, or no starttype at all, is not a pending install. Each round waits for the fake to
// end before the next.
TEST_F(UpdateHandOff, NoPendingInstallRunsOn) {
    const char* files[] = {"<updater><starttype>0</starttype><install>0</install></updater>",
                           "<updater><install>3</install></updater>"};
    for (const char* xml : files) {
        PlanUpdater("", 0);
        PendingInstall(xml);
        EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn) << xml;
        WaitUntil([this] { return !manager_.IsUpdaterRunning(); }, 10000);
    }
    EXPECT_TRUE(boxes_.empty());
}

// With no UPDater.exe, string 174 is shown, the check returns Quit, and no pipe is left open.
TEST_F(UpdateHandOff, MissingUpdaterEndsTheProgram) {
    DeleteFileA(program_.File("UPDater.exe").c_str());
    EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckQuit);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "DVK文件缺失，请重新安装！");
    EXPECT_FALSE(manager_.IsPipeOpen());
}

// The file exists but cannot be started. With no window, this start is answered before
// StartUpdateCheck returns, so string 179 is shown and the check returns Quit.
TEST_F(UpdateHandOff, AnUpdaterTheShellCannotStartEndsTheProgram) {
    WriteWholeFile(program_.File("UPDater.exe"), "not a program");
    EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckQuit);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "启动更新器程序失败！");
}

// A window of the test's own, as the main window is for the manager: it
// notes the launch outcomes posted to it.
class OutcomeWindow {
public:
    // A repeated RegisterClassA in a later test fails, but the class is still registered, so
    // CreateWindowExA still works. HWND_MESSAGE makes the window message-only, so it is never
    // shown. Messages that arrive before GWLP_USERDATA is set find a null self and fall through to
    // DefWindowProcA.
    OutcomeWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &OutcomeWindow::Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "UpdateHandOffOutcomes";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~OutcomeWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    // This holds the wParam of each WM_UPDATER_LAUNCHED, in arrival order.
    std::vector<WPARAM> outcomes;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<OutcomeWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == WM_UPDATER_LAUNCHED) {
            self->outcomes.push_back(wParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// The shell's start replaced by one that waits until the test lets it go
// (at most 20 s) and then answers as told; it notes each program it got.
class HeldStarter {
public:
    // The event is manual-reset and starts unset. After a single Release, every later start passes
    // without waiting.
    HeldStarter() : release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        SetProgramStarter([this](const std::string& program, const std::string& arguments, int) {
            ++running;
            ++calls;
            lastArguments = program + " " + arguments;
            WaitForSingleObject(release_, 20000);
            answered = true;
            const bool result = answer;
            --running;
            return result;
        });
    }
    // Release comes first so that a held start can finish. The wait for running to reach 0 comes
    // before CloseHandle, because a start may still be waiting on that handle.
    ~HeldStarter() {
        Release();
        SetProgramStarter(nullptr);
        // A start still under way must not outlive this object.
        testing_support::PumpUntil([this] { return running == 0; }, 20000);
        CloseHandle(release_);
    }
    void Release() { SetEvent(release_); }

    // These fields are atomic because the starter runs on another thread while the test reads
    // them.
    std::atomic<int> running{0};
    std::atomic<int> calls{0};
    std::atomic<bool> answered{false};
    std::atomic<bool> answer{true};
    // This is written before the start waits. The test reads it only after the outcome has been
    // posted.
    std::string lastArguments;

private:
    HANDLE release_;
};

// With a window, StartUpdateCheck returns before the start answers, with the pipe open and the
// launch pending. After Release, the outcome reaches the window, and OnLaunchFinished with
// kLaunchStarted returns RunOn, clears the pending launch and keeps the pipe open.
TEST_F(UpdateHandOff, TheWindowsCheckDoesNotWaitForTheShellsStart) {
    OutcomeWindow window;
    HeldStarter starter;
    EXPECT_EQ(manager_.StartUpdateCheck(window.Handle()), kUpdateCheckRunOn);
    // Back before the shell's start has answered.
    EXPECT_FALSE(starter.answered);
    EXPECT_TRUE(manager_.IsLaunchPending());
    EXPECT_TRUE(manager_.IsPipeOpen());
    // A second check meanwhile starts no second updater.
    EXPECT_EQ(manager_.StartUpdateCheck(window.Handle()), kUpdateCheckRunOn);

    starter.Release();
    ASSERT_TRUE(WaitUntil([&] { return !window.outcomes.empty(); }, 10000));
    // There was one call despite two checks, because the second check came while the first start
    // was pending.
    EXPECT_EQ(1, starter.calls.load());
    EXPECT_NE(starter.lastArguments.find(program_.File("UPDater.exe")), std::string::npos);
    EXPECT_NE(starter.lastArguments.find("\"\\\\.\\pipe\\mypipe\" \"0\" \"DVK_Updater\""), std::string::npos)
        << starter.lastArguments;
    ASSERT_EQ(window.outcomes.size(), 1u);
    EXPECT_EQ(window.outcomes[0], kLaunchStarted);
    EXPECT_EQ(manager_.OnLaunchFinished(window.outcomes[0]), kUpdateCheckRunOn);
    EXPECT_FALSE(manager_.IsLaunchPending());
    EXPECT_TRUE(manager_.IsPipeOpen());
    EXPECT_TRUE(boxes_.empty());
}

// The event is released first, so no start is held. Preparing opens the pipe but starts nothing.
// Two StartPreparedLaunch calls give one start, and a third after the outcome gives none.
TEST_F(UpdateHandOff, APreparedCheckStartsTheUpdaterOnlyWhenAskedAndOnce) {
    OutcomeWindow window;
    HeldStarter starter;
    starter.Release();
    EXPECT_EQ(manager_.PrepareUpdateCheck(window.Handle()), kUpdateCheckRunOn);
    EXPECT_TRUE(manager_.IsPipeOpen());  // the updater's first report cannot be lost
    WaitPumpingMessages(200);
    EXPECT_EQ(0, starter.calls.load());
    EXPECT_FALSE(manager_.IsLaunchPending());

    manager_.StartPreparedLaunch(window.Handle());
    manager_.StartPreparedLaunch(window.Handle());
    ASSERT_TRUE(WaitUntil([&] { return !window.outcomes.empty(); }, 10000));
    EXPECT_EQ(1, starter.calls.load());
    EXPECT_EQ(window.outcomes[0], kLaunchStarted);
    EXPECT_EQ(manager_.OnLaunchFinished(window.outcomes[0]), kUpdateCheckRunOn);
    // Nothing prepared: nothing to start.
    manager_.StartPreparedLaunch(window.Handle());
    WaitPumpingMessages(200);
    EXPECT_EQ(1, starter.calls.load());
}

// The starter answers false, so the window receives kLaunchFailed. The box and Quit come only from
// OnLaunchFinished. The watch timer is armed at the start and stopped on the failure.
TEST_F(UpdateHandOff, AStartTheShellRefusesEndsTheProgramWhenTheWindowHearsOfIt) {
    manager_.UseWindowTimers(timers_.List());
    OutcomeWindow window;
    HeldStarter starter;
    starter.answer = false;
    starter.Release();
    ASSERT_EQ(manager_.StartUpdateCheck(window.Handle()), kUpdateCheckRunOn);
    ASSERT_TRUE(WaitUntil([&] { return !window.outcomes.empty(); }, 10000));
    EXPECT_EQ(window.outcomes[0], kLaunchFailed);
    EXPECT_TRUE(boxes_.empty());  // nothing is shown before the window hears of it
    EXPECT_EQ(manager_.OnLaunchFinished(window.outcomes[0]), kUpdateCheckQuit);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "启动更新器程序失败！");
    EXPECT_FALSE(manager_.IsPipeOpen());
    EXPECT_EQ(timers_.calls, (std::vector<std::string>{"arm 1004 60000", "stop 1004"}));
    // An outcome the manager did not wait for is no launch of its own.
    EXPECT_EQ(manager_.OnLaunchFinished(kLaunchFailed), kUpdateCheckRunOn);
    EXPECT_EQ(boxes_.size(), 1u);
}

// What the window's check does at once, without waiting for a worker: a
// missing UPDater.exe and a pending installation end the program before
// the window shows.
TEST_F(UpdateHandOff, TheWindowsCheckEndsAtOnceWithoutUpdaterOrWithAPendingInstall) {
    // The first manager lives in its own block, so it is destroyed before the updater is copied
    // back.
    OutcomeWindow window;
    {
        DeleteFileA(program_.File("UPDater.exe").c_str());
        CUpdateMgr manager;
        manager.SetProgramFolder(program_.path());
        EXPECT_EQ(manager.StartUpdateCheck(window.Handle()), kUpdateCheckQuit);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], "DVK文件缺失，请重新安装！");
        EXPECT_FALSE(manager.IsPipeOpen());
    }
    ASSERT_TRUE(CopyFileA((common::pathhelper::GetModuleFolder() + "fake_updater.exe").c_str(),
                          program_.File("UPDater.exe").c_str(), FALSE));
    PlanUpdater("", 1500);
    PendingInstall("<updater><starttype>1</starttype><install>3</install></updater>");
    // The lingering fake and the pending install end the check at once with Quit. No launch stays
    // pending, no second box appears, and nothing is posted to the window.
    EXPECT_EQ(manager_.StartUpdateCheck(window.Handle()), kUpdateCheckQuit);
    EXPECT_FALSE(manager_.IsLaunchPending());
    EXPECT_EQ(boxes_.size(), 1u);
    WaitPumpingMessages(200);
    EXPECT_TRUE(window.outcomes.empty());
}

TEST_F(UpdateHandOff, PipeTakenByAnotherProcessShowsBox177AndStillLaunches) {
    CPipeManage squatter;
    ASSERT_EQ(squatter.Open("\\\\.\\pipe\\mypipe", kPipeModeServer, nullptr), 0);
    PlanUpdater("", 0);
    EXPECT_EQ(manager_.StartUpdateCheck(nullptr), kUpdateCheckRunOn);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "创建管道失败！");
    EXPECT_FALSE(manager_.IsPipeOpen());
    EXPECT_TRUE(WaitUntil([this] { return FileExists(program_.File("args.txt")); }, 10000));
    squatter.Close();
}

}  // namespace
