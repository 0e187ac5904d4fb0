// The question the main window asks when its close button is pressed: hide
// in the notification area or end the program, and whether to ask again.
// OK stores both answers in the user's settings file. Results: 0 minimise,
// 1 exit, 2 Cancel or the cross; CloseDialog leaves the caller's preset.
#pragma once

#include <string>

#include "dibradiobutton.h"
#include "mycheck.h"
#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/translucent_pair.h"

enum ExitDialogResult { kExitMinimize = 0, kExitQuit = 1, kExitCancelled = 2 };

class CUExitDlg : public CStandardDialog {
public:
    CUExitDlg(int* result, CWnd* frame);
    ~CUExitDlg() override;

    void SetIniPath(const std::string& path) { iniPath_ = path; }
    // 0 starts with the minimise choice checked, anything else with exit.
    void SetExitType(int exitType) { exitType_ = exitType; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsDragPoint(POINT clientPoint) const override;
    // The background picture under the controls.
    void DoPaint(HDC dc) override;

private:
    void OnConfirm();

    CButtonST closeButton_;
    CDibRadioButton minimizeChoice_;
    CDibRadioButton exitChoice_;
    CMYCheck neverNotice_;
    CButtonST okButton_;
    CButtonST cancelButton_;
    std::string iniPath_;
    CDialogBackground background_;
    int exitType_ = 0;
    int* result_;
};

class CUExitDlgProxy : public CRenderingTranslucentPair<CUExitDlg> {
public:
    // The content writes the answer to result.
    explicit CUExitDlgProxy(int* result, CWnd* parent = nullptr);

    void SetIniPath(const std::string& path);
    void SetExitType(int exitType);
    // Closes an open dialog through the content's cancel path, answering
    // nothing.
    void CloseDialog();
};
