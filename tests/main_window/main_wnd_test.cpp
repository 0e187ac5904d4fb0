// The main window against the stand-in platform: its layout, tabs and
// timers, the session (start-up log-in, heartbeat and kick-out, switching
// accounts, log-out), the news ticker and the drawing programs. The log-in
// dialog, the running processes and the update check are the test's own (see
// TestMainWnd); pages use the fake browser; boxes, shell opens and the
// program's end are answered and recorded by their hooks.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base64.h"
#include "crypt_ini.h"
#include "drawing_programs.h"
#include "dvk_main_wnd.h"
#include "udownloaddlg.h"
#include "fake_page_browser.h"
#include "file_utils.h"
#include "main_wnd_ids.h"
#include "course_web_dlg.h"
#include "material_web_dlg.h"
#include "message_box_hook.h"
#include "message_pump.h"
#include "mt_db_tab_helper.h"
#include "pathhelper.h"
#include "platform_fixture.h"
#include "private_messages.h"
#include "process_end.h"
#include "window/shell_open.h"
#include "standin_client.h"
#include "test_files.h"
#include "token_mgr.h"
#include "url_escape.h"
#include "user_info.h"
#include "user_set_config.h"
#include "version_info.h"
#include "window_capture.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

// What the test's main window is given in place of its dialog, processes
// and update check.
struct Harness {
    int updateCheck = 0;
    BOOL autoLoginPrepared = FALSE;
    INT_PTR dialogResult = IDCANCEL;
    tagUserAccount dialogAccount;
    std::function<void()> duringDialog;
    int dialogsShown = 0;
    std::set<std::string> running;
};
Harness* g_harness = nullptr;

class FakeLoginDialog : public IMainLoginDialog {
public:
    BOOL PrepareAutoLogin() override { return g_harness->autoLoginPrepared; }
    INT_PTR DoModal() override {
        ++g_harness->dialogsShown;
        if (g_harness->duringDialog) g_harness->duringDialog();
        return g_harness->dialogResult;
    }
    tagUserAccount GetLoginResult() const override { return g_harness->dialogAccount; }
};

class TestMainWnd : public CDVKMainWnd {
public:
    using CDVKMainWnd::CDVKMainWnd;
    int StartUpdateCheck() override { return g_harness->updateCheck; }

protected:
    std::unique_ptr<IMainLoginDialog> MakeLoginDialog() override { return std::make_unique<FakeLoginDialog>(); }
    CProcessSnapshot TakeProcessSnapshot() override {
        CProcessSnapshot snapshot;
        for (const std::string& name : g_harness->running) snapshot.Add(name);
        return snapshot;
    }
};

// Dispatches messages until done() or the time is up; the outcome of done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    return testing_support::PumpUntil(done, timeoutMs);
}

using testing_support::PumpFor;

std::string CBase64Text(const std::string& text) { return CBase64().Encode(UrlEncode(text)); }

const char kHeartbeatPath[] = "/client/online/index.php";
const char kLogoutPath[] = "/client/logout/index.php";

size_t CountLogged(const std::string& path) {
    size_t count = 0;
    for (const auto& entry : standin_client::Log()) {
        if (entry.size() > 1 && entry[1] == path) ++count;
    }
    return count;
}

// The parameters of the last request to path (empty when none came).
std::vector<std::string> LastLoggedParams(const std::string& path) {
    std::vector<std::string> params;
    for (const auto& entry : standin_client::Log()) {
        if (entry.size() > 1 && entry[1] == path) params.assign(entry.begin() + 2, entry.end());
    }
    return params;
}

