// The exit dialog, driven through its real window against a scratch
// settings file.
#include <gtest/gtest.h>

#include <string>

#include "crypt_ini.h"
#include "dialog_driver.h"
#include "dibradiobutton.h"
#include "resource.h"
#include "test_files.h"
#include "uexitdlg.h"

namespace {

using dialog_test::Click;
using dialog_test::Drive;
using dialog_test::Key;
using dialog_test::Step;
using testing_support::FileExists;
using testing_support::ScratchFolder;

// Written into the result before each run, so a test can tell a dialog that wrote nothing apart
// from one that wrote an answer.
constexpr int kPreset = -1;

class ExitDialog : public ::testing::Test {
protected:
    // Each test gets its own scratch folder. ini_ is a settings path inside it, and no file exists
    // there until the dialog saves.
    ExitDialog() : scratch_("exit_dialog"), ini_(scratch_.File("user_login.ini")) {}

    struct Outcome {
        int result = kPreset;
        INT_PTR code = 0;
        bool timedOut = false;
    };
    // Builds a dialog on the test's settings file and runs it modally inside Drive, which plays
    // the steps against the open content. timedOut is copied from Drive and is expected to be
    // false whenever the steps close the dialog.
    Outcome Run(int exitType, std::vector<Step> steps) {
        Outcome outcome;
        CUExitDlgProxy dialog(&outcome.result);
        dialog.SetIniPath(ini_);
        dialog.SetExitType(exitType);
        outcome.timedOut = Drive(steps, [&] { outcome.code = dialog.DoModal(); }).timedOut;
        return outcome;
    }
    // Reads back through CCryptIniOperate. The "(missing)" default makes an absent key show as
    // that word rather than as an empty string.
    std::string Stored(const std::string& key) {
        CCryptIniOperate ini;
        ini.SetFilePath(ini_);
        std::string value;
        ini.ReadString("UserSet", key, &value, "(missing)");
        return value;
    }

