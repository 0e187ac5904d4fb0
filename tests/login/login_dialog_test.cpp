// The log-in dialog's real windows against the stand-in: what each answer of
// the platform shows (tip or box), the checks made before anything is sent,
// the keys and buttons that end it, and the automatic log-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "crypt_ini.h"
#include "dialog_driver.h"
#include "loginexdlg.h"
#include "message_box_hook.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "resource.h"
#include "window/shell_open.h"
#include "standin_client.h"
#include "test_files.h"
#include "token_mgr.h"
#include "users_list.h"
#include "window/gdiplus_image.h"

namespace {

using dialog_test::Click;
using dialog_test::Drive;
using dialog_test::Key;
using dialog_test::Step;
using dialog_test::WaitFor;

// Request paths as standin_client logs them in the second field of each entry: a log-in with the
// password goes to kLoginPath, the token check of an automatic log-in to kOnlinePath.
const char kLoginPath[] = "/client/login/index.php";
const char kOnlinePath[] = "/client/online/index.php";

// Steps receive the page as a CStandardDialog. The unchecked cast holds because every Drive call
// in this file runs a CLoginExDlgProxy, whose content is a CLoginExDlg.
CLoginExDlg* Dialog(CStandardDialog* content) { return static_cast<CLoginExDlg*>(content); }

HWND Item(CStandardDialog* content, int id) { return content->GetDlgItem(id); }

// Gives the first text of the tip now shown, or an empty string when there is no tip or it has no
// texts. Cases that expect no tip compare against that empty string.
std::string TipText(CStandardDialog* content) {
    const CCustomArrowTip* tip = Dialog(content)->GetTip();
    return tip && !tip->GetTexts().empty() ? tip->GetTexts()[0] : std::string();
}

// Types into the account box and the password box as a user would leave
// them (the password through its own control, so its placeholder logic
// runs).
Step Fill(const std::string& account, const std::string& password) {
    // Account and password are captured by value because the step runs later, inside Drive, after
    // Fill has returned.
    return [=](CStandardDialog* content) {
        ::SetWindowTextA(Item(content, IDC_LOGIN_ACCOUNT), account.c_str());
        HWND passwordBox = Item(content, IDC_LOGIN_PASSWORD);
        ::SetFocus(passwordBox);
        ::SetWindowTextA(passwordBox, password.c_str());
    };
}

// Holds the step sequence until the dialog stops reporting busy, so the steps that follow see the
// tip, box or result of the reply that was handled.
Step AwaitIdle() {
    return WaitFor([](CStandardDialog* content) { return !Dialog(content)->IsBusy(); });
}

// Entries with fewer than two fields are skipped. Each match adds the bool, which is 1.
size_t CountLogged(const std::string& path) {
    size_t count = 0;
    for (const auto& entry : standin_client::Log()) count += entry.size() >= 2 && entry[1] == path;
    return count;
}

// Message boxes and shell opens are answered and recorded instead of shown. The destructor clears
// both hooks so that nothing recorded by this fixture reaches later tests.
class LoginDialog : public PlatformFixture {
protected:
    LoginDialog() {
        // Every box is answered with 1, the value Windows returns for OK, and its text is kept in
        // boxes.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            return 1;
        });
        // Each open is stored as "target|show". For example, a page opened maximised is recorded
        // with show 3 (SW_SHOWMAXIMIZED).
        SetShellOpener([this](const std::string& target, int show) {
            opened.push_back(target + "|" + std::to_string(show));
            return true;
        });
    }
    ~LoginDialog() override {
        SetMessageBoxAnswerer(nullptr);
        SetShellOpener(nullptr);
    }

    // code is what DoModal returned and timedOut comes from Drive. account is read after the
    // dialog has ended. tip is taken just before the closing click, while the dialog is still
    // open.
    struct Outcome {
        INT_PTR code = 0;
        bool timedOut = false;
        tagUserAccount account;
        std::string tip;
    };
    // Takes steps by value, so the two steps appended here do not change the caller's vector. A
    // dialog still open after the caller's steps is ended with IDC_LOGIN_CLOSE, which is why the
    // failing cases expect IDCANCEL. The 15000 ms default leaves room for the "too slow" case's
    // 4000 ms delay.
    Outcome Run(std::vector<Step> steps, unsigned timeoutMs = 15000) {
        Outcome outcome;
        CLoginExDlgProxy dialog;
        steps.push_back([&](CStandardDialog* content) { outcome.tip = TipText(content); });
        steps.push_back(Click(IDC_LOGIN_CLOSE));
        // DoModal runs inside the callback while Drive feeds the steps to its loop, and outcome is
        // filled through the reference captures.
        outcome.timedOut = Drive(steps, [&] { outcome.code = dialog.DoModal(); }, timeoutMs).timedOut;
        outcome.account = dialog.GetLoginResult();
        return outcome;
    }
    // Expected texts are loaded from the resource table, so the tests follow whatever wording the
    // resources hold.
    static std::string Text(UINT id) { return LoadResourceString(id); }

    std::vector<std::string> boxes;
    std::vector<std::string> opened;
    CGdiplusSession gdiplus_;
};

