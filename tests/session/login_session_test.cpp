// The log-in road against the stand-in: the log-in request and every
// answer to it, the session save, the automatic log-in, the session check
// and the names refused before anything is sent.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "app_config.h"
#include "crypt_ini.h"
#include "file_utils.h"
#include "keyed_cipher.h"
#include "login_session.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "platform_settings.h"
#include "session_check.h"
#include "standin_client.h"
#include "test_files.h"
#include "token_mgr.h"
#include "user_setting_defaults.h"
#include "users_list.h"

namespace {

// The request paths as they appear in the client's log, as the second field of an entry, and as
// keys for scripted replies and faults.
const char kLoginPath[] = "/client/login/index.php";
const char kOnlinePath[] = "/client/online/index.php";

// A message-only window of the test's thread that hands every reply to the
// session, as the log-in dialog does, and keeps the last reply for tests of
// the session check.
class ReplyWindow {
public:
    // The class is registered on every construction: a repeated RegisterClassA fails, but the
    // class stays registered, so CreateWindowA still succeeds. HWND_MESSAGE makes a message-only
    // window that this thread's queue still feeds.
    explicit ReplyWindow(CLoginSession* session = nullptr) : session_(session) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KestrinSessionReplies";
        RegisterClassA(&windowClass);
        hwnd_ = CreateWindowA("KestrinSessionReplies", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                              nullptr);
        // This is stored after creation so Proc can find the object; messages sent during creation
        // see no object and go to DefWindowProcA.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ReplyWindow() { DestroyWindow(hwnd_); }

    HWND hwnd() const { return hwnd_; }
    // Points later replies at another session; with none set, replies are only recorded.
    void SetSession(CLoginSession* session) { session_ = session; }

    // Pumps this thread's messages until the session's outcome is no longer
    // pending (bounded).
    LoginOutcome Await(LoginOutcome outcome, DWORD timeoutMs = 15000) {
        // An outcome that is already final, such as kUnsavableName or kNotStarted, returns without
        // pumping. Otherwise the last outcome that Proc recorded is taken and older ones are
        // dropped. If that outcome is still kPending the loop keeps pumping, and on timeout it
        // returns kPending itself.
        const DWORD start = GetTickCount();
        while (outcome == LoginOutcome::kPending && GetTickCount() - start < timeoutMs) {
            // Nothing recorded yet: loop back and recheck the time bound.
            if (!Pump()) continue;
            outcome = outcomes_.empty() ? LoginOutcome::kPending : outcomes_.back();
            outcomes_.clear();
        }
        // Cleared so a later AwaitReply does not take a reply that already went to the session.
        gotReply_ = false;  // consumed by the session
        return outcome;
    }

    // Pumps until a reply came (bounded); the reply's copy.
    bool AwaitReply(tagAsyncReply* reply, DWORD timeoutMs = 15000) {
        // Returns whether a reply came in time; on timeout *reply still gets a copy of whatever
        // reply came last before.
        const DWORD start = GetTickCount();
        while (!gotReply_ && GetTickCount() - start < timeoutMs) Pump();
        *reply = lastReply_;
        const bool got = gotReply_;
        gotReply_ = false;
        return got;
    }

private:
    bool Pump() {
        // Waits up to 50 ms for any input, sent messages included, then dispatches every queued
        // message of the thread, not only this window's.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT | QS_SENDMESSAGE);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        return !outcomes_.empty() || gotReply_;
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (message != WM_ASYNC_HTTP_REPLY || !self) return DefWindowProcA(hwnd, message, wParam, lParam);
        // A reply that cannot be read from the message is still passed on to the session, as null.
        const tagAsyncReply* reply = AsyncReplyFromMessage(wParam, lParam);
        if (reply) {
            self->lastReply_ = *reply;
            self->gotReply_ = true;
        }
        // One outcome is recorded per reply, in arrival order; Await looks only at the last one.
        if (self->session_) self->outcomes_.push_back(self->session_->OnReply(reply));
        return 0;
    }

    HWND hwnd_;
    CLoginSession* session_;
    std::vector<LoginOutcome> outcomes_;
    tagAsyncReply lastReply_;
    bool gotReply_ = false;
};

// Reads through CCryptIniOperate at the account's settings path; a missing key gives "".
std::string ReadUserIni(const std::string& account, const char* section, const char* key) {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetUserSettingPath(account));
    std::string value;
    ini.ReadString(section, key, &value, "");
    return value;
}

