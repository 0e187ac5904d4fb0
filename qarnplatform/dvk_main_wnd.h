// The main window: the content dialog CDVKMainWnd inside its translucent
// frame CDVKMainWndProxy (928 x 600 skin, content 908 x 580 at (10, 10)).
// For now the content is a placeholder that shows the brand name; the
// window's controls, pages and timers go into CDVKMainWnd.
//
// The running copy must stay findable: the content keeps the title of string
// IDS_MAINWND_TITLE (the frame shows the brand name), and it answers the
// registered show message of a second copy by bringing the pair back whole,
// also from the notification area.
#pragma once

#include "window/translucent_dialog.h"

class CDVKMainWnd : public CStandardDialog {
public:
    explicit CDVKMainWnd(CWnd* frame);
    ~CDVKMainWnd() override;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPairWhole();
    void Paint(HDC dc);

    HICON icon_ = nullptr;
    HFONT titleFont_ = nullptr;
};

class CDVKMainWndProxy : public CTranslucentDialog {
public:
    explicit CDVKMainWndProxy(HWND parent = nullptr);

protected:
    CStandardDialog* CreateStandardDialog() override;
    BOOL OnInitDialog() override;
};

// Start-up's one way into the main window: builds the pair without a parent
// and runs it modally until the session ends.
void RunMainWindow();