TEST_F(LoginDialog, EachAnswerOfThePlatformShowsItsTipOrBox) {
    const struct {
        const char* name;
        const char* account;
        const char* password;
        const char* fault;  // a stand-in fault of the log-in path, or a fixed reply
        const char* reply;
        UINT tip;
        UINT box;
        // Cases that omit tokenLength keep 0 and leave the token length alone.
        size_t tokenLength = 0;
    } cases[] = {
        {"no such account", "nobody", "x", nullptr, nullptr, IDS_NO_SUCH_ACCOUNT, 0},
        {"wrong password", "alice", "wrong", nullptr, nullptr, IDS_WRONG_PASSWORD, 0},
        {"not activated", "dora", "dora-pw", nullptr, nullptr, 0, IDS_NOT_ACTIVATED},
        {"locked", "lars", "lars-pw", nullptr, nullptr, 0, IDS_ACCOUNT_LOCKED},
        {"server error", "alice", "alice-pw", "status=500", nullptr, 0, IDS_NETWORK_FAILURE},
        {"dropped", "alice", "alice-pw", "drop=1", nullptr, 0, IDS_NETWORK_FAILURE},
        {"too slow", "alice", "alice-pw", "delay=4000", nullptr, 0, IDS_NETWORK_FAILURE},
        {"body cut", "alice", "alice-pw", "cut=10", nullptr, 0, IDS_NETWORK_FAILURE},
        {"no errcode", "alice", "alice-pw", nullptr, "<r><token>t</token></r>", 0, IDS_NETWORK_FAILURE},
        {"token first", "alice", "alice-pw", nullptr, "<r><token>t</token><errcode>0</errcode></r>", 0,
         IDS_NETWORK_FAILURE},
        {"errcode 0 without token", "alice", "alice-pw", nullptr, "<r><errcode>0</errcode></r>", 0,
         IDS_NETWORK_FAILURE},
        // The session cannot be kept: a token too long for the session check.
        {"token cannot be kept", "alice", "alice-pw", nullptr, nullptr, 0, IDS_NETWORK_FAILURE, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears faults, replies and the request log, so that one case's setup cannot affect the
        // next.
        standin_client::Reset();
        if (c.fault) standin_client::SetFault(kLoginPath, c.fault);
        if (c.reply) standin_client::SetReply(kLoginPath, c.reply);
        // Makes the token issued to this account c.tokenLength long, here 2000, which the case's
        // comment calls too long for the session check.
        if (c.tokenLength) standin_client::SetTokenLength(c.account, c.tokenLength);
        boxes.clear();
        bool sawBusy = false;
        Outcome outcome = Run({Fill(c.account, c.password),
                               [&](CStandardDialog* content) {
                                   // The click and the checks run in the same step, before any
                                   // message is pumped, so the dialog must still be waiting when
                                   // they run.
                                   Click(IDC_LOGIN_BUTTON)(content);
                                   // The reply cannot come before this thread pumps again.
                                   sawBusy = Dialog(content)->IsBusy() != FALSE;
                                   // While a request is in flight, the account box is hidden and
                                   // the log-in button is disabled.
                                   EXPECT_FALSE(::IsWindowVisible(Item(content, IDC_LOGIN_ACCOUNT)));
                                   EXPECT_FALSE(::IsWindowEnabled(Item(content, IDC_LOGIN_BUTTON)));
                                   // Enter (the dialog's IDOK) while busy sends nothing.
                                   ::SendMessageA(content->m_hWnd, WM_COMMAND, IDOK, 0);
                               },
                               AwaitIdle(),
                               [&](CStandardDialog* content) {
                                   // After the reply has been handled, both controls come back.
                                   EXPECT_TRUE(::IsWindowVisible(Item(content, IDC_LOGIN_ACCOUNT)));
                                   EXPECT_TRUE(::IsWindowEnabled(Item(content, IDC_LOGIN_BUTTON)));
                               }});
        EXPECT_FALSE(outcome.timedOut);
        // Fails if the click finished its request before the step could look.
        EXPECT_TRUE(sawBusy);
        EXPECT_EQ(outcome.code, IDCANCEL);
        EXPECT_EQ(outcome.tip, c.tip ? Text(c.tip) : std::string());
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{Text(c.box)} : std::vector<std::string>{});
        // Exactly one request: the IDOK sent while busy added none.
        EXPECT_EQ(CountLogged(kLoginPath), 1u);
        // A failed log-in saves no account. The long-token case does not check the users list.
        if (!c.tokenLength) {
            EXPECT_EQ(CUsersListFile().Read(), "");
        }
        // A second reset after the case keeps the last case's fault away from whatever runs next.
        standin_client::Reset();
    }
}