class MainWnd : public PlatformFixture {
protected:
    MainWnd() {
        standin_client::Reset();
        g_harness = &harness;
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            // What happens while the box is open (its modal loop runs).
            if (whileBoxOpen) {
                const std::function<void()> action = whileBoxOpen;
                whileBoxOpen = nullptr;
                action();
            }
            return boxAnswer;
        });
        // The program's end is recorded: the test process goes on.
        SetProcessEnder([this](UINT code) { exitCodes.push_back(code); });
        SetShellOpener([this](const std::string& target, int show) {
            opened.push_back(target);
            shows.push_back(show);
            return true;
        });
        EnsureFolderExists(common::pathhelper::GetDataRoot() + "Material\\Sorc");
        SetPointerReader([this](POINT* screen) {
            *screen = pointer;
            return TRUE;
        });
    }

    ~MainWnd() override {
        frame_.reset();
        SetPointerReader(nullptr);
        SetShellOpener(nullptr);
        SetProcessEnder(nullptr);
        SetMessageBoxAnswerer(nullptr);
        g_harness = nullptr;
    }

    // The window, with its start-up log-in run already (unless asked not
    // to), so that its timer cannot end a session a test logs in.
    CDVKMainWnd* Open(bool startUpLogIn = true) {
        frame_ = std::make_unique<CDVKMainWndProxy>(nullptr, [](CWnd* frame) { return new TestMainWnd(frame); });
        EXPECT_TRUE(frame_->Create());
        if (startUpLogIn) Tick(TIMER_STARTUP_LOGIN);
        return frame_->GetMainWnd();
    }

    HWND Window() const { return frame_->GetMainWnd()->m_hWnd; }
    void Click(int x, int y) { SendMessageA(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Move(int x, int y) { SendMessageA(Window(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void Tick(UINT_PTR id) { SendMessageA(Window(), WM_TIMER, id, 0); }

    // The log-in dialog logs the account in at the stand-in, as the real
    // one does, and ends with OK.
    void LogInThroughDialog(CDVKMainWnd* wnd, const std::string& account, const std::string& password) {
        harness.dialogResult = IDOK;
        harness.dialogAccount.account = account;
        harness.dialogAccount.pass = password;
        harness.duringDialog = [account, password] {
            std::string token;
            ASSERT_EQ(0, Login(account, password, &token));
            EnsureFolderExists(GetAccountFolder(account));
            ASSERT_TRUE(CTokenMgr::SaveToken(token, account));
        };
        wnd->Login(FALSE);
        harness.duringDialog = nullptr;
    }

    // Sends one heartbeat and lets its reply (and anything it posts) in.
    void HeartbeatRound() {
        const size_t before = CountLogged(kHeartbeatPath);
        Tick(TIMER_HEARTBEAT);
        ASSERT_TRUE(PumpUntil([&] { return CountLogged(kHeartbeatPath) > before; }));
        PumpFor(400);
    }

    Harness harness;
    FakeBrowserFactory browsers;
    std::vector<std::string> boxes;
    int boxAnswer = 2;  // Cancel
    std::function<void()> whileBoxOpen;  // runs once, inside the next box
    POINT pointer = {5, 5};  // where the tips read the pointer
    std::vector<std::string> opened;
    std::vector<int> shows;
    std::vector<UINT> exitCodes;
    std::unique_ptr<CDVKMainWndProxy> frame_;
};

// ------------------------------------------------------------- window

TEST(MainWndTexts, EveryStringOfTheSharedBlocksIsThere) {
    // String tables of one block of 16 ids come from several resource
    // files; none of them may be lost when they are linked together.
    const struct {
        UINT id;
        const char* text;
    } texts[] = {{103, "DVKMainWnd"}, {104, "该程序已启动！"}, {106, "请输入用户名"}, {119, "Kestrin"},
                 {147, "DVKLogin"}, {148, "无法启动！Penrik相关文件损坏，是否重新安装该软件？"}, {153, "游客"},
                 {173, "账号异常，是否重新登录？"}, {181, "该用户已被锁定！"}};
    for (const auto& t : texts) EXPECT_EQ(t.text, LoadResourceString(t.id)) << t.id;
}

// The client-information requests the stand-in received, their parameters.
std::vector<std::vector<std::string>> ClientInfoRequests() {
    std::vector<std::vector<std::string>> requests;
    for (const auto& entry : standin_client::Log()) {
        if (entry.size() > 1 && entry[1] == "/client/client_info/index.php")
            requests.emplace_back(entry.begin() + 2, entry.end());
    }
    return requests;
}

TEST_F(MainWnd, TakesTheSkinsSizeArmsItsTimersAndShowsTheStoreOncePainted) {
    CDVKMainWnd* wnd = Open(false);
    RECT client = wnd->GetClientRect();
    EXPECT_EQ(908, client.right);
    EXPECT_EQ(580, client.bottom);
    const std::map<UINT_PTR, UINT> expected = {
        {TIMER_HEARTBEAT, 60000}, {TIMER_NEWS_REQUEST, 600000}, {TIMER_DRAWING_PROGRAMS, 1000},
        {TIMER_STARTUP_LOGIN, 500}};
    EXPECT_EQ(expected, wnd->GetArmedTimers());
    // The content keeps the title a second copy looks for.
    EXPECT_EQ("DVKMainWnd", wnd->GetWindowText());

    // The store, the news and the client information come after the first
    // paint, not before the window shows.
    EXPECT_EQ(nullptr, wnd->GetMaterialPage());
    EXPECT_EQ(0u, CountLogged("/client/msg/index.php"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetMaterialPage() != nullptr; }));
    EXPECT_TRUE(wnd->GetMaterialPage()->IsWindowVisible());
    EXPECT_EQ(nullptr, wnd->GetCoursePage());
    EXPECT_EQ(1, wnd->GetCurrentPage());
    EXPECT_TRUE(PumpUntil([&] { return CountLogged("/client/msg/index.php") == 1; }));
}

TEST_F(MainWnd, TellsThePlatformItsVersionOnceAtStart) {
    CDVKMainWnd* wnd = Open(false);
    ASSERT_TRUE(PumpUntil([&] { return !ClientInfoRequests().empty(); }));
    // The start-up log-in's timer after the paint sends nothing more.
    Tick(TIMER_STARTUP_LOGIN);
    PumpFor(500);
    const auto requests = ClientInfoRequests();
    ASSERT_EQ(1u, requests.size());
    ASSERT_EQ(8u, requests[0].size());
    VersionInfoStrings version;
    ASSERT_TRUE(GetOwnVersionInfo(&version));
    EXPECT_EQ("333", requests[0][6]);
    EXPECT_EQ(version.fileVersion, requests[0][7]);
    (void)wnd;
}

TEST_F(MainWnd, TheStoreIsMadeBehindTheTutorialsChosenBeforeThePaint) {
    CDVKMainWnd* wnd = Open(false);
    Click(340, 50);  // tutorial tab, before any message is pumped
    ASSERT_NE(nullptr, wnd->GetCoursePage());
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetMaterialPage() != nullptr; }));
    EXPECT_EQ(0, wnd->GetCurrentPage());
    EXPECT_TRUE(wnd->GetCoursePage()->IsWindowVisible());
    EXPECT_FALSE(wnd->GetMaterialPage()->IsWindowVisible());
}

