// The install state strip of the material store: how many materials are
// installed, how many wait for their download and, while a download runs,
// its percentage; and a button that asks the main window for the download
// list. A child window of the store page's container, registered with both
// managers, so that it hears every task event.
#pragma once

#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/dialog.h"
#include "window/label.h"

class CMtStateInfoDlg : public CDialog {
public:
    // The parent is the store page's container; the main window is its
    // parent.
    explicit CMtStateInfoDlg(HWND parent);
    ~CMtStateInfoDlg() override;

    // Counts of the Download table: installed plus uninstalling into 1061
    // and 1062 (both show the sum), the rows waiting for their download
    // into 1063.
    void FillCounts();
    void FillWaitingCount();

    std::string GetLabelText(UINT id) const;
    // Whether the label itself is shown (its parents aside).
    BOOL IsLabelVisible(UINT id) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    void OnTaskEvent(WPARAM wParam, LPARAM lParam);
    void ShowCurrent(BOOL show);
    CLabel* Label(UINT id);
    const CLabel* Label(UINT id) const;

    CLabel labels_[8];
    CButtonST listButton_;
    CDialogBackground background_;
};