TEST_F(LoginDialog, ASuccessfulLogInEndsWithOkAndSavesTheAccount) {
    // Enter (VK_RETURN) starts the log-in here instead of the button. Success ends the dialog with
    // IDOK, which the appended close click does not turn into IDCANCEL.
    Outcome outcome = Run({Fill("alice", "alice-pw"), Click(IDC_LOGIN_AUTO), Key(VK_RETURN), AwaitIdle()});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.code, IDOK);
    EXPECT_EQ(outcome.account.account, "alice");
    EXPECT_EQ(outcome.account.pass, "alice-pw");
    EXPECT_TRUE(boxes.empty());
    // The saved list holds the account followed by ';'.
    EXPECT_EQ(CUsersListFile().Read(), "alice;");
    EXPECT_EQ(CountLogged(kLoginPath), 1u);
}

TEST_F(LoginDialog, InputsAreCheckedBeforeAnythingIsSent) {
    // Fifteen repeats of the character are accepted and sixteen are rejected: the same boundary as
    // 30 and 31 single-byte letters.
    std::string chinese15, chinese16;
    for (int i = 0; i < 15; ++i) chinese15 += "画";
    chinese16 = chinese15 + "画";
    const struct {
        const char* name;
        std::string account;
        std::string password;
        UINT tip;
    } cases[] = {
        {"empty account", "", "x", IDS_ACCOUNT_EMPTY},
        {"placeholder account", Text(IDS_ACCOUNT_PLACEHOLDER), "x", IDS_ACCOUNT_EMPTY},
        {"31 bytes", std::string(31, 'a'), "x", IDS_ACCOUNT_TOO_LONG},
        {"16 Chinese characters", chinese16, "x", IDS_ACCOUNT_TOO_LONG},
        {"unsavable name", "a\\b", "x", IDS_ACCOUNT_NAME_UNSAVABLE},
        {"device name", "CON", "x", IDS_ACCOUNT_NAME_UNSAVABLE},
        {"guest's name", "游客", "x", IDS_ACCOUNT_NAME_UNSAVABLE},
        {"empty password", "alice", "", IDS_PASSWORD_EMPTY},
        {"31-byte password", "alice", std::string(31, 'p'), IDS_PASSWORD_TOO_LONG},
        // Within the limits: sent, and the platform says who is unknown.
        {"30 bytes", std::string(30, 'a'), "x", IDS_NO_SUCH_ACCOUNT},
        {"15 Chinese characters", chinese15, std::string(30, 'p'), IDS_NO_SUCH_ACCOUNT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_client::Reset();
        Outcome outcome = Run({Fill(c.account, c.password), Click(IDC_LOGIN_BUTTON), AwaitIdle()});
        EXPECT_EQ(outcome.code, IDCANCEL);
        EXPECT_EQ(outcome.tip, Text(c.tip));
        EXPECT_EQ(CountLogged(kLoginPath), c.tip == IDS_NO_SUCH_ACCOUNT ? 1u : 0u);
    }
    // Input errors are shown only as tips, never as boxes.
    EXPECT_TRUE(boxes.empty());
}

// With both boxes empty, the first click must give the account tip. The second click, with an
// account but no password, must replace it with the password tip and destroy the first tip's
// window.
TEST_F(LoginDialog, OneTipAtATimeAndFocusClearsTheAccountPlaceholder) {
    HWND firstTip = nullptr;
    Outcome outcome = Run({
        Click(IDC_LOGIN_BUTTON),
        [&](CStandardDialog* content) {
            // GetTip is dereferenced without a check, so the click just before this step must have
            // produced a tip.
            firstTip = Dialog(content)->GetTip()->m_hWnd;
            EXPECT_EQ(TipText(content), Text(IDS_ACCOUNT_EMPTY));
        },
        Fill("alice", ""), Click(IDC_LOGIN_BUTTON),
        [&](CStandardDialog* content) {
            EXPECT_FALSE(::IsWindow(firstTip));
            EXPECT_EQ(TipText(content), Text(IDS_PASSWORD_EMPTY));
            // The account box gets the placeholder back when left empty,
            // and loses it when it takes the focus.
            HWND account = Item(content, IDC_LOGIN_ACCOUNT);
            ::SetWindowTextA(account, "");
            ::SendMessageA(content->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_ACCOUNT, CBN_KILLFOCUS),
                           reinterpret_cast<LPARAM>(account));
            // Sized to hold the placeholder text.
            char text[64] = {};
            ::GetWindowTextA(account, text, sizeof text);
            // The focus notifications are sent straight to the dialog as WM_COMMAND, so the
            // handlers run at once, without moving the real focus.
            EXPECT_EQ(std::string(text), Text(IDS_ACCOUNT_PLACEHOLDER));
            ::SendMessageA(content->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_ACCOUNT, CBN_SETFOCUS),
                           reinterpret_cast<LPARAM>(account));
            EXPECT_EQ(::GetWindowTextLengthA(account), 0);
        },
    });
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.code, IDCANCEL);
}

