// The tray icon's record and calls (recorded in place of the shell: the
// virtual display has no notification area), the tray menu's entries and
// greying, and the menu opened by a right click on a plain test window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_wnd_tray.h"
#include "own_menu_window.h"
#include "private_messages.h"
#include "resource.h"
#include "tray_notify.h"
#include "tray_recorder.h"

namespace {

using tray_test::TrayRecorder;

// Each case maps a system version to the NOTIFYICONDATAA size: 6.0 and 10.0 take the full struct,
// 5.1 takes V3, 5.0 and 5.2 take V2, and NT 4 and the 9x line take V1. An unknown version takes V1
// whatever the numbers say.
TEST(TrayRecordSize, FollowsTheSystemVersion) {
    struct Case {
        bool known;
        DWORD platform, major, minor;
        DWORD size;
    };
    const Case cases[] = {
        {true, VER_PLATFORM_WIN32_NT, 10, 0, sizeof(NOTIFYICONDATAA)},
        {true, VER_PLATFORM_WIN32_NT, 6, 0, sizeof(NOTIFYICONDATAA)},
        {true, VER_PLATFORM_WIN32_NT, 5, 1, NOTIFYICONDATAA_V3_SIZE},
        {true, VER_PLATFORM_WIN32_NT, 5, 0, NOTIFYICONDATAA_V2_SIZE},
        {true, VER_PLATFORM_WIN32_NT, 5, 2, NOTIFYICONDATAA_V2_SIZE},
        {true, VER_PLATFORM_WIN32_NT, 4, 0, NOTIFYICONDATAA_V1_SIZE},
        {true, VER_PLATFORM_WIN32_WINDOWS, 4, 90, NOTIFYICONDATAA_V1_SIZE},
        {false, VER_PLATFORM_WIN32_NT, 10, 0, NOTIFYICONDATAA_V1_SIZE},
    };
    for (const Case& c : cases) {
        // On failure the platform and version are printed with the case.
        EXPECT_EQ(TrayRecordSize(c.known, c.platform, c.major, c.minor), c.size)
            << c.platform << " " << c.major << "." << c.minor;
    }
}

// Two hidden popup STATIC windows act as the tray's content and frame windows.
class TrayWindow : public ::testing::Test {
protected:
    TrayWindow() {
        window_ = ::CreateWindowExA(0, "STATIC", "content", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
        frame_ = ::CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~TrayWindow() override {
        ::DestroyWindow(window_);
        ::DestroyWindow(frame_);
    }
    // The recorder hooks the notifier for the fixture's whole life, so every shell call the tray
    // makes lands in calls.
    TrayRecorder recorder_;
    HWND window_;
    HWND frame_;
};

TEST_F(TrayWindow, TheIconIsAddedWithItsRecordAndRemovedOnce) {
    CMainWndTray tray(window_, frame_);
    ASSERT_TRUE(tray.AddIcon());
    tray.RemoveIcon();
    // The second removal makes no call, which leaves exactly one add and one delete.
    tray.RemoveIcon();
    ASSERT_EQ(recorder_.calls.size(), 2u);
    const auto& add = recorder_.calls[0];
    EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
    // The add's cbSize must match what CurrentTrayRecordSize picks for this system.
    EXPECT_EQ(add.record.cbSize, CurrentTrayRecordSize());
    EXPECT_EQ(add.record.hWnd, window_);
    // The icon id is 128, the same id the tray-notify tests pass.
    EXPECT_EQ(add.record.uID, 128u);
    EXPECT_EQ(add.record.uFlags, 7u);
    EXPECT_EQ(add.record.uCallbackMessage, 0x464u);
    EXPECT_STREQ(add.record.szTip, "Kestrin");
    EXPECT_EQ(recorder_.calls[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(recorder_.calls[1].record.uID, 128u);
}

TEST_F(TrayWindow, ARestartedShellGetsTheIconAgainWithoutTheOldBalloon) {
    CMainWndTray tray(window_, frame_);
    // The first add fails, so the icon does not count as shown.
    recorder_.answer = FALSE;  // no shell yet when the program started
    tray.AddIcon();
    recorder_.answer = TRUE;
    tray.OnInstallNotice(0);
    LRESULT result = -1;
    // The shell's TaskbarCreated message is handled and re-adds the icon with the first add's
    // flags, not with the balloon from OnInstallNotice.
    ASSERT_TRUE(tray.HandleMessage(::RegisterWindowMessageA("TaskbarCreated"), 0, 0, &result));
    // A message the tray does not know is reported as not handled.
    EXPECT_FALSE(tray.HandleMessage(WM_USER + 7, 0, 0, &result));
    ASSERT_EQ(recorder_.calls.size(), 3u);
    EXPECT_EQ(recorder_.calls[2].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(recorder_.calls[2].record.uFlags, 7u);
    EXPECT_EQ(recorder_.calls[2].record.hWnd, window_);
    EXPECT_TRUE(tray.Icon().IsShown());

    // After the end nothing comes back.
    tray.RemoveIcon();
    recorder_.calls.clear();
    tray.HandleMessage(::RegisterWindowMessageA("TaskbarCreated"), 0, 0, &result);
    EXPECT_TRUE(recorder_.calls.empty());
}

// Each code sends one modify with the same balloon title; the unlisted 99 gets the same text as
// code 3.
TEST_F(TrayWindow, InstallNoticesShowTheirBalloonUnderOneTitle) {
    struct Case {
        WPARAM code;
        const char* text;
    };
    const Case cases[] = {
        {0, "安装成功！请重新启动绘画软件！"}, {1, "安装过程中发生未知错误！"}, {2, "该素材已安装！"},
        {3, "安装信息"},                     {4, "软件未安装！"},             {5, "安装失败！"},
        {6, "卸载成功！"},                     {12, "安装前请先初始化软件！"},   {14, "下载失败！"},
        {99, "安装信息"},
    };
    CMainWndTray tray(window_, frame_);
    tray.AddIcon();
    for (const Case& c : cases) {
        recorder_.calls.clear();
        // OnInstallNotice returns 0 for every code, known or not.
        EXPECT_EQ(tray.OnInstallNotice(c.code), 0);
        ASSERT_EQ(recorder_.calls.size(), 1u);
        const NOTIFYICONDATAA& record = recorder_.calls[0].record;
        EXPECT_EQ(recorder_.calls[0].message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(record.uFlags, 23u);
        EXPECT_EQ(record.dwInfoFlags, 16u);
        EXPECT_EQ(record.uTimeout, 0u);
        EXPECT_STREQ(record.szInfoTitle, "安装信息");
        EXPECT_STREQ(record.szInfo, c.text) << c.code;
    }
}

TEST_F(TrayWindow, ALeftClickShowsFrameAndWindowOtherButtonsNothing) {
    CMainWndTray tray(window_, frame_);
    // A button-down and a mouse move show nothing; only the left button's release shows both
    // windows.
    EXPECT_EQ(tray.OnTrayNotify(128, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(tray.OnTrayNotify(128, WM_MOUSEMOVE), 0);
    EXPECT_FALSE(::IsWindowVisible(window_));
    EXPECT_EQ(tray.OnTrayNotify(128, WM_LBUTTONUP), 0);
    EXPECT_TRUE(::IsWindowVisible(window_));
    EXPECT_TRUE(::IsWindowVisible(frame_));
    tray.HideToTray();
    EXPECT_FALSE(::IsWindowVisible(window_));
    EXPECT_FALSE(::IsWindowVisible(frame_));
    // Shows the content window only, leaving the frame hidden.
    tray.ShowFromTray(false);  // command 109
    EXPECT_TRUE(::IsWindowVisible(window_));
    EXPECT_FALSE(::IsWindowVisible(frame_));
}

// --- The menu's entries.
struct Entry {
    UINT command;
    std::string text;
    bool grayed;
    bool hasIcon;
};

// Walks the menu by position and maps each item's data back to the menu's own item for its text
// and icon; an item that is not owner-drawn or has no own item fails an expectation and is
// recorded with empty text.
std::vector<Entry> EntriesOf(CUCustomMenu* menu) {
    std::vector<Entry> entries;
    HMENU handle = menu->GetSafeHmenu();
    for (int position = 0; position < ::GetMenuItemCount(handle); ++position) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
        ::GetMenuItemInfoA(handle, static_cast<UINT>(position), TRUE, &info);
        const CUCustomMenuItem* item = menu->FindOwnItem(info.dwItemData);
        EXPECT_TRUE(item && (info.fType & MFT_OWNERDRAW));
        entries.push_back({info.wID, item ? item->text : "", (info.fState & MFS_GRAYED) != 0,
                           item && item->icon != nullptr});
    }
    return entries;
}

// Gives each call a separate copy of the stock application icon; the command id is ignored.
HICON CopyOfSystemIcon(UINT) { return ::CopyIcon(::LoadIcon(nullptr, IDI_APPLICATION)); }

TEST(TrayMenuEntries, TextsIconsAndGreyingFollowTheState) {
    struct Case {
        const char* name;
        TrayMenuState state;
        const char* penrik;
        const char* sablo;
        const char* account;
        std::vector<UINT> grayed;
    };
    // A default TrayMenuState is the guest case, with no flag set.
    TrayMenuState guest;
    TrayMenuState member;
    member.loggedIn = member.penrikInstalled = member.sabloInstalled = true;
    TrayMenuState memberAsking = member;
    memberAsking.questionShown = true;
    TrayMenuState guestLoggingIn;
    guestLoggingIn.loginBusy = true;
    guestLoggingIn.sabloInstalled = true;
    const Case cases[] = {
        {"guest", guest, "启动Penrik（未安装）", "启动Sablo（未安装）", "登录", {103}},
        {"member", member, "启动Penrik", "启动Sablo", "切换用户", {}},
        {"member with the settings open", memberAsking, "启动Penrik", "启动Sablo", "切换用户", {103, 104, 105}},
        {"guest logging in", guestLoggingIn, "启动Penrik（未安装）", "启动Sablo", "登录", {103, 104, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUCustomMenu menu;
        BuildTrayMenu(&menu, c.state, CopyOfSystemIcon);
        std::vector<Entry> entries = EntriesOf(&menu);
        // The order and commands are the same in every state; only the two launch texts and the
        // account text change.
        const std::vector<std::pair<UINT, std::string>> expected = {
            {109, "打开主界面"}, {108, "访问Tovemar平台"}, {106, c.penrik},   {107, c.sablo},
            {105, "设置"},       {104, c.account},        {103, "退出并清除账号信息"}, {102, "退出"}};
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].command, expected[i].first);
            EXPECT_EQ(entries[i].text, expected[i].second);
            // Only the two launch entries carry an icon.
            EXPECT_EQ(entries[i].hasIcon, expected[i].first == 106 || expected[i].first == 107);
            bool shouldGray = false;
            for (UINT g : c.grayed) shouldGray = shouldGray || g == entries[i].command;
            EXPECT_EQ(entries[i].grayed, shouldGray) << entries[i].command;
        }
    }
}

// --- A right click on a plain window that forwards to the tray.
struct MenuDrive {
    CMainWndTray* tray = nullptr;
    std::vector<UINT> commands;
    // Counts WM_NULL messages reaching the owner after the menu was seen.
    int nullsAfterMenu = 0;
    bool menuSeen = false;
    int drawn = 0;
    bool selectionDrawn = false;
    // Index of the next key in keys to send.
    int step = 0;
    // Timer calls so far; past 40 (about 2 s at 50 ms) the menu is ended so the test cannot hang.
    int ticks = 0;
    std::vector<WPARAM> keys;
};
// Global because neither the window procedure nor the timer callback takes a user pointer.
MenuDrive* g_drive = nullptr;

// Counts owner-drawn paints before offering each message to the tray, then sends tray notifies to
// OnTrayNotify and records WM_COMMAND ids and WM_NULLs after the menu.
LRESULT CALLBACK ForwardingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_drive && g_drive->tray) {
        if (message == WM_DRAWITEM && lParam) {
            ++g_drive->drawn;
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->itemState & ODS_SELECTED) g_drive->selectionDrawn = true;
        }
        LRESULT result = 0;
        if (g_drive->tray->HandleMessage(message, wParam, lParam, &result)) return result;
        if (message == WM_TRAY_NOTIFY) return g_drive->tray->OnTrayNotify(wParam, lParam);
        if (message == WM_COMMAND) g_drive->commands.push_back(LOWORD(wParam));
        if (message == WM_NULL && g_drive->menuSeen) ++g_drive->nullsAfterMenu;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Runs on the test thread inside the menu's modal loop, sending one key per tick once the menu is
// visible and ready.
void CALLBACK PressMenuKeys(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_drive) return;
    if (++g_drive->ticks > 40) {
        ::EndMenu();
        return;
    }
    // Ticks before the menu window is visible send nothing.
    HWND menuWindow = tray_test::FindOwnMenuWindow();
    if (!menuWindow || !::IsWindowVisible(menuWindow)) return;
    g_drive->menuSeen = true;
    // Each key once the menu shows what the one before did: the entries
    // drawn, then a selection drawn.
    const bool ready = g_drive->step == 0 ? g_drive->drawn > 0 : g_drive->selectionDrawn;
    if (ready && g_drive->step < static_cast<int>(g_drive->keys.size())) {
        ::PostMessageA(menuWindow, WM_KEYDOWN, g_drive->keys[g_drive->step++], 0);
    }
}

TEST_F(TrayWindow, ARightClickOpensTheMenuWhoseChoiceArrivesAsACommand) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ForwardingProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TrayTestOwner";
    ::RegisterClassA(&windowClass);
    HWND owner = ::CreateWindowA("TrayTestOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    CMainWndTray tray(owner, nullptr);
    tray.SetIconLoader(CopyOfSystemIcon);
    tray.SetCursorReader([] { return POINT{300, 300}; });
    tray.AddIcon();
    MenuDrive drive;
    drive.tray = &tray;
    drive.keys = {VK_DOWN, VK_RETURN};  // the first entry: show the main window
    g_drive = &drive;
    // A window of another test program coming to the front closes the menu
    // before any key was typed: the menu is then opened again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        drive.menuSeen = drive.selectionDrawn = false;
        drive.drawn = drive.step = drive.ticks = drive.nullsAfterMenu = 0;
        drive.commands.clear();
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &PressMenuKeys);
        ::SendMessageA(owner, WM_TRAY_NOTIFY, 128, WM_RBUTTONUP);
        // By the time the call returns the tray no longer reports the menu as open.
        EXPECT_FALSE(tray.IsMenuOpen());
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
        ::KillTimer(nullptr, timer);
        // A sent key or a timeout ends the retries; a menu closed before any key was sent is
        // opened again.
        if (drive.step > 0 || drive.ticks > 40) break;
    }
    g_drive = nullptr;
    EXPECT_TRUE(drive.menuSeen);
    // Staying within 40 ticks shows the menu was closed by the choice, not by EndMenu.
    EXPECT_LE(drive.ticks, 40);
    ASSERT_EQ(drive.commands.size(), 1u);
    EXPECT_EQ(drive.commands[0], static_cast<UINT>(kTrayCmdShowMain));
    EXPECT_EQ(drive.nullsAfterMenu, 1);  // lets the menu close on a click elsewhere
    tray.RemoveIcon();
    ::DestroyWindow(owner);
}

}  // namespace
