// The log-in dialog's input controls on a plain host dialog: the password
// edit with its placeholder, the account combo box, the picture static and
// the two tips.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include <string>
#include <vector>

#include "advedit.h"
#include "ctrlcombobox.h"
#include "customwindowtip.h"
#include "dialog_driver.h"
#include "input_controls_ids.h"
#include "picture.h"
#include "resource.h"
#include "window/shell_open.h"
#include "test_files.h"
#include "window/dialog.h"
#include "window/memory_dc.h"

namespace {

using dialog_test::PumpFor;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Loads the IDD_INPUT_HOST template with no parent. The fixtures attach each control under test to
// one of its items.
class Host : public CDialog {
public:
    Host() : CDialog(IDD_INPUT_HOST, static_cast<HWND>(nullptr)) {}
};

class InputControls : public ::testing::Test {
protected:
    // Created modeless and shown with SW_SHOWNA, so the host does not take activation from other
    // windows on the desktop.
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        host.ShowWindow(SW_SHOWNA);
    }
    Host host;
};

// ---------------------------------------------------------------- password

class PasswordEdit : public InputControls {
public:
    void SetUp() override {
        InputControls::SetUp();
        // The box never holds the real focus here: other test programs on
        // the same desktop may take it at any moment. Focus changes come by
        // message instead.
        ::SetFocus(host.GetDlgItem(IDC_INPUT_BUTTON));
        // The placeholder is set while the box is empty and unfocused, which is the state the
        // first test checks.
        ASSERT_TRUE(edit.SubclassDlgItem(IDC_INPUT_PASSWORD, &host));
        edit.SetBorderColors(RGB(192, 192, 192), RGB(150, 150, 150));
        edit.SetRimColors(RGB(244, 244, 244), RGB(230, 230, 230));
        edit.SetCornerSize(5, 5);
        edit.SetPlaceholder("请输入密码", RGB(160, 160, 160));
        edit.SetPasswordMode(TRUE);
        edit.SetTextFont(90, "宋体");
    }
    // EM_GETPASSWORDCHAR returns 0 when nothing is masked. The tests expect 0 while the box is
    // empty or shows the placeholder, and '*' otherwise.
    char Mask() const { return static_cast<char>(edit.SendMessage(EM_GETPASSWORDCHAR)); }
    void Focus() { edit.SendMessage(WM_SETFOCUS); }
    void Unfocus() { edit.SendMessage(WM_KILLFOCUS); }
    // Single-byte characters as the keyboard gives them. (Wine's edit boxes
    // take a GBK character's two WM_CHAR bytes as two unknown characters,
    // so Chinese comes in by the clipboard here.)
    void Type(const std::string& bytes) {
        // The BYTE cast keeps bytes above 127 from sign-extending into the WPARAM. lParam 1 is a
        // repeat count of one.
        for (char c : bytes) edit.SendMessage(WM_CHAR, static_cast<BYTE>(c), 1);
    }
    void Backspace(int times) {
        for (int i = 0; i < times; ++i) edit.SendMessage(WM_CHAR, VK_BACK, 1);
    }
    static void PutOnClipboard(const std::string& text) {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        // The block gets one extra byte for the terminating zero that CF_TEXT needs. After
        // SetClipboardData the clipboard owns it, so it is not freed here.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_TEXT, block);
        ::CloseClipboard();
    }

    CAdvEdit edit;
};

// The window text holds the placeholder while the user text is empty, and the mask is off so the
// placeholder can be read.
TEST_F(PasswordEdit, EmptyBoxOutOfFocusShowsThePlaceholderUnmasked) {
    EXPECT_EQ(edit.GetWindowText(), "请输入密码");
    EXPECT_EQ(Mask(), 0);
    EXPECT_EQ(edit.GetUserText(), "");
    EXPECT_EQ(edit.GetShownTextColor(), RGB(160, 160, 160));
}

// One row of the sequence test: an action, then the window text, password character and user text
// expected after it.
struct EditStep {
    const char* what;
    std::function<void(PasswordEdit*)> act;
    const char* windowText;
    char mask;
    const char* userText;
};