// A failed ASSERT_TRUE leaves only this helper; the spoil cases below call it through plain
// function pointers.
void WriteUserIni(const std::string& account, const char* section, const char* key, const std::string& value) {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetUserSettingPath(account));
    ASSERT_TRUE(ini.WriteString(section, key, value));
}

size_t CountLogged(const std::string& path) {
    size_t count = 0;
    // Entries with fewer than two fields are skipped; each match adds the bool as 1.
    for (const auto& entry : standin_client::Log()) count += entry.size() >= 2 && entry[1] == path;
    return count;
}

class LoginRoad : public PlatformFixture {
protected:
    // window_ is declared before session_, so its window exists when session_ takes the handle;
    // the constructor then routes replies to session_.
    LoginRoad() { window_.SetSession(&session_); }

    LoginOutcome LogIn(const std::string& account, const std::string& password, bool autoLogin) {
        // Login returns at once, with either a final outcome or kPending, and Await then pumps it
        // to an end.
        return window_.Await(session_.Login(account, password, autoLogin));
    }
    // A new start of the program: a fresh session tries the automatic log-in.
    LoginOutcome AutoLogIn() {
        // A second session on the same window, as at program start. The account is copied before
        // that session goes away, and the window is pointed back before fresh is destroyed, so
        // Proc never reaches it afterwards.
        CLoginSession fresh(window_.hwnd());
        window_.SetSession(&fresh);
        LoginOutcome outcome = window_.Await(fresh.StartAutoLogin());
        autoAccount_ = fresh.Account();
        window_.SetSession(&session_);
        return outcome;
    }
    static std::string LogText() { return testing_support::ReadWholeFile(common::pathhelper::GetUserLoginLogPath()); }
    static bool UsersFolderHasEntries() {
        WIN32_FIND_DATAA found;
        // False when the folder cannot be searched; "." and ".." do not count as entries.
        HANDLE search = FindFirstFileA((common::pathhelper::GetUsersMainFolder() + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        bool any = false;
        do {
            any = any || (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..");
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return any;
    }
    static bool Exists(const std::string& path) { return testing_support::FileExists(path); }

    ReplyWindow window_;
    CLoginSession session_{window_.hwnd()};
    tagUserAccount autoAccount_;
};

TEST_F(LoginRoad, EveryAnswerOfThePlatformHasItsOutcome) {
    const struct {
        const char* name;
        const char* account;
        const char* password;
        const char* reply;  // none: the stand-in's own answer
        LoginOutcome outcome;
    } cases[] = {
        {"no such account", "nobody", "x", nullptr, LoginOutcome::kNoSuchAccount},
        {"wrong password", "alice", "wrong", nullptr, LoginOutcome::kWrongPassword},
        {"not activated", "dora", "dora-pw", nullptr, LoginOutcome::kNotActivated},
        {"locked", "lars", "lars-pw", nullptr, LoginOutcome::kLocked},
        {"server failure", "bruno", "x", "<r><errcode>-1</errcode></r>", LoginOutcome::kNetworkFailure},
        {"code 1 fixed", "bruno", "x", "<r><errcode>1</errcode></r>", LoginOutcome::kNoSuchAccount},
        {"code 4 fixed", "bruno", "x", "<r><errcode>4</errcode></r>", LoginOutcome::kLocked},
        {"unknown code", "bruno", "x", "<r><errcode>5</errcode><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"empty errcode", "bruno", "x", "<r><errcode></errcode><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"hex prefix", "bruno", "x", "<r><errcode>0x</errcode><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"two numbers", "bruno", "x", "<r><errcode>0 1</errcode><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"blank before", "bruno", "x", "<r><errcode> 0</errcode><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"token before errcode", "bruno", "x", "<r><token>t</token><errcode>0</errcode></r>",
         LoginOutcome::kNetworkFailure},
        {"no token", "bruno", "x", "<r><errcode>0</errcode></r>", LoginOutcome::kNetworkFailure},
        {"empty token", "bruno", "x", "<r><errcode>0</errcode><token></token></r>", LoginOutcome::kNetworkFailure},
        {"no errcode", "bruno", "x", "<r><token>t</token></r>", LoginOutcome::kNetworkFailure},
        {"no xml", "bruno", "x", "errcode=0", LoginOutcome::kNetworkFailure},
        {"success", "alice", "alice-pw", nullptr, LoginOutcome::kLoggedIn},
    };
    // Each case expects exactly one more newline in the log-in log than the case before, whatever
    // its reply; Reset follows each case.
    size_t lines = 0;
    for (const auto& c : cases) {
        if (c.reply) standin_client::SetReply(kLoginPath, c.reply);
        EXPECT_EQ(c.outcome, LogIn(c.account, c.password, false)) << c.name;
        // IsLoggedIn holds only for the success case, and no case leaves the session busy.
        EXPECT_EQ(c.outcome == LoginOutcome::kLoggedIn, session_.IsLoggedIn() != FALSE) << c.name;
        EXPECT_FALSE(session_.IsBusy()) << c.name;
        // Only a successful log-in writes anything for the account.
        EXPECT_EQ(c.outcome == LoginOutcome::kLoggedIn,
                  Exists(common::pathhelper::GetUserPrivateFolder(c.account))) << c.name;
        // One log line for every reply that arrived, readable or not.
        ++lines;
        const std::string log = LogText();
        EXPECT_EQ(lines, static_cast<size_t>(std::count(log.begin(), log.end(), '\n'))) << c.name;
        standin_client::Reset();
    }
    const std::string log = LogText();
    // Finds the last line: searching back from size()-2 skips the final newline. For "a\nb\n"
    // (size 4), rfind returns 1 and the substring is "b\n".
    const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_TRUE(std::regex_match(last, std::regex("\\[Post UserInfo\\] post user's info to contents:alice "
                                                  "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n")))
        << last;
    // Only the successful case put an account into the list.
    EXPECT_EQ("alice;", CUsersListFile().Read());
}

TEST_F(LoginRoad, TheSessionSaveKeepsTokenSettingsAccountAndList) {
    // Accounts used before on this machine; "abob;" is not bob's entry.
    CUsersListFile().PutFirst("x");
    // After these two calls the list reads "abob;x;", newest first.
    CUsersListFile().PutFirst("abob");
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("bruno", "bruno-pw", false));
    EXPECT_EQ("bruno;abob;x;", CUsersListFile().Read());

    // A plain log-in writes the UserInfo entry, the default settings, AUTOLOGIN 0 and the machine
    // marker.
    EXPECT_TRUE(Exists(common::pathhelper::GetUserPrivateFolder("bruno") + "\\UserInfo"));
    EXPECT_EQ("bruno", ReadUserIni("bruno", "e-mail", "EML"));
    EXPECT_EQ("0", ReadUserIni("bruno", "UserSet", "ExitType"));
    EXPECT_EQ("0", ReadUserIni("bruno", "UserSet", "NeverNotice"));
    EXPECT_EQ("1", ReadUserIni("bruno", "UserSet", "RememberAcc"));
    EXPECT_EQ("0", ReadUserIni("bruno", "AUTOLOGIN", "AUTOLOGIN"));
    EXPECT_TRUE(CTokenMgr::CheckMachineMarker("bruno"));
    const std::string token = CTokenMgr::LoadToken("bruno");
    // The saved token has 32 characters, and Heartbeat answers "0" for it.
    EXPECT_EQ(32u, token.size());
    EXPECT_EQ("0", Heartbeat(token));

    // Without auto-login the password is not kept.
    tagUserAccount remembered;
    int status = 0;
    CUserAccountDb("bruno").Load(remembered, status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("bruno", remembered.account);
    EXPECT_EQ("", remembered.pass);

    // The user's own changes stay, except RememberAcc under auto-login.
    WriteUserIni("bruno", "UserSet", "ExitType", "1");
    WriteUserIni("bruno", "UserSet", "RememberAcc", "0");
    // The second log-in, this time with auto-login, keeps ExitType, sets RememberAcc and AUTOLOGIN
    // to 1, and stores the password and a new token; the list stays as it was because bruno is
    // already first.
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("bruno", "bruno-pw", true));
    EXPECT_EQ("1", ReadUserIni("bruno", "UserSet", "ExitType"));
    EXPECT_EQ("1", ReadUserIni("bruno", "UserSet", "RememberAcc"));
    EXPECT_EQ("1", ReadUserIni("bruno", "AUTOLOGIN", "AUTOLOGIN"));
    CUserAccountDb("bruno").Load(remembered, status);
    EXPECT_EQ("bruno-pw", remembered.pass);
    EXPECT_NE(token, CTokenMgr::LoadToken("bruno"));
    EXPECT_EQ("bruno;abob;x;", CUsersListFile().Read());
}

TEST_F(LoginRoad, LongTokensAreKeptWholeAndUnkeepableOnesFailTheLogIn) {
    // Tokens of 128 and 300 characters are stored whole and still pass the session check.
    for (size_t length : {128u, 300u}) {
        standin_client::SetTokenLength("alice", length);
        ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("alice", "alice-pw", true)) << length;
        const std::string token = CTokenMgr::LoadToken("alice");
        EXPECT_EQ(length, token.size());
        EXPECT_EQ("0", Heartbeat(token)) << length;
    }
    // Too long for any session check: the session would end at once.
    standin_client::SetTokenLength("alice", 2000);
    EXPECT_EQ(LoginOutcome::kNetworkFailure, LogIn("alice", "alice-pw", true));
    EXPECT_FALSE(session_.IsLoggedIn());
}

// Replies that are malformed or carry a session that cannot be kept: the
// log-in fails and leaves the account's files as they were, for an account
// new on this machine (no folder at all) and for one logged in before
// (every file byte for byte).
TEST_F(LoginRoad, AFailedLogInWritesNothing) {
    // Each case runs for alice, who has no folder yet, and for bruno, who is logged in once below
    // as the baseline; a tokenLength of 0 scripts the reply text instead of a long token.
    const struct {
        const char* name;
        size_t tokenLength;  // 0: the reply below
        std::string reply;
    } cases[] = {
        {"token of the stand-in's longest", 100000, ""},
        {"token too long for a session check", 2000, ""},
        {"token before errcode", 0, "<r><token>t</token><errcode>0</errcode></r>"},
        {"empty token", 0, "<r><errcode>0</errcode><token></token></r>"},
        {"cut reply", 0, "<r><errcode>0</errcode><token>abc"},
        {"no xml", 0, "errcode=0&token=abc"},
    };
    // Maps every entry of the account's folder to its bytes, with folders as "<folder>", so two
    // snapshots compare byte for byte.
    const auto accountFiles = [](const std::string& account) {
        std::map<std::string, std::string> files;
        const std::string folder = common::pathhelper::GetUserPrivateFolder(account);
        for (const FolderEntry& entry : ListFolder(folder)) {
            files[entry.name] = entry.isFolder ? "<folder>" : testing_support::ReadWholeFile(folder + "\\" + entry.name);
        }
        return files;
    };
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("bruno", "bruno-pw", true));
    const auto brunoBefore = accountFiles("bruno");
    const std::string listBefore = CUsersListFile().Read();
    for (const auto& c : cases) {
        for (const char* account : {"alice", "bruno"}) {
            if (c.tokenLength) standin_client::SetTokenLength(account, c.tokenLength);
            else standin_client::SetReply(kLoginPath, c.reply);
            EXPECT_EQ(LoginOutcome::kNetworkFailure, LogIn(account, std::string(account) + "-pw", true))
                << c.name << " " << account;
            EXPECT_FALSE(session_.IsLoggedIn()) << c.name;
            standin_client::Reset();
        }
        // After both accounts fail, alice still has no folder, and bruno's files and the list are
        // unchanged.
        EXPECT_FALSE(Exists(common::pathhelper::GetUserPrivateFolder("alice"))) << c.name;
        EXPECT_TRUE(brunoBefore == accountFiles("bruno")) << c.name;
        EXPECT_EQ(listBefore, CUsersListFile().Read()) << c.name;
    }
    // A token of 1 MB is more than the stand-in's controls carry: handed to
    // the session save as the reply reader would.
    for (const char* account : {"alice", "bruno"}) {
        // Login puts the direct session into its pending state for the account, so
        // SaveLoginSession can be called as the reply reader would; the 1 MB token makes it return
        // false.
        CLoginSession direct(window_.hwnd());
        ASSERT_EQ(LoginOutcome::kPending, direct.Login(account, "pw", true));
        EXPECT_FALSE(direct.SaveLoginSession(std::string(1u << 20, 'k'))) << account;
        // Pumps for 300 ms so the reply to direct's request is taken now and not during a later
        // step.
        window_.Await(LoginOutcome::kPending, 300);  // the log-in's own reply goes nowhere
    }
    EXPECT_FALSE(Exists(common::pathhelper::GetUserPrivateFolder("alice")));
    EXPECT_TRUE(brunoBefore == accountFiles("bruno"));
}

TEST_F(LoginRoad, ATokenThatCannotBeStoredFailsTheLogIn) {
    // Nothing can be written where the settings file should be.
    ASSERT_TRUE(EnsureFolderExists(common::pathhelper::GetUserSettingPath("alice")));
    EXPECT_EQ(LoginOutcome::kNetworkFailure, LogIn("alice", "alice-pw", true));
    EXPECT_FALSE(session_.IsLoggedIn());
    // The failed save also left no account list behind.
    EXPECT_FALSE(Exists(common::pathhelper::GetUserLoginListPath()));
    // What the log-in made beside the unwritable file is taken back.
    EXPECT_FALSE(Exists(common::pathhelper::GetUserPrivateFolder("alice") + "\\UserInfo"));
}

TEST_F(LoginRoad, AutomaticLogInByTokenThenByPasswordWhenTheTokenIsRefused) {
    // Before any log-in there is nothing to log in with, so the automatic log-in does not start.
    EXPECT_EQ(LoginOutcome::kNotStarted, AutoLogIn());  // nobody logged in yet
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("alice", "alice-pw", true));
    const std::string token = CTokenMgr::LoadToken("alice");
    standin_client::Reset();