TEST_F(MainWnd, AQuittingUpdateCheckLeavesNoTimerAndNoPage) {
    harness.updateCheck = 1;
    CDVKMainWnd* wnd = Open();
    PumpFor(300);
    EXPECT_TRUE(wnd->GetArmedTimers().empty());
    EXPECT_EQ(nullptr, wnd->GetMaterialPage());
    EXPECT_EQ(0u, CountLogged("/client/msg/index.php"));
    EXPECT_TRUE(ClientInfoRequests().empty());
}

TEST_F(MainWnd, TabsSwitchBetweenPagesMadeOnce) {
    CDVKMainWnd* wnd = Open();
    CUMaterialWebDlg* store = wnd->GetMaterialPage();
    Click(340, 50);  // tutorial tab
    EXPECT_EQ(0, wnd->GetCurrentPage());
    CUCourseWebDlg* course = wnd->GetCoursePage();
    ASSERT_NE(nullptr, course);
    EXPECT_TRUE(course->IsWindowVisible());
    EXPECT_FALSE(store->IsWindowVisible());
    RECT place = course->GetRectInParent();
    EXPECT_EQ(200, place.left);
    EXPECT_EQ(98, place.top);
    EXPECT_EQ(908, place.right);
    EXPECT_EQ(556, place.bottom);

    Click(340, 50);  // the selected tab again: nothing
    Click(299, 50);  // the border between the tabs: nothing
    EXPECT_EQ(0, wnd->GetCurrentPage());
    Click(250, 50);  // material tab
    EXPECT_EQ(1, wnd->GetCurrentPage());
    EXPECT_TRUE(store->IsWindowVisible());
    EXPECT_FALSE(course->IsWindowVisible());
    Click(340, 50);
    EXPECT_EQ(course, wnd->GetCoursePage());
    EXPECT_EQ(store, wnd->GetMaterialPage());
}

