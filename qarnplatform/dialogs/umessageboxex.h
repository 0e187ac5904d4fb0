// The program's message box: a skinned dialog pair with a text that may hold
// simple mark-up and one of three button sets. The answer is written through
// the caller's result location (1 OK, 2 Cancel, 3 Retry; Esc answers 2 in
// every button set); the cross leaves it as the caller preset it. DoModal
// always returns IDCANCEL.
//
// Every box asks the message-box hook first: an installed answerer answers
// in its place and no window opens.
#pragma once

#include <string>

#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/html_static.h"
#include "window/translucent_pair.h"

enum MessageBoxButtons { kMessageBoxOk = 0, kMessageBoxOkCancel = 1, kMessageBoxRetryCancel = 2 };
enum MessageBoxResult { kResultOk = 1, kResultCancel = 2, kResultRetry = 3 };

class CUMessageBoxEX : public CStandardDialog {
public:
    CUMessageBoxEX(const std::string& text, int* result, int buttonSet, CWnd* frame);
    ~CUMessageBoxEX() override;

    // Stored only; nothing is placed by it.
    void SetOffset(int x, int y);
    POINT GetOffset() const { return offset_; }

    // The button layout of a button set, in client pixels.
    void LayoutButtons();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ReleaseGdiObjects();
    void Answer(int value);
    BOOL IsShown(UINT id) const;
    // One of the three button sets (not a box with the cross alone).
    bool HasAnswerButtons() const;

    CPPHtmlStatic textControl_;
    CButtonST okButton_;
    CButtonST cancelButton_;
    CButtonST retryButton_;
    CButtonST closeButton_;
    std::string text_;
    int* result_;
    int buttonSet_;
    POINT offset_ = {10, 60};
    HFONT font_ = nullptr;
    CDialogBackground background_;
};

class CUMessageBoxEXProxy : public CRenderingTranslucentPair<CUMessageBoxEX> {
public:
    // result may be null: the box then answers nowhere.
    CUMessageBoxEXProxy(const std::string& text, int* result, int buttonSet, CWnd* parent = nullptr);
    CUMessageBoxEXProxy(const std::string& text, int* result, int buttonSet, HWND parent);

    void SetOffset(int x, int y);
    INT_PTR DoModal() override;

private:
    std::string text_;
    int* result_;
    int buttonSet_;
};