// Shift+Insert and the context menu's paste both arrive as WM_PASTE.
TEST_F(PasswordEdit, SequencesOfInputGiveTextMaskAndUserText) {
    // The steps run in order on one box, each starting from the state the previous one left. For
    // example, "secret" survives leaving and coming back, but once cleared, leaving the box brings
    // back the placeholder with mask 0.
    const EditStep steps[] = {
        {"focus", [](PasswordEdit* t) { t->Focus(); }, "", 0, ""},
        {"first key", [](PasswordEdit* t) { t->Type("a"); }, "a", '*', "a"},
        {"last key deleted", [](PasswordEdit* t) { t->Backspace(1); }, "", 0, ""},
        {"Chinese pasted", [](PasswordEdit* t) {
             PutOnClipboard("密码");
             t->edit.SendMessage(WM_PASTE);
         }, "密码", '*', "密码"},
        {"all deleted", [](PasswordEdit* t) { t->Backspace(2); }, "", 0, ""},
        {"paste into the empty box", [](PasswordEdit* t) {
             PutOnClipboard("secret");
             t->edit.SendMessage(WM_PASTE);
         }, "secret", '*', "secret"},
        {"leave the box", [](PasswordEdit* t) { t->Unfocus(); }, "secret", '*', "secret"},
        {"come back", [](PasswordEdit* t) { t->Focus(); }, "secret", '*', "secret"},
        {"select all and cut", [](PasswordEdit* t) {
             // EM_SETSEL with 0 and -1 selects everything, and WM_CLEAR deletes the selection.
             t->edit.SendMessage(EM_SETSEL, 0, -1);
             t->edit.SendMessage(WM_CLEAR);
         }, "", 0, ""},
        {"leave the empty box", [](PasswordEdit* t) { t->Unfocus(); }, "请输入密码", 0, ""},
        {"remembered password", [](PasswordEdit* t) { t->edit.RefreshPasswordMask("pw1234"); }, "pw1234", '*',
         "pw1234"},
        {"remembered password cleared", [](PasswordEdit* t) { t->edit.RefreshPasswordMask(""); }, "请输入密码", 0,
         ""},
        {"a program's text", [](PasswordEdit* t) { t->edit.SetWindowText("given"); }, "given", '*', "given"},
    };
    // SCOPED_TRACE tags failures with the step's name. A failing step does not stop the later
    // ones, which then run on whatever state it left.
    for (const EditStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(this);
        EXPECT_EQ(edit.GetWindowText(), step.windowText);
        EXPECT_EQ(Mask(), step.mask);
        EXPECT_EQ(edit.GetUserText(), step.userText);
    }
}

TEST_F(PasswordEdit, HoverFontSizeAppliesOnlyWhileHovered) {
    // Hover size 120 against the base of 90. Each reading follows an erase sent with a real window
    // DC, so the shown size reflects the last paint.
    edit.SetHoverEffects(CAdvEdit::kHoverFontSize, 120, 0, 0);
    auto erase = [this] {
        HDC dc = ::GetDC(edit.m_hWnd);
        edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        ::ReleaseDC(edit.m_hWnd, dc);
    };
    erase();
    EXPECT_EQ(edit.GetShownFontSize(), 90);
    // Hover and leave arrive as sent messages rather than by moving the real pointer.
    edit.SendMessage(WM_MOUSEHOVER);
    erase();
    EXPECT_TRUE(edit.IsHover());
    EXPECT_EQ(edit.GetShownFontSize(), 120);
    edit.SendMessage(WM_MOUSELEAVE);
    erase();
    EXPECT_EQ(edit.GetShownFontSize(), 90);
}

TEST_F(PasswordEdit, ChangesDoNotReachTheParent) {
    // The dialog learns nothing of EN_CHANGE: the edit consumes it.
    struct Watch : CDialog {
        Watch() : CDialog(IDD_INPUT_HOST, static_cast<HWND>(nullptr)) {}
        int changes = 0;
        // A second dialog from the same template counts EN_CHANGE before passing it on. After a
        // typed 'x' the count must stay 0 while the edit's user text is "x".
        BOOL OnCommand(UINT id, UINT code, HWND control) override {
            if (code == EN_CHANGE) ++changes;
            return CDialog::OnCommand(id, code, control);
        }
    } watch;
    ASSERT_TRUE(watch.Create());
    CAdvEdit own;
    ASSERT_TRUE(own.SubclassDlgItem(IDC_INPUT_PASSWORD, &watch));
    own.SendMessage(WM_CHAR, 'x', 1);
    EXPECT_EQ(watch.changes, 0);
    EXPECT_EQ(own.GetUserText(), "x");
}

// ------------------------------------------------------------------- combo