TEST_F(MainWnd, TitleButtonsShowTheirOwnPicturesInTheirPlaces) {
    Open(false);
    // Bitmaps by number: hide shares the download list's minimise pictures,
    // not the log-in dialog's normal one (304).
    const struct {
        UINT control, normal, hover;
        int x;
    } buttons[] = {{IDC_MW_DOWNLOAD_LIST, 403, 404, 796}, {IDC_MW_SETTINGS, 146, 253, 825},
                   {IDC_MW_HIDE, 252, 135, 853}, {IDC_MW_CLOSE, 251, 134, 881}};
    for (const auto& b : buttons) {
        const tagTitleButton* look = FindTitleButton(b.control);
        ASSERT_NE(nullptr, look) << b.control;
        EXPECT_EQ(b.normal, look->normalBitmap) << b.control;
        EXPECT_EQ(b.hover, look->hoverBitmap) << b.control;
        for (UINT bitmap : {look->normalBitmap, look->hoverBitmap}) {
            SIZE size = {0, 0};
            HBITMAP loaded = LoadBitmapResource(bitmap, &size);
            EXPECT_NE(nullptr, loaded) << bitmap;
            EXPECT_EQ(27, size.cx) << bitmap;
            EXPECT_EQ(22, size.cy) << bitmap;
            if (loaded) DeleteObject(loaded);
        }
        RECT place = {};
        HWND control = GetDlgItem(Window(), static_cast<int>(b.control));
        ASSERT_NE(nullptr, control) << b.control;
        GetWindowRect(control, &place);
        MapWindowPoints(HWND_DESKTOP, Window(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(b.x, place.left) << b.control;
        EXPECT_EQ(0, place.top) << b.control;
        EXPECT_EQ(27, place.right - place.left) << b.control;
        EXPECT_EQ(22, place.bottom - place.top) << b.control;
    }
    EXPECT_EQ(nullptr, FindTitleButton(IDC_MW_VERSION));
}

TEST_F(MainWnd, EscapeNeverClosesAndTheCloseButtonExits) {
    CDVKMainWnd* wnd = Open();
    // The guest's settings: the close button quits without asking.
    EnsureFolderExists(GetAccountFolder("游客"));
    CUserSetConfig guest("游客");
    ASSERT_TRUE(guest.WriteNeverNotice(1));
    ASSERT_TRUE(guest.WriteExitType(1));
    MSG escape = {Window(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(static_cast<CWnd*>(wnd)->PreTranslateMessage(&escape));
    EXPECT_TRUE(exitCodes.empty());
    SendMessageA(Window(), WM_COMMAND, IDC_MW_CLOSE, 0);
    EXPECT_EQ(std::vector<UINT>{0}, exitCodes);
}

TEST_F(MainWnd, MouseMovesOverEveryHotBoxLeakNoBitmapOrFont) {
    Open();
    const long fonts = CSkinCanvas::FontsCreated();
    const POINT path[] = {{250, 50}, {340, 50}, {30, 290}, {100, 290}, {120, 120}, {180, 110}, {600, 300}};
    for (int i = 0; i < 1000; ++i) {
        const POINT p = path[i % (sizeof path / sizeof path[0])];
        Move(p.x, p.y);
    }
    EXPECT_EQ(0, CSkinCanvas::LiveLoadedBitmaps());
    EXPECT_EQ(fonts, CSkinCanvas::FontsCreated());
}

TEST_F(MainWnd, PagesMayAskForPointsOnlyFromTheWindowsThread) {
    Open();
    // Until the points are handled the pages are told to stop.
    EXPECT_EQ(-1, SendMessageA(Window(), WM_PAY_POINTS_REQUEST, 0, 0));
    EXPECT_EQ(-1, SendMessageA(Window(), WM_USAGE_COUNT, 0, 0));
    // A reply message from anywhere but a request worker is not read.
    EXPECT_EQ(-1, SendMessageA(Window(), WM_ASYNC_HTTP_REPLY, 0x1234, 0));
}

TEST_F(MainWnd, TheDownloadListIsMadeOnceAndOnlyForAUser) {
    CDVKMainWnd* wnd = Open();
    boxes.clear();
    SendMessageA(Window(), WM_SHOW_DOWNLOAD_LIST, 0, 0);
    EXPECT_EQ(nullptr, wnd->GetDownloadList());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("请登录后再进行相关操作"));

    LogInThroughDialog(wnd, "alice", "alice-pw");
    boxes.clear();
    SendMessageA(Window(), WM_SHOW_DOWNLOAD_LIST, 0, 0);
    CUDownloadDlgProxy* list = wnd->GetDownloadList();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(boxes.empty());
    // Hidden, then asked for again: the same window comes back.
    list->Content()->HidePair();
    EXPECT_FALSE(list->IsWindowVisible());
    SendMessageA(Window(), WM_SHOW_DOWNLOAD_LIST, 0, 0);
    EXPECT_EQ(list, wnd->GetDownloadList());
    EXPECT_TRUE(list->IsWindowVisible());
}

// ------------------------------------------------------------- session

TEST_F(MainWnd, StartUpLogInShowsTheDialogOnlyWhenPrepared) {
    CDVKMainWnd* wnd = Open(false);
    Tick(TIMER_STARTUP_LOGIN);
    EXPECT_EQ(0, harness.dialogsShown);
    EXPECT_FALSE(wnd->IsLoggedIn());
    EXPECT_EQ("游客", wnd->GetUserRecord().account);
    EXPECT_EQ(0u, wnd->GetArmedTimers().count(TIMER_STARTUP_LOGIN));

    harness.autoLoginPrepared = TRUE;
    LogInThroughDialog(wnd, "alice", "alice-pw");
    EXPECT_EQ(1, harness.dialogsShown);
    EXPECT_TRUE(wnd->IsLoggedIn());
    EXPECT_EQ(CTokenMgr::LoadToken("alice"), wnd->GetSessionToken());
    // The user's information arrives and is shown.
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetUserInfo().Info().nickname == "爱丽丝画漫画"; }));
    EXPECT_EQ("120", wnd->GetUserInfo().Info().score);
    EXPECT_NE(std::string::npos, wnd->GetCountTipText(IDC_MW_POINTS_ICON).find("120"));
}

TEST_F(MainWnd, CountTipsWaitForTheFirstUserInformation) {
    CDVKMainWnd* wnd = Open();
    EXPECT_EQ("昵称：<font color=#FF0000>游客</font>", wnd->GetCountTipText(IDC_MW_NICKNAME));
    standin_client::SetFault("/client/userinfo/index.php", "status=500");
    LogInThroughDialog(wnd, "alice", "alice-pw");
    EXPECT_EQ("数据更新中，请稍等!", wnd->GetCountTipText(IDC_MW_WORKS_ICON));
}

struct TipSearch {
    HWND main, frame, found;
};