TEST_F(LoginDialog, EscapeDoesNothingGuestAndCloseCancel) {
    for (int button : {IDC_LOGIN_GUEST, IDC_LOGIN_CLOSE}) {
        SCOPED_TRACE(button);
        // Escape must leave the dialog open; only the button that follows ends it.
        Outcome outcome = Run({Fill("bruno", "typed"), Key(VK_ESCAPE),
                               [](CStandardDialog* content) { EXPECT_TRUE(content->IsWindowVisible()); },
                               Click(button)});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.code, IDCANCEL);
    }
    // Alt+F4 on the frame ends it the same way.
    CLoginExDlgProxy dialog;
    INT_PTR code = 0;
    // WM_CLOSE is posted rather than sent, so the modal loop that DoModal starts handles it.
    Drive({[&](CStandardDialog*) { dialog.PostMessage(WM_CLOSE); }}, [&] { code = dialog.DoModal(); });
    EXPECT_EQ(code, IDCANCEL);
    // None of these ways of leaving the dialog sends a log-in.
    EXPECT_EQ(CountLogged(kLoginPath), 0u);
}

TEST_F(LoginDialog, RegisterAndForgotPasswordOpenTheirPagesMaximised) {
    Run({Click(IDC_LOGIN_REGISTER), Click(IDC_LOGIN_FORGOT)});
    ASSERT_EQ(opened.size(), 2u);
    // 3 is SW_SHOWMAXIMIZED, as stored by the shell-open hook.
    EXPECT_EQ(opened[0], Address("REG", "REG") + "|3");
    EXPECT_EQ(opened[1], Address("FBK", "FBK") + "|3");
}