class AccountCombo : public InputControls {
protected:
    void SetUp() override {
        InputControls::SetUp();
        ASSERT_TRUE(combo.SubclassDlgItem(IDC_INPUT_ACCOUNT, &host));
        combo.SetBorderColor(RGB(178, 186, 188));
        combo.SetHoverBorderColor(RGB(78, 160, 209));
        combo.SetEditTextColor(RGB(125, 125, 125));
        for (const char* name : {"alice", "布鲁诺", "dora"}) {
            combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        // Painted once before any test reads paint-time state such as the button or the frame.
        combo.UpdateWindow();
    }
    CCtrlComboboxS combo;
};

TEST_F(AccountCombo, AttachingKeepsTheEditPartAndSetsItemHeights) {
    LONG_PTR style = ::GetWindowLongPtrA(combo.m_hWnd, GWL_STYLE);
    // style & 3 holds the combo-box kind: CBS_SIMPLE is 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3.
    // Attaching must keep the drop-down kind, which has an edit part, and must leave WS_BORDER
    // off.
    EXPECT_EQ(style & 3, CBS_DROPDOWN);
    EXPECT_EQ(style & WS_BORDER, 0);
    ASSERT_NE(combo.GetEditWindow(), nullptr);
    // Wine's combo box reports the selection field one pixel short of what
    // it was given.
    EXPECT_GE(combo.SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), CCtrlComboboxEx::kItemHeight - 1);
    // wParam -1 asks for the selection field's height, 0 for the list items' height.
    EXPECT_EQ(combo.SendMessage(CB_GETITEMHEIGHT, 0), CCtrlComboboxEx::kItemHeight);
    // Typing into the edit part works.
    ::SetWindowTextA(combo.GetEditWindow(), "bruno");
    EXPECT_EQ(combo.GetWindowText(), "bruno");
    // The edit part's text colour.
    HDC dc = ::GetDC(combo.GetEditWindow());
    // WM_CTLCOLOREDIT is sent to the combo as the edit part's parent, and the combo must put the
    // configured grey into the DC.
    combo.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                      reinterpret_cast<LPARAM>(combo.GetEditWindow()));
    EXPECT_EQ(::GetTextColor(dc), RGB(125, 125, 125));
    ::ReleaseDC(combo.GetEditWindow(), dc);
}

TEST_F(AccountCombo, ButtonOnFocusOnlyDisappearsWhenTheFocusLeaves) {
    ASSERT_TRUE(combo.LoadButtonImage(IDB_RADIO_STRIP));
    combo.SetButtonOnFocusOnly(TRUE);
    // Focus changes by message: other test programs may take the real focus.
    ::SendMessageA(combo.GetEditWindow(), WM_SETFOCUS, 0, 0);
    // A forced repaint follows each focus change before IsButtonShown is read.
    combo.Invalidate(FALSE);
    combo.UpdateWindow();
    EXPECT_TRUE(combo.IsButtonShown());
    ::SendMessageA(combo.GetEditWindow(), WM_KILLFOCUS, 0, 0);
    combo.Invalidate(FALSE);
    combo.UpdateWindow();
    EXPECT_FALSE(combo.IsButtonShown());
    // An unknown bitmap id fails to load, where IDB_RADIO_STRIP succeeded above.
    EXPECT_FALSE(combo.LoadButtonImage(9999));
}

TEST_F(AccountCombo, HoverOverTheControlOrItsEditPartChangesTheFrame) {
    combo.SendMessage(WM_MOUSEHOVER);
    EXPECT_TRUE(combo.IsHover());
    combo.Invalidate(FALSE);
    combo.UpdateWindow();
    // While hovered, the button is drawn from frame 1.
    EXPECT_EQ(combo.GetButtonFrame(), 1);
    combo.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(combo.IsHover());
    // A notice posted to the edit part reaches the combo box through the
    // pre-translate hook.
    ::PostMessageA(combo.GetEditWindow(), WM_MOUSEHOVER, 0, 0);
    // Drains the queue one message at a time, so the posted notice passes through PumpOneMessage's
    // dispatch path rather than being sent directly.
    MSG pending;
    while (::PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE)) PumpOneMessage();
    EXPECT_TRUE(combo.IsHover());
}

// Renders the list's client area into an off-screen bitmap of the list's size through
// WM_PRINTCLIENT and reads one pixel, so the result does not depend on what is on screen.
COLORREF PixelAfterPrint(HWND list, int x, int y) {
    HDC screen = ::GetDC(list);
    RECT rect;
    ::GetWindowRect(list, &rect);
    CMemoryDC canvas(screen, rect.right - rect.left, rect.bottom - rect.top);
    ::ReleaseDC(list, screen);
    ::SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.GetSafeHdc()), PRF_CLIENT);
    return ::GetPixel(canvas.GetSafeHdc(), x, y);
}