    ScratchFolder scratch_;
    std::string ini_;
};

Step ExpectChecked(int checkedId, int uncheckedId) {
    return [=](CStandardDialog* content) {
        EXPECT_EQ(::SendMessageA(content->GetDlgItem(checkedId), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(::SendMessageA(content->GetDlgItem(uncheckedId), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    };
}

// Sends a press and a release at (3,3) inside the radio rather than BM_CLICK, so the choice goes
// through the control's own mouse handling.
Step ClickRadio(int id) {
    return [id](CStandardDialog* content) {
        HWND radio = content->GetDlgItem(id);
        ::SendMessageA(radio, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::SendMessageA(radio, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    };
}

TEST_F(ExitDialog, ExitTypeOneStartsOnExitAndConfirmsIt) {
    // Exit type 1 preselects quit. OK then stores ExitType 1, and NeverNotice 0 because the box
    // was left unchecked.
    Outcome outcome = Run(1, {ExpectChecked(IDC_EXIT_QUIT, IDC_EXIT_MINIMIZE), Click(IDOK)});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.result, kExitQuit);
    EXPECT_EQ(outcome.code, IDOK);
    EXPECT_EQ(Stored("ExitType"), "1");
    EXPECT_EQ(Stored("NeverNotice"), "0");
}

TEST_F(ExitDialog, MinimiseWithNeverRemind) {
    // Clicking the never-notice box before Enter stores NeverNotice 1. Enter confirms the way OK
    // does.
    Outcome outcome = Run(0, {ExpectChecked(IDC_EXIT_MINIMIZE, IDC_EXIT_QUIT), Click(IDC_EXIT_NEVER_NOTICE),
                              Key(VK_RETURN)});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.result, kExitMinimize);
    EXPECT_EQ(outcome.code, IDOK);
    EXPECT_EQ(Stored("ExitType"), "0");
    EXPECT_EQ(Stored("NeverNotice"), "1");
}

TEST_F(ExitDialog, ChoosingExitByClick) {
    Outcome outcome = Run(0, {ClickRadio(IDC_EXIT_QUIT), ExpectChecked(IDC_EXIT_QUIT, IDC_EXIT_MINIMIZE),
                              Click(IDOK)});
    EXPECT_EQ(outcome.result, kExitQuit);
    EXPECT_EQ(Stored("ExitType"), "1");
}

TEST_F(ExitDialog, CancelCrossEscapeAndCloseStoreNothing) {
    Step closeWindow = [](CStandardDialog* content) { content->SendMessage(WM_CLOSE); };
    // Four ways out, each on a fresh dialog: the cancel button, the close button, Escape and
    // WM_CLOSE. Even with never-notice checked, each must give kExitCancelled and IDCANCEL and
    // must create no settings file.
    for (Step close : {Click(IDCANCEL), Click(IDC_EXIT_CLOSE), Key(VK_ESCAPE), closeWindow}) {
        Outcome outcome = Run(1, {Click(IDC_EXIT_NEVER_NOTICE), close});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.result, kExitCancelled);
        EXPECT_EQ(outcome.code, IDCANCEL);
        EXPECT_FALSE(FileExists(ini_));
    }
}

TEST_F(ExitDialog, CloseDialogLeavesThePreset) {
    int result = kPreset;
    CUExitDlgProxy dialog(&result);
    dialog.SetIniPath(ini_);
    dialog.CloseDialog();  // not open: nothing happens
    INT_PTR code = 0;
    // Called from inside the open dialog, CloseDialog ends it with IDCANCEL. Unlike the cancel
    // paths above, which write kExitCancelled, it leaves the result at its preset.
    auto drive = Drive({[&](CStandardDialog*) { dialog.CloseDialog(); }}, [&] { code = dialog.DoModal(); });
    EXPECT_FALSE(drive.timedOut);
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(result, kPreset);
    EXPECT_FALSE(FileExists(ini_));
}

TEST_F(ExitDialog, LayoutAndControls) {
    struct Expected {
        int id;
        RECT rect;
    } controls[] = {{IDC_EXIT_CLOSE, {313, 0, 340, 22}},        {IDOK, {180, 136, 250, 160}},
                    {IDCANCEL, {260, 136, 330, 160}},           {IDC_EXIT_QUESTION, {108, 41, 343, 61}},
                    {IDC_EXIT_MINIMIZE, {108, 68, 343, 88}},    {IDC_EXIT_QUIT, {108, 94, 343, 114}},
                    {IDC_EXIT_NEVER_NOTICE, {10, 140, 120, 160}}};
    // The expected rectangles are in the content's client coordinates, so each window rectangle is
    // mapped from the desktop before it is compared.
    Outcome outcome = Run(0, {[&](CStandardDialog* content) {
                                  RECT client = content->GetClientRect();
                                  EXPECT_EQ(client.right, 340);
                                  EXPECT_EQ(client.bottom, 170);
                                  for (const Expected& e : controls) {
                                      RECT rect = {};
                                      ::GetWindowRect(content->GetDlgItem(e.id), &rect);
                                      ::MapWindowPoints(HWND_DESKTOP, content->m_hWnd,
                                                        reinterpret_cast<POINT*>(&rect), 2);
                                      EXPECT_TRUE(::EqualRect(&rect, &e.rect)) << e.id;
                                  }
                                  auto* radio = dynamic_cast<CDibRadioButton*>(
                                      CWnd::FromHandlePermanent(content->GetDlgItem(IDC_EXIT_QUIT)));
                                  ASSERT_NE(radio, nullptr);
                                  // The quit radio must be a CDibRadioButton attached to its
                                  // window and drawn from glyph row 1.
                                  EXPECT_EQ(radio->GetGlyphRow(), 1);
                              },
                              Click(IDCANCEL)});
    EXPECT_FALSE(outcome.timedOut);
}

// Only the title strip drags the pair.
class ExposedExitDlg : public CUExitDlg {
public:
    // Built with null arguments only to reach IsDragPoint; the test never shows it.
    ExposedExitDlg() : CUExitDlg(nullptr, nullptr) {}
    using CUExitDlg::IsDragPoint;
};

TEST(ExitDialogDrag, OnlyTheTitleStripDrags) {
    ExposedExitDlg dialog;
    // These points bound the strip: x from 1 to 341 with y up to 29 drags, while x 0, x 342 and y
    // 30 do not.
    EXPECT_TRUE(dialog.IsDragPoint({1, 1}));
    EXPECT_TRUE(dialog.IsDragPoint({341, 29}));
    EXPECT_FALSE(dialog.IsDragPoint({0, 10}));
    EXPECT_FALSE(dialog.IsDragPoint({100, 30}));
    EXPECT_FALSE(dialog.IsDragPoint({342, 10}));
}

}  // namespace