BOOL CALLBACK TakeShownTip(HWND hwnd, LPARAM context) {
    auto* search = reinterpret_cast<TipSearch*>(context);
    if (hwnd == search->main || hwnd == search->frame || !::IsWindowVisible(hwnd)) return TRUE;
    if (!(::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The visible tip window of this thread: a topmost top-level window that is
// neither the main window nor its frame; null when none shows.
HWND FindShownTip(HWND mainWindow) {
    TipSearch search = {mainWindow, ::GetWindow(mainWindow, GW_OWNER), nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &TakeShownTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The pointer comes to rest on a control of the main window: it is there
// and the window's loop sees the move.
void RestPointerOn(CDVKMainWnd* wnd, int id, POINT* pointer) {
    HWND control = wnd->GetDlgItem(id);
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    *pointer = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MSG move = {control, WM_MOUSEMOVE, 0, MAKELPARAM((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2),
                ::GetTickCount(), *pointer};
    static_cast<CWnd*>(wnd)->PreTranslateMessage(&move);
}

TEST_F(MainWnd, CountTipsDrawTheValueInRedAtTheTopEdgeOfTheirControl) {
    CDVKMainWnd* wnd = Open();
    LogInThroughDialog(wnd, "alice", "alice-pw");
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetUserInfo().Info().nickname == "爱丽丝画漫画"; }));

    const struct {
        int id;
        int anchorFromLeft;  // -1: the centre
    } tools[] = {{IDC_MW_WORKS_ICON, -1}, {IDC_MW_COURSES_ICON, -1}, {IDC_MW_NICKNAME, 20}};
    const int kFrameBand = 3;
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.id);
        RECT control = {};
        ::GetWindowRect(wnd->GetDlgItem(tool.id), &control);
        const int anchorX = tool.anchorFromLeft < 0 ? (control.left + control.right) / 2
                                                   : control.left + tool.anchorFromLeft;
        RestPointerOn(wnd, tool.id, &pointer);
        HWND tip = nullptr;
        RECT place = {};
        // Shown after the delay at the control's top edge, centred on the
        // anchor (the previous control's tip may still be on its way out).
        EXPECT_TRUE(PumpUntil(
            [&] {
                tip = FindShownTip(Window());
                if (!tip) return false;
                ::GetWindowRect(tip, &place);
                return place.bottom == control.top && std::abs((place.left + place.right) / 2 - anchorX) <= 1;
            },
            5000))
            << "tip at " << place.left << "," << place.top << "-" << place.right << "," << place.bottom;
        ASSERT_NE(nullptr, tip);

        // The value is drawn in red after the black label (inside the frame).
        testing_support::WindowPixels shot;
        testing_support::PixelSpan red, dark;
        EXPECT_TRUE(PumpUntil(
            [&] {
                shot = testing_support::CaptureWindow(tip);
                red = testing_support::SpanOf(shot, testing_support::IsRed, kFrameBand);
                return red.count > 0;
            },
            3000));
        dark = testing_support::SpanOf(shot, testing_support::IsDark, kFrameBand);
        EXPECT_GT(dark.count, 0);
        EXPECT_LT(dark.lastColumn, red.firstColumn);
    }

    // Away from the tools the tip goes.
    pointer = POINT{5, 5};
    EXPECT_TRUE(PumpUntil([&] { return FindShownTip(Window()) == nullptr; }, 5000));
}

TEST_F(MainWnd, HeartbeatRepliesOnlyEndTheSessionTheyWereSentFor) {
    CDVKMainWnd* wnd = Open();
    // The guest's heartbeat goes out with an empty token; its reply (the
    // stand-in kicks every unknown token) changes nothing.
    HeartbeatRound();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(0u, CountLogged(kLogoutPath));

    LogInThroughDialog(wnd, "alice", "alice-pw");
    ASSERT_TRUE(wnd->IsLoggedIn());
    const struct {
        const char* reply;
    } kept[] = {{"<r><kick>0</kick></r>"}, {"<r><kick> 1</kick></r>"}, {"<r><kick>1 </kick></r>"}, {"<r/>"},
                {"not xml"}};
    for (const auto& k : kept) {
        standin_client::SetReply(kHeartbeatPath, k.reply);
        HeartbeatRound();
        EXPECT_TRUE(wnd->IsLoggedIn()) << k.reply;
    }
    standin_client::SetReply(kHeartbeatPath, "");
    // A reply asked for another account is not this session's.
    standin_client::SetReply(kHeartbeatPath, "<r><kick>1</kick></r>");
    const size_t before = CountLogged(kHeartbeatPath);
    wnd->SendHeartbeat(wnd->GetSessionToken(), "bruno");
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(kHeartbeatPath) > before; }));
    PumpFor(400);
    EXPECT_TRUE(wnd->IsLoggedIn());
    EXPECT_TRUE(boxes.empty());
    standin_client::SetReply(kHeartbeatPath, "");
}

