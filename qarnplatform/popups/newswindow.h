// The news popup: a small window that appears in the bottom-right corner of
// the work area with a title, a text and an optional link, and closes itself
// after a while. Each popup has its own window and its own close timer, so
// one popup's timer never closes another.
#pragma once

#include <windows.h>

#include <string>

// WM_NEWS_PART_CLICKED: posted by the popup to itself when a press and a
// release fell on the same part; wParam is the part.
#include "private_messages.h"

enum NewsPart { kNewsClose = 0, kNewsLink = 1, kNewsTitle = 2, kNewsBody = 3, kNewsPartCount = 4 };

const int kNewsWidth = 250;
const int kNewsHeight = 180;
const UINT kNewsAutoCloseMs = 30000;

// The part's rectangle in a popup of the given client size; empty for an
// index outside the parts.
RECT NewsPartRect(int part, int width, int height);
// The part under the point, or -1.
int NewsPartAt(POINT point, int width, int height);

// Closes one popup after a delay: a system timer of that popup's window.
class CAutoCloseTimer {
public:
    explicit CAutoCloseTimer(HWND window = nullptr) : window_(window) {}
    void SetWindow(HWND window) { window_ = window; }
    void Start(UINT milliseconds);
    void Stop();
    // The popup's WM_TIMER: true (and WM_CLOSE posted once) when the timer
    // was this one.
    bool OnTimer(UINT_PTR id);
    bool IsRunning() const { return running_; }

private:
    HWND window_;
    bool running_ = false;
};

class CNewsWindow {
public:
    CNewsWindow();
    ~CNewsWindow();
    CNewsWindow(const CNewsWindow&) = delete;
    CNewsWindow& operator=(const CNewsWindow&) = delete;

    // Creates and shows the popup (a popup this object still shows is closed
    // first). The window class is registered under the caller's name; a
    // class of that name that is already ours is reused. skinName names the
    // skin bitmap resource. FALSE when the window cannot be made (a class of
    // that name with another window procedure included).
    BOOL Show(const std::string& title, const std::string& text, const std::string& link,
              const std::string& className, const std::string& skinName);

    void SetAutoClose(BOOL on) { autoClose_ = on; }
    void SetAutoCloseDelay(UINT milliseconds) { autoCloseMs_ = milliseconds; }

    HWND GetSafeHwnd() const { return hwnd_; }

    // The object behind a popup window (through its "CometClassPtr"
    // property), or null.
    static CNewsWindow* FromHandle(HWND hwnd);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPartClicked(WPARAM part);
    void Paint(HDC dc);
    void LoadSkin(const std::string& skinName);
    void ReleaseSkin();

    HWND hwnd_ = nullptr;
    HCURSOR arrowCursor_;
    HCURSOR handCursor_;
    HICON icon_;
    HFONT boldFont_ = nullptr;
    BOOL autoClose_ = TRUE;
    UINT autoCloseMs_ = kNewsAutoCloseMs;
    CAutoCloseTimer timer_;
    std::string title_;
    std::string text_;
    std::string link_;
    HBITMAP skin_ = nullptr;
    SIZE skinSize_ = {0, 0};
    int pressedPart_ = -1;
};
