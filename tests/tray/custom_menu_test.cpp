// The owner-drawn popup menu: measuring, mnemonics, what it owns, and a real
// popup driven by keys sent to the system's menu window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ucustommenu.h"
#include "own_menu_window.h"

namespace {

// Measures how wide the given font draws one line of text on the screen DC. DT_CALCRECT only
// computes the box and draws nothing. The old font is selected back and the DC released before
// returning, so the many calls leave no GDI selection behind.
int TextWidth(HFONT font, const std::string& text) {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ previous = ::SelectObject(screen, font);
    RECT box = {0, 0, 0, 0};
    ::DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_CALCRECT);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return box.right - box.left;
}

// Builds a zeroed owner-draw menu measure request that carries only the item data, and hands it to
// the menu's MeasureItem. Whether the menu claimed it goes to *handled; the caller reads itemWidth
// and itemHeight from the returned copy.
MEASUREITEMSTRUCT MeasureOf(CUCustomMenu* menu, ULONG_PTR data, BOOL* handled) {
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemData = data;
    *handled = menu->MeasureItem(&measure);
    return measure;
}

// The expected widths are the computed widths minus the check-mark width less one. The system adds
// that much to an owner-drawn menu item's width, so the menu is expected to report that much less.
const int kCheckAllowance = ::GetSystemMetrics(SM_CXMENUCHECK) - 1;

// Height is the icon size plus sixteen: 16 gives 32 and 24 gives 40. A non-square item's width is
// text + 8 + twice the icon + 32. With a 16-pixel icon that is text + 72, minus the allowance.
TEST(CustomMenuMeasure, TextItemsAreAtLeastIconPlusSixteenHighAndWidenedByTextAndIcons) {
    struct Case {
        const char* text;
        int iconSize;
        bool square;
        int height;
    };
    // The empty-text case is marked square, so its expected width is its height of 32, whatever
    // the text measures.
    const Case cases[] = {
        {"打开主界面", 16, false, 32},   // a 12-pixel font: the icon's 32 decide
        {"退出\t Alt+F4", 16, false, 32}, // a tab part counts into the width
        {"启动Penrik", 24, false, 40},
        {"", 16, true, 32},              // icon only: as wide as high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a fresh menu, so no earlier item takes part in the measurement.
        CUCustomMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // The item is handed to the menu and never deleted here; the ownership test below shows
        // the menu deletes its items.
        auto* item = new CUCustomMenuText(200, c.text, nullptr);
        item->iconSize = c.iconSize;
        item->square = c.square;
        ASSERT_TRUE(menu.AppendItem(0, item));
        BOOL handled = FALSE;
        // The item's own pointer is the item data, which is how the menu recognises one of its
        // items (see the next-but-one test).
        MEASUREITEMSTRUCT measure = MeasureOf(&menu, reinterpret_cast<ULONG_PTR>(item), &handled);
        ASSERT_TRUE(handled);
        EXPECT_EQ(static_cast<int>(measure.itemHeight), c.height);
        // Worked example for the first case: text width plus 8 plus 32 plus 32. For the square
        // case the width is simply the expected height.
        const int width = c.square ? c.height
                                   : TextWidth(menu.GetItemFont(), c.text) + 8 + 2 * c.iconSize + 32;
        EXPECT_EQ(static_cast<int>(measure.itemWidth), width - kCheckAllowance);
    }
}