TEST_F(MainWnd, AKickOutLeftUnansweredKeepsTheOldAccountsHeartbeatAndAsksAgain) {
    CDVKMainWnd* wnd = Open();
    LogInThroughDialog(wnd, "alice", "alice-pw");
    const int shown = harness.dialogsShown;
    const std::string userInfo = CUserInfoOperate::GetUserInfoFolder("alice");
    EnsureFolderExists(userInfo);
    WriteWholeFile(userInfo + "\\UserInfo.ini", "x");
    ASSERT_EQ(0, Login("alice", "alice-pw"));  // elsewhere: the session's token dies

    // Two heartbeats before the first reply is handled: one question.
    Tick(TIMER_HEARTBEAT);
    Tick(TIMER_HEARTBEAT);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    PumpFor(500);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("账号异常，是否重新登录？", boxes[0]);
    EXPECT_FALSE(wnd->IsLoggedIn());
    EXPECT_EQ("", wnd->GetSessionToken());
    EXPECT_FALSE(FileExists(userInfo));
    EXPECT_GE(CountLogged(kLogoutPath), 1u);
    EXPECT_EQ(shown, harness.dialogsShown);  // Cancel: no new dialog

    // Cancelled: a guest session that keeps the old account. Its heartbeat
    // goes on with no token, and the platform's kick asks again (the
    // stand-in kicks every unknown token).
    EXPECT_EQ("alice", wnd->GetUserRecord().account);
    const size_t logouts = CountLogged(kLogoutPath);
    HeartbeatRound();
    ASSERT_FALSE(LastLoggedParams(kHeartbeatPath).empty());
    EXPECT_EQ("", LastLoggedParams(kHeartbeatPath)[0]);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("账号异常，是否重新登录？", boxes[1]);
    EXPECT_FALSE(wnd->IsLoggedIn());
    EXPECT_EQ(shown, harness.dialogsShown);
    // The session is ended again: a log-out with the session's token, "".
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(kLogoutPath) > logouts; }));
    ASSERT_FALSE(LastLoggedParams(kLogoutPath).empty());
    EXPECT_EQ("", LastLoggedParams(kLogoutPath)[0]);

    // A reply asked for another account is still not this one's.
    const size_t heartbeats = CountLogged(kHeartbeatPath);
    wnd->SendHeartbeat("", "bruno");
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(kHeartbeatPath) > heartbeats; }));
    PumpFor(400);
    EXPECT_EQ(2u, boxes.size());

    // A kick that arrives while the question is open is read (it ends the
    // session again) but asks nothing more.
    bool innerKickRead = false;
    const size_t logoutsBefore = CountLogged(kLogoutPath);
    whileBoxOpen = [&] {
        // The kick that opened the box has sent its log-out; a second kick
        // sends one more.
        ASSERT_TRUE(PumpUntil([&] { return CountLogged(kLogoutPath) == logoutsBefore + 1; }));
        HeartbeatRound();
        innerKickRead = PumpUntil([&] { return CountLogged(kLogoutPath) == logoutsBefore + 2; });
    };
    HeartbeatRound();
    EXPECT_FALSE(whileBoxOpen);  // the question was asked
    EXPECT_TRUE(innerKickRead);
    PumpFor(400);
    EXPECT_EQ(3u, boxes.size());
    EXPECT_EQ("alice", wnd->GetUserRecord().account);
}

TEST_F(MainWnd, KickOutAnsweredWithOkOpensTheDialog) {
    CDVKMainWnd* wnd = Open();
    LogInThroughDialog(wnd, "alice", "alice-pw");
    const int shown = harness.dialogsShown;
    harness.dialogResult = IDCANCEL;
    boxAnswer = 1;
    standin_client::SetReply(kHeartbeatPath, "<r><kick>1</kick></r>");
    HeartbeatRound();
    ASSERT_TRUE(PumpUntil([&] { return harness.dialogsShown > shown; }));
    EXPECT_EQ(1u, boxes.size());
    EXPECT_FALSE(wnd->IsLoggedIn());
    // The dialog was cancelled: the record is the guest's, whose heartbeat
    // asks nothing.
    EXPECT_EQ("游客", wnd->GetUserRecord().account);
    HeartbeatRound();
    EXPECT_EQ(1u, boxes.size());
    standin_client::SetReply(kHeartbeatPath, "");
}

TEST_F(MainWnd, SwitchingUserTurnsAutomaticLogInOffEvenWhenTheNewLogInIsCancelled) {
    CDVKMainWnd* wnd = Open();
    LogInThroughDialog(wnd, "alice", "alice-pw");
    CCryptIniOperate ini;
    ini.SetFilePath(GetAccountIniPath("alice"));
    ini.WriteString("AUTOLOGIN", "AUTOLOGIN", "1");
    const int shown = harness.dialogsShown;

    boxAnswer = 2;  // Cancel: nothing changes
    Click(184, 112);
    EXPECT_EQ(1u, boxes.size());
    EXPECT_EQ("确定退出并使用其他账号登录吗？", boxes[0]);
    EXPECT_TRUE(wnd->IsLoggedIn());
    EXPECT_EQ(shown, harness.dialogsShown);
    EXPECT_EQ(0u, CountLogged(kLogoutPath));

    boxAnswer = 1;
    harness.dialogResult = IDCANCEL;
    Click(184, 112);
    EXPECT_EQ(shown + 1, harness.dialogsShown);
    EXPECT_FALSE(wnd->IsLoggedIn());
    EXPECT_EQ("游客", wnd->GetUserRecord().account);
    std::string autoLogin;
    ini.ReadString("AUTOLOGIN", "AUTOLOGIN", &autoLogin, "");
    EXPECT_EQ("0", autoLogin);
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(kLogoutPath) == 1; }));
}