TEST_F(AccountCombo, ListBorderIsDrawnUntilTheMouseMovesOverTheList) {
    HWND list = combo.GetListWindow();
    ASSERT_NE(list, nullptr);
    const COLORREF outer = RGB(200, 40, 40), inner = RGB(40, 40, 200);
    // The list border colours are static on CCtrlComboboxEx and shared by every instance, which is
    // why the test restores them at the end.
    CCtrlComboboxEx::SetListBorderColors(outer, inner);
    EXPECT_EQ(PixelAfterPrint(list, 0, 0), outer);
    EXPECT_EQ(PixelAfterPrint(list, 1, 1), inner);
    ::SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // A mouse move over the list sets a static flag, and after it the outer border is no longer
    // drawn at (0,0). A click on the combo clears the flag and the border returns.
    EXPECT_TRUE(CCtrlComboboxEx::ListWasMoved());
    EXPECT_NE(PixelAfterPrint(list, 0, 0), outer);
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(CCtrlComboboxEx::ListWasMoved());
    EXPECT_EQ(PixelAfterPrint(list, 0, 0), outer);
    // The program's own colours for the other tests.
    CCtrlComboboxEx::SetListBorderColors(RGB(104, 185, 224), RGB(255, 255, 255));
}

TEST_F(AccountCombo, SelectedRowIsABlueBandWithWhiteText) {
    const int width = 120, height = CCtrlComboboxEx::kItemHeight;
    HDC screen = ::GetDC(nullptr);
    CMemoryDC canvas(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    RECT all = {0, 0, width, height};
    ::FillRect(canvas.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = IDC_INPUT_ACCOUNT;
    item.itemID = 1;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_SELECTED;
    item.hwndItem = combo.m_hWnd;
    item.hDC = canvas.GetSafeHdc();
    item.rcItem = all;
    // Item 1 is drawn selected onto a black canvas through the host's WM_DRAWITEM, which has to
    // reach the owner-drawn combo.
    host.SendMessage(WM_DRAWITEM, IDC_INPUT_ACCOUNT, reinterpret_cast<LPARAM>(&item));
    HDC dc = canvas.GetSafeHdc();
    // The band runs from column 3 to column width - 3, inclusive. Columns 2 and width - 2 stay
    // black, which leaves a 3-pixel margin on the left and 2 on the right.
    EXPECT_EQ(::GetPixel(dc, 2, 10), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 3, 10), CCtrlComboboxEx::kHighlight);
    EXPECT_EQ(::GetPixel(dc, width - 3, 10), CCtrlComboboxEx::kHighlight);
    EXPECT_EQ(::GetPixel(dc, width - 2, 10), RGB(0, 0, 0));
    // Some of the text's pixels are white.
    int white = 0;
    for (int x = 6; x < width - 6; ++x) {
        // Each white pixel adds 1. More than 10 means the text was drawn in white inside the band.
        for (int y = 0; y < height; ++y) white += ::GetPixel(dc, x, y) == RGB(255, 255, 255);
    }
    EXPECT_GT(white, 10);

    item.itemState = 0;
    host.SendMessage(WM_DRAWITEM, IDC_INPUT_ACCOUNT, reinterpret_cast<LPARAM>(&item));
    // Drawn unselected, column 2 turns white, so the unselected row's background reaches into the
    // margin.
    EXPECT_EQ(::GetPixel(dc, 2, 10), RGB(255, 255, 255));
}

// A combo box made by code, on the host; the control is attached before
// the window's first message when attachAtCreation is set (as a control
// that creates its own window is), else just after it was created (as a
// template's control is).
constexpr int kMadeComboId = 9150;
// Set only while MakeCombo creates a window with attachAtCreation.
CWnd* g_attachOnCreation = nullptr;

// HCBT_CREATEWND arrives before the new window gets any message, so subclassing here lets the
// control see the window's creation messages.
LRESULT CALLBACK AttachOnCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_attachOnCreation) {
        g_attachOnCreation->SubclassWindow(reinterpret_cast<HWND>(wParam));
        g_attachOnCreation = nullptr;  // not the combo box's own children
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The hook is installed for this thread only and removed right after creation. The global is
// cleared whether or not the hook fired.
HWND MakeCombo(CWnd* control, DWORD kind, HWND parent, bool attachAtCreation) {
    HHOOK hook = nullptr;
    if (attachAtCreation) {
        g_attachOnCreation = control;
        hook = ::SetWindowsHookExA(WH_CBT, &AttachOnCreation, nullptr, ::GetCurrentThreadId());
    }
    HWND combo = ::CreateWindowExA(0, "COMBOBOX", "",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                   200, 125, 120, 110, parent, reinterpret_cast<HMENU>(kMadeComboId),
                                   ::GetModuleHandleA(nullptr), nullptr);
    if (hook) ::UnhookWindowsHookEx(hook);
    g_attachOnCreation = nullptr;
    if (combo && !attachAtCreation) control->SubclassWindow(combo);
    return combo;
}

TEST_F(InputControls, ComboCreationResetsButtonOnFocusOnly) {
    CCtrlComboboxEx combo;
    // The flag is set before the window exists. The test expects creation to reset it, which shows
    // in IsButtonShown.
    combo.SetButtonOnFocusOnly(TRUE);
    HWND made = MakeCombo(&combo, CBS_DROPDOWN, host.m_hWnd, true);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(combo.m_hWnd, made);
    combo.Invalidate(FALSE);
    combo.UpdateWindow();
    // The edit part has no focus; the button shows as the flag is off again.
    EXPECT_TRUE(combo.IsButtonShown());
}

// Returns the window's screen rectangle mapped into the client coordinates of `of`.
RECT RectInClient(HWND window, HWND of) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(HWND_DESKTOP, of, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A simple combo box keeps its list inside itself: a list shifted down
// leaves a band of the control's own area uncovered.
TEST_F(InputControls, ShiftedListsOldAreaIsErasedWhite) {
    // Two offsets, 1 and 6 pixels. Each pass builds, checks and destroys its own combo.
    for (int offset : {1, 6}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        CCtrlComboboxEx combo;
        HWND made = MakeCombo(&combo, CBS_SIMPLE, host.m_hWnd, false);
        ASSERT_NE(made, nullptr);
        for (const char* name : {"alice", "bruno"}) combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        combo.SetListOffset(offset);
        HWND list = combo.GetListWindow();
        ASSERT_NE(list, nullptr);
        const RECT before = RectInClient(list, made);

        // The list paints before the control does and asks for its colours.
        ::UpdateWindow(list);
        // With offset 6, the list's top moves from before.top to before.top + 6, and the band
        // between them belongs to the control.
        const RECT after = RectInClient(list, made);
        EXPECT_EQ(after.top, before.top + offset);
        EXPECT_EQ(after.left, before.left);

        // Whatever the band showed, the control's erase makes it white.
        const RECT band = {before.left, before.top, before.right, after.top};
        // The band is painted red directly, so an erase that missed it would leave red behind.
        HDC dc = ::GetDC(made);
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &band, red);
        ::DeleteObject(red);
        ::ReleaseDC(made, dc);
        combo.Invalidate(TRUE);
        combo.UpdateWindow();
        dc = ::GetDC(made);
        const int middle = (band.left + band.right) / 2;
        // Every row of the band is checked along its middle column.
        for (int y = band.top; y < band.bottom; ++y) EXPECT_EQ(::GetPixel(dc, middle, y), RGB(255, 255, 255)) << y;
        ::ReleaseDC(made, dc);
        // Detached before the window is destroyed, while the CCtrlComboboxEx that goes out of
        // scope with this pass still exists.
        combo.UnsubclassWindow();
        ::DestroyWindow(made);
    }
}

// ----------------------------------------------------------------- picture

// Writes a two-colour picture: the left half red, the right half blue.
std::string MakePicture(const std::string& path, const wchar_t* mime, int width, int height) {
    // 24-bit bitmap. The red half is width / 2 wide and the blue half width - width / 2, so for an
    // odd width blue gets the extra column.
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bitmap);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 220, 0, 0)), blue(Gdiplus::Color(255, 0, 0, 220));
        g.FillRectangle(&red, 0, 0, width / 2, height);
        g.FillRectangle(&blue, width / 2, 0, width - width / 2, height);
    }
    // Encoder lookup in GDI+: first ask for the count and the byte size, then fill one buffer that
    // holds the ImageCodecInfo array and its strings.
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, mime) == 0) {
            std::wstring wide(path.begin(), path.end());
            bitmap.Save(wide.c_str(), &codecs[i].Clsid, nullptr);
        }
    }
    // Returns the bytes the encoder wrote, so tests can cut or pad a real picture.
    return testing_support::ReadWholeFile(path);
}