TEST(CustomMenuMeasure, SeparatorIsHalfACheckMarkHighAndSideBarIconWide) {
    CUCustomMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The side bar is appended first, so the separator lands at position 1.
    auto* bar = new CUCustomMenuText(0, "Kestrin", nullptr);
    bar->iconSize = 24;
    ASSERT_TRUE(menu.AppendSideBar(bar));
    ASSERT_TRUE(menu.AppendSeparator());
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    // TRUE means position 1 is read by position, which is the separator; its item data comes back
    // from the menu itself and is not a pointer the test holds.
    ASSERT_TRUE(::GetMenuItemInfoA(menu.GetSafeHmenu(), 1, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);

    BOOL handled = FALSE;
    MEASUREITEMSTRUCT separator = MeasureOf(&menu, info.dwItemData, &handled);
    ASSERT_TRUE(handled);
    // Integer division: an odd check-mark height rounds down.
    EXPECT_EQ(static_cast<int>(separator.itemHeight), ::GetSystemMetrics(SM_CYMENUCHECK) / 2);
    EXPECT_EQ(separator.itemWidth, 0u);  // never a huge unsigned width

    MEASUREITEMSTRUCT side = MeasureOf(&menu, reinterpret_cast<ULONG_PTR>(bar), &handled);
    ASSERT_TRUE(handled);
    // The clamp keeps the expectation at 0 when the allowance is larger than 24, instead of a
    // negative number.
    EXPECT_EQ(static_cast<int>(side.itemWidth), std::max(24 - kCheckAllowance, 0));
    EXPECT_EQ(side.itemHeight, 0u);
}

TEST(CustomMenuMeasure, ItemDataThatIsNotOneOfItsItemsIsLeftAlone) {
    CUCustomMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(0, new CUCustomMenuText(200, "设置", nullptr)));
    // This has the right type but was never appended, so claiming it would mean trusting any
    // pointer of that type.
    CUCustomMenuText stranger(201, "other menu's", nullptr);  // a real item, but not this menu's
    int notAnItem[4] = {0, 0, 0, 0};
    // Zero, an arbitrary number, a pointer to plain ints, another menu's item and all bits set
    // must each be declined by both measure and draw.
    for (ULONG_PTR data : {ULONG_PTR{0}, ULONG_PTR{0x12345678}, reinterpret_cast<ULONG_PTR>(notAnItem),
                           reinterpret_cast<ULONG_PTR>(&stranger), ~ULONG_PTR{0}}) {
        // Starting at TRUE makes the expectation prove that MeasureItem wrote FALSE, rather than
        // leaving the flag untouched.
        BOOL handled = TRUE;
        MeasureOf(&menu, data, &handled);
        EXPECT_FALSE(handled) << std::hex << data;
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemData = data;
        EXPECT_FALSE(menu.DrawItem(&draw));
    }
    // A button's WM_MEASUREITEM is expected to be passed over, so the owner can answer it
    // elsewhere.
    MEASUREITEMSTRUCT control = {};
    control.CtlType = ODT_BUTTON;
    LRESULT result = 0;
    EXPECT_FALSE(menu.HandleOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&control), &result));
}

class CustomMenuMnemonic : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(menu_.CreatePopupMenu());
        // The positions are: 'o' at 0, 's' at 1 and 3, 'x' at 2, and no mnemonic at 4 and 5,
        // because "&&" is a literal ampersand.
        for (const char* text : {"&Open", "&Settings", "E&xit", "&Show", "plain", "Fish && chips"}) {
            // The command ids run from 300 through 305, one per text.
            ASSERT_TRUE(menu_.AppendItem(0, new CUCustomMenuText(300 + count_++, text, nullptr)));
        }
    }
    // Sets MFS_HILITE on the item at the given position, so OnMenuChar sees that item as the
    // current selection when it picks the next match.
    void Highlight(UINT position) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        info.fState = MFS_HILITE;
        ASSERT_TRUE(::SetMenuItemInfoA(menu_.GetSafeHmenu(), position, TRUE, &info));
    }
    // Sends the character the way WM_MENUCHAR delivers it: the MF_POPUP flag and this menu's own
    // handle.
    LRESULT Press(char c) { return menu_.OnMenuChar(static_cast<UINT>(c), MF_POPUP, menu_.GetSafeHmenu()); }

    CUCustomMenu menu_;
    UINT count_ = 0;
};

TEST_F(CustomMenuMnemonic, NoMatchIsIgnoredOneMatchExecutes) {
    EXPECT_EQ(Press('q'), 0);
    EXPECT_EQ(Press('p'), 0);  // "plain" has no mnemonic
    EXPECT_EQ(Press('c'), 0);  // "&&" is a literal ampersand
    // The low word is the position (2 for "E&xit") and MNC_EXECUTE in the high word makes the menu
    // choose it.
    EXPECT_EQ(Press('x'), MAKELRESULT(2, MNC_EXECUTE));
    EXPECT_EQ(Press('O'), MAKELRESULT(0, MNC_EXECUTE));  // either case
    // A different menu handle, even with a matching key, is expected to get 0.
    EXPECT_EQ(menu_.OnMenuChar('x', MF_POPUP, ::CreatePopupMenu()), 0);  // not this menu
}