// A log-in with the auto-login box ticked, as a first start would make it.
void LogInOnceWithAutoLogin(LoginDialog* test, const char* account, const char* password) {
    (void)test;
    CLoginExDlgProxy dialog;
    INT_PTR code = 0;
    // Clicks the button instead of pressing Enter. A failing ASSERT here returns only from this
    // helper; the calling test carries on.
    Drive({Fill(account, password), Click(IDC_LOGIN_AUTO), Click(IDC_LOGIN_BUTTON), AwaitIdle()},
          [&] { code = dialog.DoModal(); }, 15000);
    ASSERT_EQ(code, IDOK);
}

TEST_F(LoginDialog, AutomaticLogInByTokenSendsNoPassword) {
    LogInOnceWithAutoLogin(this, "alice", "alice-pw");
    standin_client::Reset();
    CLoginExDlgProxy dialog;
    ASSERT_TRUE(dialog.PrepareAutoLogin());
    INT_PTR code = 0;
    // No closing step is given, so the dialog has to end by itself once the automatic log-in
    // succeeds; otherwise Drive times out.
    bool timedOut = Drive({AwaitIdle()}, [&] { code = dialog.DoModal(); }, 15000).timedOut;
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(code, IDOK);
    // One token check and no password request: the stored token alone logs the user in.
    EXPECT_EQ(CountLogged(kOnlinePath), 1u);
    EXPECT_EQ(CountLogged(kLoginPath), 0u);
    EXPECT_EQ(dialog.GetLoginResult().account, "alice");
}

TEST_F(LoginDialog, AutomaticLogInAfterAKickSendsThePassword) {
    LogInOnceWithAutoLogin(this, "bruno", "bruno-pw");
    // A second log-in elsewhere: the stored token is no longer accepted.
    ASSERT_EQ(Login("bruno", "bruno-pw"), 0);
    standin_client::Reset();
    CLoginExDlgProxy dialog;
    INT_PTR code = 0;
    bool timedOut = Drive({AwaitIdle()}, [&] { code = dialog.DoModal(); }, 15000).timedOut;
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(code, IDOK);
    // The token check is refused and the password log-in follows, one request each.
    EXPECT_EQ(CountLogged(kOnlinePath), 1u);
    EXPECT_EQ(CountLogged(kLoginPath), 1u);
}

TEST_F(LoginDialog, SettingsOfAnotherMachineSendNothingAndKeepThePreparedAccount) {
    LogInOnceWithAutoLogin(this, "alice", "alice-pw");
    // A marker that does not decipher under this machine's key.
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath("alice"));
    // An AutoFlag value that this machine cannot decipher must make CheckMachineMarker fail.
    ASSERT_TRUE(ini.WriteString("AutoFlag", "AutoFlag", "0123456789abcdef"));
    ASSERT_FALSE(CTokenMgr::CheckMachineMarker("alice"));
    standin_client::Reset();
    Outcome outcome = Run({[](CStandardDialog* content) { EXPECT_FALSE(Dialog(content)->IsBusy()); }});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.code, IDCANCEL);
    EXPECT_TRUE(standin_client::Log().empty());
    // Nothing is sent, yet the saved account and password are still put into the dialog.
    EXPECT_EQ(outcome.account.account, "alice");
    EXPECT_EQ(outcome.account.pass, "alice-pw");
}

TEST_F(LoginDialog, WithoutAutoLoginTheDialogWaitsForTheUser) {
    CLoginExDlgProxy dialog;
    // With no earlier log-in, nothing is prepared. This dialog is separate from the one Run
    // creates.
    EXPECT_FALSE(dialog.PrepareAutoLogin());
    Outcome outcome = Run({[](CStandardDialog* content) { EXPECT_FALSE(Dialog(content)->IsBusy()); }});
    EXPECT_EQ(outcome.code, IDCANCEL);
    EXPECT_TRUE(standin_client::Log().empty());
}

}  // namespace
