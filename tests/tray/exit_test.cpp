// The program's end against the stand-in platform: who is logged out, whose
// local data goes, the exit line, the tray icon gone first, a bounded wait
// for a slow platform, and the close button's decision. The process end is
// recorded in place of the real one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_config.h"
#include "crypt_ini.h"
#include "dialog_driver.h"
#include "main_wnd_exit.h"
#include "main_wnd_tray.h"
#include "message_box_hook.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "platform_settings.h"
#include "process_end.h"
#include "standin_client.h"
#include "test_files.h"
#include "tray_recorder.h"
#include "uexitdlg.h"
#include "user_info.h"
#include "user_setting_defaults.h"
#include "users_list.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// The request path under which the recorded client log lists each log-out.
constexpr char kLogoutPath[] = "/client/logout/index.php";

// Log entries with fewer than two fields are skipped; the second field is the request path.
int LogoutsLogged() {
    int count = 0;
    for (const auto& entry : standin_client::Log()) {
        if (entry.size() >= 2 && entry[1] == kLogoutPath) ++count;
    }
    return count;
}

class ExitRoad : public PlatformFixture {
protected:
    // window_ is created hidden and shown afterwards, while frame_ is visible from the start; the
    // close-button tests check both of them.
    ExitRoad() {
        window_ = ::CreateWindowExA(0, "STATIC", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        frame_ = ::CreateWindowExA(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        ::ShowWindow(window_, SW_SHOW);
        tray_.reset(new CMainWndTray(window_, frame_));
        // The icon is added first so that the exit has an icon to remove.
        tray_->AddIcon();
        exit_.reset(new CMainWndExit(window_, tray_.get()));
        // The recorded ender takes the place of ending the process, so ExitProgram can return into
        // the test.
        SetProcessEnder([this](UINT code) { exitCodes_.push_back(code); });
        // The AddIcon call is dropped, so only calls made by the exit are counted.
        recorder_.calls.clear();
        // Notes how many log-outs had been sent when the icon was deleted; 0 proves the icon went
        // first.
        recorder_.onCall = [](DWORD message) {
            if (message == NIM_DELETE) g_logoutsWhenIconWent = LogoutsLogged();
        };
        // -1 means that no NIM_DELETE has been seen yet.
        g_logoutsWhenIconWent = -1;
    }
    // The ender and answerer are cleared first, because their lambdas capture this fixture. exit_
    // goes before tray_ because it holds a raw pointer to the tray.
    ~ExitRoad() override {
        SetProcessEnder(nullptr);
        SetMessageBoxAnswerer(nullptr);
        exit_.reset();
        tray_.reset();
        ::DestroyWindow(window_);
        ::DestroyWindow(frame_);
    }

    // A logged-in member with a user folder, a cached picture, a remembered
    // entry and the settings asked for.
    ExitSessionState Member(const char* autoLogin, const char* remember) {
        ExitSessionState session;
        // Login returns 0 on success and writes the token into the session.
        session.loggedIn = Login("alice", "alice-pw", &session.token) == 0;
        EXPECT_TRUE(session.loggedIn);
        session.account = "alice";
        PrepareLoginSettings("alice");
        CCryptIniOperate ini;
        ini.SetFilePath(common::pathhelper::GetUserSettingPath("alice"));
        ini.WriteString("AUTOLOGIN", "AUTOLOGIN", autoLogin);
        ini.WriteString("UserSet", "RememberAcc", remember);
        ::CreateDirectoryA(CUserInfoOperate::GetUserInfoFolder("alice").c_str(), nullptr);
        WriteWholeFile(CUserInfoOperate::GetHeadPicturePath("alice"), "jpeg");
        CUsersListFile().PutFirst("alice");
        standin_client::Reset();  // the log-in is not what is counted
        return session;
    }
    static bool UserFolderExists() { return FileExists(common::pathhelper::GetUserPrivateFolder("alice")); }
    static bool PictureExists() { return FileExists(CUserInfoOperate::GetHeadPicturePath("alice")); }
    static std::string ExitLog() {
        const std::string path = common::pathhelper::GetUserLoginLogPath();
        return FileExists(path) ? ReadWholeFile(path) : std::string();
    }

    tray_test::TrayRecorder recorder_;
    HWND window_;
    HWND frame_;
    std::unique_ptr<CMainWndTray> tray_;
    std::unique_ptr<CMainWndExit> exit_;
    std::vector<UINT> exitCodes_;
    // Static because the onCall lambda captures nothing.
    static int g_logoutsWhenIconWent;
};
int ExitRoad::g_logoutsWhenIconWent = -1;

TEST_F(ExitRoad, AGuestExitOnlyRemovesTheIconAndEnds) {
    ExitSessionState guest;
    guest.account = kGuestUserName;
    PrepareGuestSettings();
    exit_->ExitProgram(guest, FALSE);
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
    // A guest exit makes exactly one tray call, the icon's removal.
    ASSERT_EQ(recorder_.calls.size(), 1u);
    EXPECT_EQ(recorder_.calls[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(LogoutsLogged(), 0);
    EXPECT_TRUE(FileExists(common::pathhelper::GetUserSettingPath(kGuestUserName)));
    EXPECT_EQ(ExitLog(), "");
}

TEST_F(ExitRoad, AMemberIsLoggedOutUnlessAutoLoginAndKeptUnlessNotRemembered) {
    struct Case {
        const char* autoLogin;
        const char* remember;
        bool loggedOut;
        bool folderKept;
    };
    // "0" and "" log out, while "1" and "10" do not; "0" and "01" remove the folder, while "1" and
    // "" keep it. So the values are neither compared whole nor read as numbers.
    const Case cases[] = {
        {"0", "1", true, true},  {"0", "0", true, false}, {"1", "1", false, true},
        {"1", "0", false, false}, {"", "", true, true},     {"10", "01", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("auto-login '") + c.autoLogin + "' remember '" + c.remember + "'");
        ExitSessionState member = Member(c.autoLogin, c.remember);
        // Cleared for each case, because the AddIcon at the end of the previous case records a
        // call.
        recorder_.calls.clear();
        exitCodes_.clear();
        exit_->ExitProgram(member, FALSE);
        EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
        EXPECT_EQ(LogoutsLogged(), c.loggedOut ? 1 : 0);
        if (c.loggedOut) {
            EXPECT_EQ(LastLogged(kLogoutPath), std::vector<std::string>{member.token});
            EXPECT_FALSE(PictureExists());  // the cached information is forgotten
        }
        EXPECT_EQ(UserFolderExists(), c.folderKept);
        EXPECT_EQ(CUsersListFile().FirstAccount(), c.folderKept ? "alice" : "");
        EXPECT_EQ(g_logoutsWhenIconWent, 0);  // the icon goes before anything waits
        EXPECT_EQ(ExitLog(), "");             // only the tray's exit entry writes a line
        // The exit removed the icon, so it is put back for the next case.
        tray_->AddIcon();
    }
}

TEST_F(ExitRoad, ClearingAsksFirstOkLogsOutAndRemovesCancelIsAPlainExit) {
    struct Case {
        int answer;
        bool loggedOut;
        bool folderKept;
    };
    // With automatic log-in, a plain exit neither logs out nor removes.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.answer);
        ExitSessionState member = Member("1", "1");
        std::vector<std::string> asked;
        bool shownWhileAsked = false;
        SetMessageBoxAnswerer([&](const std::string& text, int buttons) {
            asked.push_back(text);
            EXPECT_EQ(buttons, 1);
            // Read while the box is open, which proves the flag is raised for the whole time of
            // the question.
            shownWhileAsked = exit_->IsClearQuestionShown();
            return c.answer;
        });
        exitCodes_.clear();
        exit_->ExitProgram(member, TRUE);
        EXPECT_EQ(asked, std::vector<std::string>{"确定清除本地信息吗？"});
        EXPECT_TRUE(shownWhileAsked);
        EXPECT_FALSE(exit_->IsClearQuestionShown());
        EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
        EXPECT_EQ(LogoutsLogged(), c.loggedOut ? 1 : 0);
        EXPECT_EQ(UserFolderExists(), c.folderKept);
        tray_->AddIcon();
    }
}

TEST_F(ExitRoad, AGuestIsNotAskedToClear) {
    ExitSessionState guest;
    guest.account = kGuestUserName;
    int asked = 0;
    // The comma expression counts the call and answers 1.
    SetMessageBoxAnswerer([&](const std::string&, int) { return ++asked, 1; });
    exit_->ExitProgram(guest, TRUE);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
}

TEST_F(ExitRoad, TheTrayExitEntryWritesOneLineAndKeepsTheLog) {
    ExitSessionState member = Member("0", "1");
    const std::string log = common::pathhelper::GetUserLoginLogPath();
    // A line written beforehand proves that the exit appends to the log rather than replacing it.
    WriteWholeFile(log, "earlier line\n");
    exit_->OnCmdExit(member);
    const std::string text = ReadWholeFile(log);
    // 13 is the length of "earlier line\n".
    ASSERT_EQ(text.compare(0, 13, "earlier line\n"), 0);
    const std::string line = text.substr(13);
    EXPECT_EQ(line.compare(0, 30, "[User Exit] Exit dravik alice "), 0) << line;
    // The 30-character prefix, a 19-character "YYYY-MM-DD HH:MM:SS" timestamp and the newline make
    // 50.
    EXPECT_EQ(line.size(), 30u + 19u + 1u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(LogoutsLogged(), 1);

    SYSTEMTIME at = {};
    at.wYear = 2026, at.wMonth = 3, at.wDay = 7, at.wHour = 9, at.wMinute = 5, at.wSecond = 1;
    // Single-digit month, day, hour, minute and second are expected padded to two digits.
    EXPECT_EQ(ExitLogLine("bob", at), "[User Exit] Exit dravik bob 2026-03-07 09:05:01\n");
}

TEST_F(ExitRoad, ASlowLogOutIsWaitedForADeadOneOnlyThreeSeconds) {
    // The requests may take their full time: the exit's own bound decides.
    SetProgramRegistryNumber(platform_settings::kRequestTimeoutValue, 60000);
    struct Case {
        const char* fault;
        int logouts;  // -1: the stand-in may have logged the request it holds
        DWORD atLeastMs, atMostMs;
    };
    // A 1-second delay is waited out in full (900 to 2900 ms). A 60-second delay is cut off by the
    // exit's own bound of about three seconds (2900 to 5000 ms).
    for (const Case& c : {Case{"delay=1000", 1, 900, 2900}, Case{"delay=60000", -1, 2900, 5000}}) {
        SCOPED_TRACE(c.fault);
        ExitSessionState member = Member("0", "1");
        standin_client::SetFault(kLogoutPath, c.fault);
        exitCodes_.clear();
        // The tick count has a resolution of several milliseconds, which the bounds allow for.
        const ULONGLONG start = ::GetTickCount64();
        exit_->ExitProgram(member, FALSE);
        const ULONGLONG took = ::GetTickCount64() - start;
        EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LE(took, c.atMostMs);
        if (c.logouts >= 0) {
            EXPECT_EQ(LogoutsLogged(), c.logouts);
        }
        tray_->AddIcon();
    }
}

TEST_F(ExitRoad, LogOutAndWaitAnswersWhetherThePlatformAnswered) {
    ExitSessionState member = Member("0", "1");
    EXPECT_TRUE(LogoutAndWait("alice", member.token, 3000));
    // The service host is pointed at a port that nothing listens on, and WriteUrlTable rebuilds
    // the addresses from it.
    SetProgramRegistryText(platform_settings::kServiceHostValue,
                           "127.0.0.1:" + std::to_string(standin_client::UnusedPort()));
    WriteUrlTable();
    EXPECT_FALSE(LogoutAndWait("alice", member.token, 3000));  // nobody there: it ends, unanswered
}

TEST_F(ExitRoad, OnlyAPlainAccountsUserInfoIsForgotten) {
    Member("0", "1");
    // ".." would name the users' folder's parent: its "UserInfo" stays.
    const std::string outside = CUserInfoOperate::GetUserInfoFolder("..");
    ::CreateDirectoryA(outside.c_str(), nullptr);
    ASSERT_TRUE(FileExists(outside));
    // The ".." account is refused, so the folder outside the user's own stays.
    ForgetUserInfo("..");
    EXPECT_TRUE(FileExists(outside));
    ::RemoveDirectoryA(outside.c_str());
    // Only the UserInfo part goes: the picture and its folder are removed, and the user's private
    // folder stays.
    ForgetUserInfo("alice");
    EXPECT_FALSE(PictureExists());
    EXPECT_FALSE(FileExists(CUserInfoOperate::GetUserInfoFolder("alice")));
    EXPECT_TRUE(UserFolderExists());
}

// --- The close button.
class CloseButton : public ExitRoad {
protected:
    // A null argument writes nothing, so that key stays absent from the file.
    void Store(const char* neverNotice, const char* exitType) {
        CCryptIniOperate ini;
        ini.SetFilePath(common::pathhelper::GetUserSettingPath(kGuestUserName));
        if (neverNotice) ini.WriteString("UserSet", "NeverNotice", neverNotice);
        if (exitType) ini.WriteString("UserSet", "ExitType", exitType);
    }
    ExitSessionState Guest() {
        ExitSessionState guest;
        guest.account = kGuestUserName;
        return guest;
    }
};

TEST_F(CloseButton, WithoutAskingItHidesOrEndsByTheStoredExitType) {
    struct Case {
        const char* neverNotice;
        const char* exitType;
        bool ends;
    };
    // ExitType "0" hides the windows. Every other tested value, empty included, ends the program,
    // and so does having no settings at all.
    const Case cases[] = {
        {"1", "0", false}, {"1", "1", true}, {"1", "", true}, {"1", "2", true}, {"", "0", false}, {nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.neverNotice ? c.neverNotice : "(none)") + "/" + (c.exitType ? c.exitType : "(none)"));
        // The settings file is deleted, so only the keys Store writes exist.
        CreateUserFolder(kGuestUserName);
        ::DeleteFileA(common::pathhelper::GetUserSettingPath(kGuestUserName).c_str());
        Store(c.neverNotice, c.exitType);
        ::ShowWindow(window_, SW_SHOW);
        ::ShowWindow(frame_, SW_SHOW);
        exitCodes_.clear();
        exit_->OnBtnClose(Guest());
        EXPECT_EQ(exitCodes_.size(), c.ends ? 1u : 0u);
        // An exit only records the process end and leaves the windows visible; hiding is what
        // makes them invisible.
        EXPECT_EQ(::IsWindowVisible(window_) != FALSE, c.ends);
        EXPECT_EQ(::IsWindowVisible(frame_) != FALSE, c.ends);
    }
}

TEST_F(CloseButton, AskingRunsTheExitDialogWithTheStoredChoice) {
    using dialog_test::Click;
    using dialog_test::Drive;
    struct Case {
        const char* exitType;
        int clicked;
        bool hidden;
        bool ends;
    };
    // NeverNotice "0" makes the close button show the exit dialog, pre-selected from ExitType.
    const Case cases[] = {
        {"0", IDOK, true, false},       // minimise pre-selected and confirmed
        {"1", IDOK, false, true},       // exit pre-selected and confirmed
        {"0", IDCANCEL, false, false},  // nothing
        {"", IDOK, false, true},        // no stored type pre-selects exit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exitType) + " " + std::to_string(c.clicked));
        PrepareGuestSettings();
        Store("0", c.exitType);
        ::ShowWindow(window_, SW_SHOW);
        ::ShowWindow(frame_, SW_SHOW);
        exitCodes_.clear();
        bool shown = false;
        // The first step checks the flag while the dialog is open, and the second clicks the
        // button of this case.
        auto result = Drive({[&](CStandardDialog*) { shown = exit_->IsExitDialogShown(); }, Click(c.clicked)},
                            [&] { exit_->OnBtnClose(Guest()); });
        // No timeout means the dialog appeared and was closed by the click.
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(exit_->IsExitDialogShown());
        EXPECT_EQ(exitCodes_.size(), c.ends ? 1u : 0u);
        EXPECT_EQ(::IsWindowVisible(window_) == FALSE, c.hidden);
    }
}

}  // namespace