// Two items share 's' (positions 1 and 3), so only the selection moves. With nothing highlighted
// it goes to 1, after 1 it goes to 3, and after 3 it wraps to 1.
TEST_F(CustomMenuMnemonic, TwoAlikeSelectTheFirstThenTheSecondThenTheFirstAgain) {
    EXPECT_EQ(Press('s'), MAKELRESULT(1, MNC_SELECT));
    Highlight(1);
    EXPECT_EQ(Press('s'), MAKELRESULT(3, MNC_SELECT));
    Highlight(3);
    EXPECT_EQ(Press('S'), MAKELRESULT(1, MNC_SELECT));
}

TEST(CustomMenuOwnership, DeletingTheMenuDeletesItemsIconsAndSubMenus) {
    // Copies give the test icons of its own, whose destruction shows afterwards as GetIconInfo
    // failing.
    HICON icon = ::CopyIcon(::LoadIcon(nullptr, IDI_APPLICATION));
    HICON subIcon = ::CopyIcon(::LoadIcon(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(icon && subIcon);
    // Kept outside the scope so IsMenu can check the handle after the owning menu is gone.
    HMENU subHandle = nullptr;
    {
        CUCustomMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendItem(0, new CUCustomMenuText(401, "启动Penrik", icon)));
        // Created with new and handed to AppendPopup, with no delete: the outer menu is expected
        // to destroy it.
        auto* sub = new CUCustomMenu;
        ASSERT_TRUE(sub->CreatePopupMenu());
        subHandle = sub->GetSafeHmenu();
        ASSERT_TRUE(sub->AppendItem(0, new CUCustomMenuText(402, "inner", subIcon)));
        ASSERT_TRUE(menu.AppendPopup(0, sub, new CUCustomMenuText(0, "more", nullptr)));

        // FindMenuOf answers the menu that holds a command, searching submenus as well, and
        // nullptr when no menu holds it.
        EXPECT_EQ(menu.FindMenuOf(401), &menu);
        EXPECT_EQ(menu.FindMenuOf(402), sub);
        EXPECT_EQ(menu.FindMenuOf(999), nullptr);
        // GrayItem is given a command that lives only in the submenu, so the change must reach
        // that submenu's handle.
        menu.GrayItem(402);
        EXPECT_TRUE(::GetMenuState(subHandle, 402, MF_BYCOMMAND) & MF_GRAYED);
        ICONINFO info;
        // GetIconInfo hands out copies of the icon's bitmaps that the caller must delete; success
        // here shows the icon is still alive.
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        // A null item is refused.
        EXPECT_FALSE(menu.AppendItem(0, nullptr));
    }
    ICONINFO info;
    // After the scope ends, both icons and the submenu handle are expected to be destroyed by the
    // menu's destructor.
    EXPECT_FALSE(::GetIconInfo(icon, &info));
    EXPECT_FALSE(::GetIconInfo(subIcon, &info));
    EXPECT_FALSE(::IsMenu(subHandle));
}

// --- A real popup: the owner forwards, a timer types into "#32768".
struct PopupRun {
    CUCustomMenu* menu = nullptr;
    std::vector<WPARAM> keys;  // WM_CHAR characters; VK_ESCAPE and VK_RETURN as keys
    // These three count only the owner messages that the menu claimed.
    int measured = 0;
    int drawn = 0;
    int menuChars = 0;
    // The index of the next key to send.
    size_t sent = 0;
    // Timer ticks in this attempt; after 40 the menu is ended.
    int ticks = 0;
};
// A global, because neither the window procedure nor the timer callback can carry a context
// pointer. It is set only while TrackWithKeys runs.
PopupRun* g_run = nullptr;

// Messages the menu claims are counted and answered with its result; all others fall through to
// DefWindowProcA.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_run && g_run->menu && g_run->menu->HandleOwnerMessage(message, wParam, lParam, &result)) {
        if (message == WM_MEASUREITEM) ++g_run->measured;
        if (message == WM_DRAWITEM) ++g_run->drawn;
        if (message == WM_MENUCHAR) ++g_run->menuChars;
        return result;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Runs every 50 ms inside TrackPopupMenu's modal loop and sends at most one key per tick.
void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_run) return;
    // 40 ticks of 50 ms is about two seconds.
    if (++g_run->ticks > 40) {  // a menu that ignores its keys is ended
        ::EndMenu();
        return;
    }
    HWND menuWindow = tray_test::FindOwnMenuWindow();
    // Nothing is sent until the menu window is visible and has drawn an item, so keys are not lost
    // before the popup is ready.
    if (!menuWindow || !::IsWindowVisible(menuWindow) || g_run->drawn == 0) return;
    if (g_run->sent >= g_run->keys.size()) return;
    WPARAM key = g_run->keys[g_run->sent++];
    // Escape and Return go as key presses. Other characters go as WM_CHAR: with owner-drawn items
    // the menu has no text to match, so it asks the owner through WM_MENUCHAR, which menuChars
    // counts.
    if (key == VK_ESCAPE || key == VK_RETURN) {
        ::PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
    } else {
        ::PostMessageA(menuWindow, WM_CHAR, key, 0);
    }
}

