// Dialogs from resource templates. A dialog's window is attached to its
// object when the template's window is created, so its messages reach
// WindowProc like those of any other window. DoModal runs the program's modal
// loop: the owner is disabled, queued messages pass the pre-translate hook of
// the target window and its parents, then the dialog keyboard rules.
#pragma once

#include "window/wnd.h"

class CDialog : public CWnd {
public:
    // The parent is the window's owner; it may be none. A parent object is
    // asked for its handle when the dialog is created.
    CDialog(UINT templateId, HWND parent);
    CDialog(UINT templateId, CWnd* parent);
    ~CDialog() override;

    // Shows the dialog modally; the code given to EndDialog, or -1 when the
    // window could not be created.
    virtual INT_PTR DoModal();

    // Creates the dialog without a modal loop (it stays hidden unless the
    // template says visible). TRUE when the window exists.
    BOOL Create();

    // Ends the modal loop with the code; the first code given wins, so a
    // WM_CLOSE that follows an OK keeps the OK code.
    void EndDialog(INT_PTR result);

    UINT GetTemplateId() const { return templateId_; }
    bool IsModalEnding() const { return ending_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // WM_INITDIALOG; TRUE lets the system give the focus to the first control.
    virtual BOOL OnInitDialog();
    // Commands that no control took for itself. TRUE when handled. WM_CLOSE
    // arrives here as the IDCANCEL command.
    virtual BOOL OnCommand(UINT id, UINT code, HWND control);
    virtual void OnOK();
    virtual void OnCancel();

    HWND GetParentHandle() const { return parentWnd_ ? parentWnd_->m_hWnd : parent_; }

    // The messages of a dialog that paints its own picture under its
    // controls: paint and print-client go to DoPaint, the background is never
    // erased, and colour requests that no control answers itself get a
    // transparent background. TRUE (with *result) when the message was one.
    BOOL HandleSkinnedBackground(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_ = nullptr;
    CWnd* parentWnd_ = nullptr;
    UINT templateId_;
    bool ending_ = false;
    INT_PTR result_ = IDCANCEL;
};

// Runs queued messages as the modal loop does until done() is true or
// WM_QUIT arrives (which is posted again). Used by DoModal; tests use it to
// let posted messages arrive.
template <typename Done>
void RunMessageLoopUntil(Done done);

// Dispatches one queued message through the pre-translate hook and the dialog
// keyboard rules. FALSE when WM_QUIT was read (and posted again).
BOOL PumpOneMessage();

template <typename Done>
void RunMessageLoopUntil(Done done) {
    while (!done()) {
        if (!PumpOneMessage()) break;
    }
}