TEST_F(MainWnd, LogOutOfAnAccountThatIsNoPlainFolderDeletesNothing) {
    CDVKMainWnd* wnd = Open();
    const std::string root = common::pathhelper::GetDataRoot();
    EnsureFolderExists(root + "UserInfo");
    WriteWholeFile(root + "UserInfo\\keep.txt", "x");
    EnsureFolderExists(root + "USERS\\UserInfo");
    WriteWholeFile(root + "USERS\\UserInfo\\keep.txt", "x");
    for (const char* account : {"", "..", ".", "a\\..\\..", "C:"}) {
        tagUserAccount user;
        user.account = account;
        wnd->SetUserRecord(user);
        wnd->Logout("");
        EXPECT_TRUE(FileExists(root + "UserInfo\\keep.txt")) << account;
        EXPECT_TRUE(FileExists(root + "USERS\\UserInfo\\keep.txt")) << account;
    }
}

// ------------------------------------------------------------- news

TEST_F(MainWnd, NewsFromThePlatformTakesTurnsAndOpensOnlyWebAddresses) {
    CDVKMainWnd* wnd = Open();
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetNews().size() == 3; }));
    EXPECT_EQ(200000u, wnd->GetArmedTimers().at(TIMER_NEWS_STEP));
    EXPECT_EQ("欢迎使用新版本", wnd->GetNewsLabel().GetWindowText());
    Click(100, 535);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("http://www.tovemar.example/news/1", opened[0]);

    Tick(TIMER_NEWS_STEP);
    Tick(TIMER_NEWS_STEP);
    EXPECT_EQ(2, wnd->GetNewsIndex());
    Tick(TIMER_NEWS_STEP);
    EXPECT_EQ(0, wnd->GetNewsIndex());

    // An item whose address is no web address shows its title and opens
    // nothing, neither from the area nor from the label.
    wnd->OnNewsReply("<r><message><url>" + CBase64Text("file:///C:/Windows/notepad.exe") + "</url><title>" +
                     CBase64Text("t") + "</title></message></r>");
    EXPECT_EQ(600000u, wnd->GetArmedTimers().at(TIMER_NEWS_STEP));
    EXPECT_EQ("", wnd->GetNewsLabel().GetLinkUrl());
    Click(100, 535);
    EXPECT_EQ(1u, opened.size());

    // No news: the welcome text leads home and the ticker stops; a reply
    // that is no XML keeps what is shown.
    wnd->OnNewsReply("<r/>");
    EXPECT_EQ(0u, wnd->GetArmedTimers().count(TIMER_NEWS_STEP));
    EXPECT_EQ("欢迎使用Kestrin！", wnd->GetNewsLabel().GetWindowText());
    wnd->OnNewsReply("<html>");
    EXPECT_EQ("欢迎使用Kestrin！", wnd->GetNewsLabel().GetWindowText());
}

// ------------------------------------------------------------- drawing programs

CMtDlTabStruct Row(const std::string& id, const std::string& type, const std::string& name, int status) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetType(type);
    row.SetName(name);
    row.SetStatus(status);
    row.SetFilelist(name);
    return row;
}

bool HasRow(const std::string& id) {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectByType(rows, id[0] == '5' ? 533 : 433);
    for (const CMtDlTabStruct& row : rows) {
        if (row.GetId() == id) return true;
    }
    return false;
}

class MainWndPrograms : public MainWnd {
protected:
    MainWndPrograms() : programs(scratch_) {
        penrikSettings = programs.Install("Penrik", "2", "Program");
        sabloSettings = programs.Install("Sablo", "3", "App");
        EnsureFolderExists(penrikSettings + "\\Tone");
        CreateFlagFile(533);
        CreateFlagFile(433);
    }
    DrawingPrograms programs;
    std::string penrikSettings;
    std::string sabloSettings;
};

TEST_F(MainWndPrograms, InstallStateComesFromTheRegistryValue) {
    CDVKMainWnd* wnd = Open();
    EXPECT_TRUE(wnd->IsProgramInstalled(533));
    EXPECT_EQ(scratch_.File("PenrikInstall") + "\\Program\\Penrik.exe", wnd->GetProgramPath(533));
    EXPECT_EQ(scratch_.File("SabloInstall") + "\\App\\Sablo.exe", wnd->GetProgramPath(433));
    // A folder value without the program's name is no install.
    programs.SetValue("Penrik", "InstallInfo", scratch_.File("Other"));
    Tick(TIMER_DRAWING_PROGRAMS);
    EXPECT_FALSE(wnd->IsProgramInstalled(533));
    EXPECT_EQ("", wnd->GetProgramPath(533));
}