    // The stored session is still valid: no password is sent.
    EXPECT_EQ(LoginOutcome::kLoggedIn, AutoLogIn());
    EXPECT_EQ("alice", autoAccount_.account);
    EXPECT_EQ("alice-pw", autoAccount_.pass);
    // Only the session check went out: its first logged field is the stored token and its third is
    // empty, and the stored token is kept.
    EXPECT_EQ(0u, CountLogged(kLoginPath));
    ASSERT_EQ(1u, CountLogged(kOnlinePath));
    EXPECT_EQ(token, LastLogged(kOnlinePath)[0]);
    EXPECT_EQ("", LastLogged(kOnlinePath)[2]);  // no drawing program runs
    EXPECT_EQ(token, CTokenMgr::LoadToken("alice"));

    // Logged in elsewhere meanwhile: the token is refused, the password used.
    ASSERT_EQ(0, Login("alice", "alice-pw"));
    standin_client::Reset();
    EXPECT_EQ(LoginOutcome::kLoggedIn, AutoLogIn());
    EXPECT_EQ(1u, CountLogged(kOnlinePath));
    EXPECT_EQ(1u, CountLogged(kLoginPath));
    // The refused check is followed by one password log-in that sends the remembered account and
    // password; the new token it brings passes the check.
    EXPECT_EQ((std::vector<std::string>{"alice", "alice-pw"}), LastLogged(kLoginPath));
    EXPECT_NE(token, CTokenMgr::LoadToken("alice"));
    EXPECT_EQ("0", Heartbeat(CTokenMgr::LoadToken("alice")));