// Registering the class again on later calls fails because the class exists, and CreateWindowA
// still finds the existing class.
UINT TrackWithKeys(PopupRun* run) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CustomMenuOwner";
    ::RegisterClassA(&windowClass);
    HWND owner = ::CreateWindowA("CustomMenuOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
    // Set before tracking starts, because measuring happens inside TrackPopupMenu.
    g_run = run;
    UINT chosen = 0;
    // A window of another test program coming to the front closes the menu
    // before any key was typed: the menu is then opened again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Reset on each attempt, so counts from a menu that closed early do not add up.
        run->measured = run->drawn = run->menuChars = run->ticks = 0;
        run->sent = 0;
        ::SetForegroundWindow(owner);
        // A thread timer with no window; the menu's modal loop dispatches it to TypeIntoMenu.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &TypeIntoMenu);
        // TPM_RETURNCMD makes the call return the chosen command id, or 0 when nothing was chosen,
        // instead of posting WM_COMMAND.
        chosen = static_cast<UINT>(::TrackPopupMenu(run->menu->GetSafeHmenu(), TPM_RETURNCMD, 200, 200, 0, owner,
                                                    nullptr));
        ::KillTimer(nullptr, timer);
        // A retry happens only when no key went out and the tick bound was not reached, which
        // means the menu closed on its own.
        if (run->sent > 0 || run->ticks > 40) break;
    }
    // Cleared before the owner is destroyed, so no late message is forwarded to the menu.
    g_run = nullptr;
    ::DestroyWindow(owner);
    return chosen;
}

class CustomMenuPopup : public ::testing::Test {
protected:
    // Commands 105 and 104 share the mnemonic S, and only 102 has X.
    void SetUp() override {
        ASSERT_TRUE(menu_.CreatePopupMenu());
        ASSERT_TRUE(menu_.AppendItem(0, new CUCustomMenuText(109, "打开主界面(&O)", nullptr)));
        ASSERT_TRUE(menu_.AppendItem(0, new CUCustomMenuText(105, "设置(&S)", nullptr)));
        ASSERT_TRUE(menu_.AppendItem(0, new CUCustomMenuText(104, "切换用户(&S)", nullptr)));
        ASSERT_TRUE(menu_.AppendItem(0, new CUCustomMenuText(102, "退出(&X)", nullptr)));
        run_.menu = &menu_;
    }
    CUCustomMenu menu_;
    PopupRun run_;
};

TEST_F(CustomMenuPopup, EscapeClosesWithoutACommandAfterTheItemsWereMeasuredAndDrawn) {
    run_.keys = {VK_ESCAPE};
    EXPECT_EQ(TrackWithKeys(&run_), 0u);
    // Exactly one measurement per item; drawing may repeat, so only a lower bound is set on it.
    EXPECT_EQ(run_.measured, 4);
    EXPECT_GE(run_.drawn, 4);
    // The menu closed because of the Escape key, not because the tick bound ended it.
    EXPECT_LE(run_.ticks, 40);
}

TEST_F(CustomMenuPopup, AMnemonicOfOneItemChoosesIt) {
    run_.keys = {'x'};
    // Only command 102 matches 'x', so the menu is told MNC_EXECUTE and TrackPopupMenu returns
    // 102.
    EXPECT_EQ(TrackWithKeys(&run_), 102u);
    EXPECT_EQ(run_.menuChars, 1);
}

TEST_F(CustomMenuPopup, ASharedMnemonicKeepsTheMenuOpen) {
    // The owner answers MNC_SELECT (see the mnemonic tests above); Wine's
    // menu does not move its selection on that answer, so here only the
    // menu staying open is seen: the Escape after it is what closes it.
    run_.keys = {'s', VK_ESCAPE};
    EXPECT_EQ(TrackWithKeys(&run_), 0u);
    EXPECT_EQ(run_.menuChars, 1);
    // The second key could be sent only if the menu was still open after 's'.
    EXPECT_EQ(run_.sent, 2u);
}

}  // namespace