TEST_F(MainWndPrograms, IconsStartTheProgramOrOfferItsDownloadPage) {
    CDVKMainWnd* wnd = Open();
    Click(30, 290);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(wnd->GetProgramPath(533), opened[0]);
    harness.running = {"penrik.exe"};
    Click(30, 290);
    EXPECT_EQ(1u, opened.size());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("该程序已启动！", boxes[0]);

    // Sablo installed but its executable gone: the damaged question; OK
    // opens the download page maximised.
    DeleteFileA(wnd->GetProgramPath(433).c_str());
    boxAnswer = 1;
    Click(100, 290);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("无法启动！Sablo相关文件损坏是否重新安装该软件？", boxes[1]);
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(Address("ILLDOWNLOAD", "ILLDOWNLOAD"), opened[1]);
    EXPECT_EQ(SW_SHOWMAXIMIZED, shows[1]);
}

TEST_F(MainWndPrograms, RunningEdgesFinishPendingUninstallsAndIgnoreAnExitWhileRunning) {
    CMtDbDlTabHelper db;
    ASSERT_TRUE(db.WriteRecords({Row("5330160000000201", "53301600", "dots", 6),
                                 Row("5330160000000301", "53301600", "lines", 5),
                                 Row("4330160000000401", "43301600", "grid", 6)}));
    EnsureFolderExists(penrikSettings + "\\Tone\\lines");
    CDVKMainWnd* wnd = Open();
    harness.running = {"Sablo.exe"};
    // First tick: Penrik does not run, an exit; Sablo runs, no edge.
    Tick(TIMER_DRAWING_PROGRAMS);
    EXPECT_FALSE(HasRow("5330160000000201"));
    EXPECT_TRUE(HasRow("5330160000000301"));
    EXPECT_TRUE(HasRow("4330160000000401"));

    // An exit message while the program runs again changes nothing; codes
    // other than the two programs' are not acted on.
    ASSERT_TRUE(db.WriteRecords({Row("5330160000000501", "53301600", "waves", 6)}));
    harness.running = {"Sablo.exe", "Penrik.exe"};
    SendMessageA(Window(), WM_DRAWING_PROGRAM_EXITED, 533, 0);
    SendMessageA(Window(), WM_DRAWING_PROGRAM_EXITED, 999, 0);
    SendMessageA(Window(), WM_DRAWING_PROGRAM_STARTED, 999, 0);
    EXPECT_TRUE(HasRow("5330160000000501"));

    // Penrik starts: its pending removal is finished, the platform told.
    const size_t infos = CountLogged("/client/client_info/index.php");
    Tick(TIMER_DRAWING_PROGRAMS);
    EXPECT_FALSE(HasRow("5330160000000501"));
    EXPECT_TRUE(PumpUntil([&] { return CountLogged("/client/client_info/index.php") > infos; }));
    // Sablo stops.
    harness.running = {"Penrik.exe"};
    Tick(TIMER_DRAWING_PROGRAMS);
    EXPECT_FALSE(HasRow("4330160000000401"));
    EXPECT_TRUE(HasRow("5330160000000301"));
    (void)wnd;
}

TEST_F(MainWndPrograms, AMissingMarkerIsMadeFirstAndOnlyGoneInstallsAreForgotten) {
    CMtDbDlTabHelper db;
    ASSERT_TRUE(db.WriteRecords({Row("5330160000000201", "53301600", "gone", 5),
                                 Row("5330160000000301", "53301600", "kept", 5),
                                 Row("5330160000000401", "53301600", "downloaded", 1)}));
    EnsureFolderExists(penrikSettings + "\\Tone\\kept");
    std::string flag;
    ASSERT_TRUE(GetFlagFilePath(533, &flag));

    // The marker present: nothing happens.
    std::vector<std::string> ids;
    ClearMaterialsIfReset(533, &ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(HasRow("5330160000000201"));

    // Missing with the settings folder present: made again, the install
    // whose place is gone is forgotten.
    DeleteFileA(flag.c_str());
    ClearMaterialsIfReset(533, &ids);
    EXPECT_TRUE(FileExists(flag));
    EXPECT_EQ(std::vector<std::string>{"5330160000000201"}, ids);
    EXPECT_FALSE(HasRow("5330160000000201"));
    EXPECT_TRUE(HasRow("5330160000000301"));
    EXPECT_TRUE(HasRow("5330160000000401"));

    // No settings folder (the marker cannot be made): nothing is removed.
    ASSERT_TRUE(db.WriteRecords({Row("4330160000000501", "43301600", "grid", 5)}));
    testing_support::RemoveTree(sabloSettings);
    ClearMaterialsIfReset(433, &ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(HasRow("4330160000000501"));
}

}  // namespace