    // Without a stored token the password goes at once.
    CTokenMgr::SaveToken("", "alice");
    standin_client::Reset();
    EXPECT_EQ(LoginOutcome::kLoggedIn, AutoLogIn());
    EXPECT_EQ(0u, CountLogged(kOnlinePath));
    EXPECT_EQ(1u, CountLogged(kLoginPath));

    // A refused password ends the automatic log-in with its outcome.
    ASSERT_EQ(0, Login("alice", "alice-pw"));
    // errcode 2 is scripted here and ends in kWrongPassword.
    standin_client::SetReply(kLoginPath, "<r><errcode>2</errcode></r>");
    EXPECT_EQ(LoginOutcome::kWrongPassword, AutoLogIn());
}

TEST_F(LoginRoad, NoAutomaticLogInWithoutItsConditions) {
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("alice", "alice-pw", true));
    const struct {
        const char* name;
        // Each spoil undoes one condition; lambdas without captures convert to this function
        // pointer type.
        void (*spoil)();
    } cases[] = {
        {"auto-login off", [] { WriteUserIni("alice", "AUTOLOGIN", "AUTOLOGIN", "0"); }},
        {"auto-login not first", [] { WriteUserIni("alice", "AUTOLOGIN", "AUTOLOGIN", " 1"); }},
        {"no password remembered", [] { CUserAccountDb("alice").Save({"alice", "", 0}); }},
        {"no remembered account", [] { DeleteFileA(CUserAccountDb("alice").FilePath().c_str()); }},
        {"another account first", [] { CUsersListFile().PutFirst("bruno"); }},
        {"no account list", [] { DeleteFileA(common::pathhelper::GetUserLoginListPath().c_str()); }},
        {"an account list entry that is no folder", [] { CUsersListFile().PutFirst(".."); }},
        {"settings of another machine",
         [] {
             std::string hex;
             // AutoFlag gets a value enciphered from other text under another key, which the case
             // name calls the settings of another machine.
             EncipherUnderKey("DravikPC1", "00000000", &hex);
             WriteUserIni("alice", "AutoFlag", "AutoFlag", hex);
         }},
    };
    for (const auto& c : cases) {
        // After each spoil nothing is sent. The LogIn that follows, with auto-login, writes every
        // condition back, so the next case starts from a working state.
        c.spoil();
        standin_client::Reset();
        EXPECT_EQ(LoginOutcome::kNotStarted, AutoLogIn()) << c.name;
        EXPECT_EQ(0u, CountLogged(kLoginPath) + CountLogged(kOnlinePath)) << c.name;
        ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("alice", "alice-pw", true)) << c.name;  // as before
        EXPECT_EQ(LoginOutcome::kLoggedIn, AutoLogIn()) << c.name;
    }
    WriteUserIni("alice", "AUTOLOGIN", "AUTOLOGIN", "10");  // only the first character counts
    EXPECT_EQ(LoginOutcome::kLoggedIn, AutoLogIn());
}