// Loose thresholds allow JPEG to drift away from the 220 channel values drawn.
bool IsReddish(COLORREF c) { return GetRValue(c) > 150 && GetBValue(c) < 80; }
bool IsBluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80; }

class PictureStatic : public InputControls {
protected:
    void SetUp() override {
        InputControls::SetUp();
        ASSERT_TRUE(picture.SubclassDlgItem(IDC_INPUT_PICTURE, &host));
        ::SetWindowPos(picture.m_hWnd, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
        // The control was resized to 100x100 just above, so the 200x150 picture has to be scaled
        // unevenly.
        jpeg = MakePicture(folder.File("pic.jpg"), L"image/jpeg", 200, 150);
        // Shell opens are recorded as "target|show" strings and launch nothing. TearDown removes
        // the opener.
        SetShellOpener([this](const std::string& target, int show) {
            opened.push_back(target + "|" + std::to_string(show));
            return true;
        });
    }
    void TearDown() override { SetShellOpener(nullptr); }

    ScratchFolder folder{"picture_static"};
    std::string jpeg;
    CPictureStatic picture;
    std::vector<std::string> opened;
};

TEST_F(PictureStatic, LoadsAnswerWhetherThereIsAPictureToShow) {
    ASSERT_GT(jpeg.size(), 100u);
    // A third of a valid JPEG, text, an empty file, and a valid JPEG followed by kMaxBytes zeros,
    // which fails only because of its size.
    WriteWholeFile(folder.File("cut.jpg"), jpeg.substr(0, jpeg.size() / 3));
    WriteWholeFile(folder.File("text.jpg"), "this is not a picture at all");
    WriteWholeFile(folder.File("empty.jpg"), "");
    std::string huge = jpeg + std::string(CPicture::kMaxBytes, '\0');
    WriteWholeFile(folder.File("huge.jpg"), huge);

    struct Case {
        const char* what;
        std::function<BOOL()> load;
        BOOL loaded;
    } cases[] = {
        {"PNG resource", [&] { return picture.LoadFromResource(IDR_PNG_MESSAGEBOX, "PNG"); }, TRUE},
        {"missing resource", [&] { return picture.LoadFromResource(9999, "JPG"); }, FALSE},
        {"JPEG file", [&] { return picture.LoadFromFile(folder.File("pic.jpg")); }, TRUE},
        {"missing file", [&] { return picture.LoadFromFile(folder.File("none.jpg")); }, FALSE},
        {"truncated JPEG", [&] { return picture.LoadFromFile(folder.File("cut.jpg")); }, FALSE},
        {"not a picture", [&] { return picture.LoadFromFile(folder.File("text.jpg")); }, FALSE},
        {"empty file", [&] { return picture.LoadFromFile(folder.File("empty.jpg")); }, FALSE},
        {"over 4 MB", [&] { return picture.LoadFromFile(folder.File("huge.jpg")); }, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each load starts from a shown picture, which a failure releases.
        ASSERT_TRUE(picture.LoadFromFile(folder.File("pic.jpg")));
        // The return value and HasPicture must agree: a failed load leaves no picture shown.
        EXPECT_EQ(c.load(), c.loaded);
        EXPECT_EQ(picture.HasPicture(), c.loaded);
    }
    ASSERT_TRUE(picture.LoadFromFile(folder.File("pic.jpg")));
    EXPECT_EQ(picture.GetImageSize().cx, 200);
    EXPECT_EQ(picture.GetImageSize().cy, 150);
}

TEST_F(PictureStatic, ALoadOfTheResourceShownKeepsItAndAnyOtherLoadReplacesIt) {
    SIZE skin = {};
    ASSERT_TRUE(ReadPngResourceSize(IDR_PNG_MESSAGEBOX, &skin));
    ASSERT_TRUE(picture.LoadFromResource(IDR_PNG_MESSAGEBOX, "PNG"));
    // Loading the resource that is already shown returns TRUE and keeps it. After a file load, the
    // same resource replaces the file's picture, which the widths show.
    EXPECT_TRUE(picture.LoadFromResource(IDR_PNG_MESSAGEBOX, "PNG"));
    EXPECT_EQ(picture.GetImageSize().cx, skin.cx);
    ASSERT_TRUE(picture.LoadFromFile(folder.File("pic.jpg")));
    EXPECT_EQ(picture.GetImageSize().cx, 200);
    ASSERT_TRUE(picture.LoadFromResource(IDR_PNG_MESSAGEBOX, "PNG"));
    EXPECT_EQ(picture.GetImageSize().cx, skin.cx);
    // The same id under type "JPG" names no resource, and the failed load leaves nothing shown.
    EXPECT_FALSE(picture.LoadFromResource(IDR_PNG_MESSAGEBOX, "JPG"));  // another resource, and none
    EXPECT_FALSE(picture.HasPicture());
}

TEST_F(PictureStatic, PictureIsSqueezedToTheControl) {
    ASSERT_TRUE(picture.LoadFromFile(folder.File("pic.jpg")));
    HDC screen = ::GetDC(nullptr);
    CMemoryDC canvas(screen, 100, 100);
    ::ReleaseDC(nullptr, screen);
    CPicture direct;
    ASSERT_TRUE(direct.LoadFromFile(folder.File("pic.jpg")));
    // Rendered through a second CPicture into the control's 100x100 client rectangle. Red must
    // stay left of column 50 and blue right of it, at both the top and the bottom.
    direct.Render(canvas.GetSafeHdc(), picture.GetClientRect());
    HDC dc = canvas.GetSafeHdc();
    EXPECT_TRUE(IsReddish(::GetPixel(dc, 5, 95)));
    EXPECT_TRUE(IsReddish(::GetPixel(dc, 45, 5)));
    EXPECT_TRUE(IsBluish(::GetPixel(dc, 55, 5)));
    EXPECT_TRUE(IsBluish(::GetPixel(dc, 95, 95)));
}

TEST_F(PictureStatic, ClicksOpenOnlyAnEnabledWebLink) {
    struct Case {
        const char* link;
        BOOL enabled;
        bool opens;
    } cases[] = {
        {"", TRUE, false},
        {"http://127.0.0.1/user/7", FALSE, false},
        {"http://127.0.0.1/user/7", TRUE, true},
        {"HTTPS://tovemar.example/u", TRUE, true},
        {"file:///C:/Windows/notepad.exe", TRUE, false},
        {"C:\\Windows\\notepad.exe", TRUE, false},
        {"\\\\host\\share", TRUE, false},
        {"javascript:alert(1)", TRUE, false},
        {"http://", TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        picture.SetLink(c.link, c.enabled);
        // A press and a release together make the click.
        picture.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        picture.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        if (c.opens) {
            // The link must open exactly once, with SW_SHOWNORMAL.
            EXPECT_EQ(opened, std::vector<std::string>({std::string(c.link) + "|" + std::to_string(SW_SHOWNORMAL)}));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(PictureStatic, TooltipCoversTheControl) {
    picture.SetTooltipText("头像");
    ASSERT_NE(picture.GetTooltip(), nullptr);
    EXPECT_EQ(::SendMessageA(picture.GetTooltip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    // SS_NOTIFY has to be set, because without it a static control does not receive mouse
    // messages.
    EXPECT_NE(::GetWindowLongPtrA(picture.m_hWnd, GWL_STYLE) & SS_NOTIFY, 0);
}

// -------------------------------------------------------------------- tips

TEST_F(InputControls, ASecondArrowTipIsCreatedToo) {
    CWnd owner;
    ASSERT_TRUE(owner.SubclassWindow(host.m_hWnd) == FALSE);  // the dialog is attached already
    CCustomArrowTip first(&host), second(&host);
    // Both tips get the same settings. The arrow's tip point is (12,0) in the tip's own
    // coordinates.
    for (CCustomArrowTip* tip : {&first, &second}) {
        tip->SetWindowRect(0, 0, 160, 40);
        tip->SetTextRect(6, 10, 6 + 6 * 10, 30);
        POINT arrow[3] = {{12, 0}, {8, 8}, {16, 8}};
        tip->SetArrow(arrow, 0);
        tip->SetCornerSize(4, 4);
        tip->SetBackgroundColor(RGB(255, 250, 220));
        tip->SetTexts({"请输入账号"}, {POINT{6, 10}});
        ASSERT_TRUE(tip->Create());
        tip->MoveTo(20, 40);
    }
    EXPECT_NE(first.m_hWnd, second.m_hWnd);
    POINT expected = {20, 40};
    ::ClientToScreen(host.m_hWnd, &expected);
    // MoveTo places the arrow's point on the given client point. The window's left is therefore 12
    // to the left of it, and its top is at the point's y.
    RECT placed = second.GetWindowRect();
    EXPECT_EQ(placed.left, expected.x - 12);
    EXPECT_EQ(placed.top, expected.y);
    second.ShowWindow(SW_SHOWNA);
    second.UpdateWindow();
    // A press on the tip hides it.
    second.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(second.IsWindowVisible());
}

TEST_F(InputControls, ArrowTipTextsSetTwiceHoldTheSecond) {
    CCustomArrowTip tip(&host);
    tip.SetTexts({"one", "two"}, {POINT{0, 0}, POINT{0, 10}});
    tip.SetTexts({"three"}, {POINT{0, 0}});
    // An empty call keeps the texts from the call before it.
    tip.SetTexts({}, {});
    EXPECT_EQ(tip.GetTexts(), std::vector<std::string>({"three"}));
    tip.SetTextFont("宋体", 9, RGB(1, 2, 3));
    HFONT font = tip.GetTextFont();
    tip.SetTextFont("Arial", 20, RGB(1, 2, 3));
    // The second font call returns the same handle, so only the first SetTextFont counts.
    EXPECT_EQ(tip.GetTextFont(), font);
}

TEST_F(InputControls, ArrowTipMeasuresAtMost1023BytesOfWholeCharacters) {
    CCustomArrowTip tip(&host);
    tip.SetWindowRect(0, 0, 300, 60);
    tip.SetTextRect(6, 10, 20, 50);
    tip.SetBackgroundPng(IDR_PNG_MESSAGEBOX);
    std::string longText;
    // Each of these characters takes two bytes in the program's code page, so 700 of them make
    // 1400 bytes. Limited to 1023 bytes and cut back to whole characters, 1022 bytes remain, which
    // is 511 characters.
    for (int i = 0; i < 700; ++i) longText += "中";
    tip.SetTexts({longText}, {POINT{6, 10}});
    ASSERT_TRUE(tip.Create());
    tip.ShowWindow(SW_SHOWNA);
    tip.UpdateWindow();
    // Measured on 511 whole characters, as wide as that many drawn alone.
    HDC dc = ::GetDC(tip.m_hWnd);
    // Matches the tip's text font, so the extent measured here is the one the tip should have
    // stored.
    HFONT font = ::CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "MS Sans Serif");
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    std::string cut = longText.substr(0, 1022);
    ::GetTextExtentPoint32A(dc, cut.c_str(), static_cast<int>(cut.size()), &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(tip.m_hWnd, dc);
    EXPECT_EQ(tip.GetTextRect().right - tip.GetTextRect().left, size.cx);
}

TEST_F(InputControls, WindowTipShownAgainDuringTheDelayRestartsOnlyTheDelay) {
    CWindowTip tip;
    ASSERT_TRUE(tip.Create(host.m_hWnd));
    tip.SetText("稍候");
    tip.SetDelay(300);
    tip.ShowAt(30, 60);
    PumpFor(150);
    // The second call comes at 150 ms and restarts the 300 ms delay. At 350 ms nothing shows yet,
    // and the tip is due at 450 ms.
    tip.ShowAt(30, 60);
    PumpFor(200);  // 350 ms after the first call, 200 after the second
    EXPECT_FALSE(tip.IsShown());
    // Shown 300 ms after the second call; a loaded machine may be late.
    EXPECT_TRUE(testing_support::PumpUntil([&] { return tip.IsShown(); }, 10000));
    ASSERT_NE(tip.m_hWnd, nullptr);
    EXPECT_TRUE(tip.IsWindowVisible());
    RECT placed = tip.GetRectInParent();
    // Placed two pixels left of the x given to ShowAt.
    EXPECT_EQ(placed.left, 28);
}

TEST_F(InputControls, WindowTipWithoutTextStaysHiddenThenGoes) {
    CWindowTip tip;
    ASSERT_TRUE(tip.Create(host.m_hWnd));
    tip.SetDelay(50);
    tip.ShowAt(10, 10);
    // The timers are sent by hand, so nothing waits on real firing. The delay timer marks the tip
    // shown, but with no text the window stays invisible. The end timer destroys the window and
    // clears m_hWnd.
    tip.SendMessage(WM_TIMER, CWindowTip::kDelayTimer);
    EXPECT_TRUE(tip.IsShown());
    EXPECT_FALSE(tip.IsWindowVisible());
    HWND window = tip.m_hWnd;
    tip.SendMessage(WM_TIMER, CWindowTip::kEndTimer);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(tip.m_hWnd, nullptr);
}

}  // namespace