TEST_F(LoginRoad, ASecondLogInElsewhereEndsTheFirstSessionAtItsNextCheck) {
    ASSERT_EQ(LoginOutcome::kLoggedIn, LogIn("alice", "alice-pw", false));
    const std::string token = CTokenMgr::LoadToken("alice");
    tagAsyncReply reply;
    // Send returns once the request is out; the reply comes through the window, tagged with
    // kHeartbeatTag and carrying the account in extra.
    ASSERT_TRUE(CSessionCheck::Send(window_.hwnd(), token, "alice"));
    ASSERT_TRUE(window_.AwaitReply(&reply));
    EXPECT_EQ(kHeartbeatTag, reply.tag);
    EXPECT_EQ("alice", reply.extra);
    EXPECT_FALSE(CSessionCheck::IsKickedOut(reply, "alice"));
    EXPECT_TRUE(CSessionCheck::IsSessionValid(reply.replyText));

    // After a log-in elsewhere, the next check with the same token reports a kick and no valid
    // session.
    ASSERT_EQ(0, Login("alice", "alice-pw"));  // another machine
    ASSERT_TRUE(CSessionCheck::Send(window_.hwnd(), token, "alice"));
    ASSERT_TRUE(window_.AwaitReply(&reply));
    EXPECT_TRUE(CSessionCheck::IsKickedOut(reply, "alice"));
    EXPECT_FALSE(CSessionCheck::IsSessionValid(reply.replyText));
    // Only for the account it was asked for, never for the guest.
    EXPECT_FALSE(CSessionCheck::IsKickedOut(reply, "bruno"));
    // The guest is never reported kicked, even when the reply names it.
    reply.extra = kGuestUserName;
    EXPECT_FALSE(CSessionCheck::IsKickedOut(reply, kGuestUserName));
}

TEST(SessionCheck, OnlyTheExactKickTextsCount) {
    const struct {
        const char* reply;
        bool valid;
        bool kicked;
    } cases[] = {
        {"<r><kick>0</kick></r>", true, false},   {"<r><kick>1</kick></r>", false, true},
        {"<r><kick> 1</kick></r>", false, false}, {"<r><kick>01</kick></r>", false, false},
        {"<r><kick>0 </kick></r>", false, false}, {"<r><kick><![CDATA[1]]></kick></r>", false, true},
        {"<r><kick></kick></r>", false, false},   {"<r><errcode>0</errcode></r>", false, false},
        {"kick=1", false, false},                 {"", false, false},
    };
    for (const auto& c : cases) {
        tagAsyncReply reply;
        // Each text is checked with a successful result and then with result 0, under which no
        // text counts as a kick. Only an exact "0" counts as valid, and only an exact "1", or "1"
        // in CDATA, counts as a kick.
        reply.result = 1;
        reply.replyText = c.reply;
        reply.extra = "alice";
        EXPECT_EQ(c.valid, CSessionCheck::IsSessionValid(c.reply) != FALSE) << c.reply;
        EXPECT_EQ(c.kicked, CSessionCheck::IsKickedOut(reply, "alice") != FALSE) << c.reply;
        reply.result = 0;
        EXPECT_FALSE(CSessionCheck::IsKickedOut(reply, "alice")) << c.reply;
    }
}

TEST_F(LoginRoad, ADownOrStalledPlatformIsANetworkFailureWithNothingStored) {
    const struct {
        const char* name;
        const char* fault;  // none: nothing listens at the address
    } cases[] = {{"stalled", "delay=5000"}, {"dropped", "drop=1"}, {"status 500", "status=500"}, {"down", nullptr}};
    for (const auto& c : cases) {
        if (c.fault) {
            standin_client::SetFault(kLoginPath, c.fault);
        } else {
            // For "down", the service host is set to a port nothing listens on, and the config
            // file is rewritten from the default record.
            SetProgramRegistryText(platform_settings::kServiceHostValue,
                                   "127.0.0.1:" + std::to_string(standin_client::UnusedPort()));
            CAppConfig config;
            config.SetRecord(DefaultAppConfigRecord());
            config.WriteConfigIni();
        }
        const DWORD start = GetTickCount();
        EXPECT_EQ(LoginOutcome::kNetworkFailure, LogIn("alice", "alice-pw", true)) << c.name;
        // Every fault ends within three test timeouts plus a second and leaves nothing in the
        // users folder.
        EXPECT_LT(GetTickCount() - start, 3 * kTestTimeoutMs + 1000) << c.name;
        EXPECT_FALSE(UsersFolderHasEntries()) << c.name;
        EXPECT_FALSE(Exists(common::pathhelper::GetUserLoginLogPath())) << c.name;  // no reply arrived
        standin_client::Reset();
    }
}

TEST_F(LoginRoad, NamesThatCannotBeALocalAccountAreRefusedBeforeAnything) {
    const char* names[] = {"..", "a\\b", "a/b", "c:", "a*", "a?", "a\"", "<a", "a>", "a|b", "a;b", "a\tb",
                           "bob ", "bob.", "CON", "nul", "com1", "LPT9.txt", kGuestUserName};
    for (const char* name : names) {
        // Refused names return kUnsavableName at once and do not leave the session busy.
        EXPECT_EQ(LoginOutcome::kUnsavableName, session_.Login(name, "pw", true)) << name;
        EXPECT_FALSE(session_.IsBusy()) << name;
    }
    window_.Await(LoginOutcome::kPending, 300);  // anything sent would arrive now
    // Nothing reached the log-in path, and no folder, list or log file exists.
    EXPECT_EQ(0u, CountLogged(kLoginPath));
    EXPECT_FALSE(UsersFolderHasEntries());
    EXPECT_FALSE(Exists(common::pathhelper::GetUserLoginListPath()));
    EXPECT_FALSE(Exists(common::pathhelper::GetUserLoginLogPath()));
}

TEST_F(LoginRoad, RepliesNotAwaitedAreIgnored) {
    tagAsyncReply reply;
    reply.tag = kLoginTag;
    reply.result = 1;
    reply.replyText = "<r><errcode>0</errcode><token>forged</token></r>";
    // With no log-in pending, even a well-formed success reply or a null one is ignored and writes
    // nothing.
    EXPECT_EQ(LoginOutcome::kIgnored, session_.OnReply(&reply));  // nothing was asked
    EXPECT_EQ(LoginOutcome::kIgnored, session_.OnReply(nullptr));
    EXPECT_FALSE(UsersFolderHasEntries());
}

}  // namespace
