// Two small popups that point at a control: the arrow tip (a PNG picture,
// or a rounded body with an arrow as the window's region, holding lines of
// text) and the delayed tip window (a yellow box that appears after a delay
// and destroys itself three seconds after it appeared).
#pragma once

#include <string>
#include <vector>

#include "window/wnd.h"

class CCustomArrowTip : public CWnd {
public:
    // Texts are measured and drawn on at most this many bytes each.
    static constexpr size_t kMaxTextBytes = 1023;

    explicit CCustomArrowTip(CWnd* owner) : owner_(owner) {}
    ~CCustomArrowTip() override;

    void SetWindowRect(int left, int top, int right, int bottom);
    void SetTextRect(int left, int top, int right, int bottom);
    void SetArrow(const POINT points[3], int value);
    void SetCornerSize(int cx, int cy) { corner_ = SIZE{cx, cy}; }
    void SetBackgroundColor(COLORREF color) { backgroundColor_ = color; }
    void SetBackgroundPng(UINT id) { backgroundPng_ = id; }
    // Only the first call builds the font; each call's colour is kept.
    void SetTextFont(const std::string& face, int pointSize, COLORREF color);
    // Replaces the texts and their positions; empty input changes nothing.
    void SetTexts(const std::vector<std::string>& texts, const std::vector<POINT>& positions);

    // Creates the hidden popup (a topmost tool window that never takes the
    // activation; its owner hides it when deactivated). FALSE when the window
    // cannot be made.
    BOOL Create();
    // Moves the tip so that its arrow points at (x, y) of the owner's client
    // area.
    void MoveTo(int x, int y);

    const std::vector<std::string>& GetTexts() const { return texts_; }
    RECT GetTextRect() const { return textRect_; }
    HFONT GetTextFont() const { return font_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Into a buffer: the background picture (or colour), then the texts.
    void DoPaint(HDC target) override;

private:
    CWnd* owner_;
    RECT windowRect_ = {0, 0, 0, 0};
    RECT textRect_ = {0, 0, 0, 0};
    HFONT font_ = nullptr;
    POINT arrow_[3] = {{0, 0}, {0, 0}, {0, 0}};
    int arrowValue_ = 0;
    SIZE corner_ = {0, 0};
    UINT backgroundPng_ = 0;
    COLORREF textColor_ = RGB(153, 0, 0);
    COLORREF backgroundColor_ = RGB(255, 255, 255);
    std::vector<std::string> texts_;
    std::vector<POINT> positions_;
    POINT position_ = {0, 0};
};

class CWindowTip : public CWnd {
public:
    static constexpr UINT_PTR kDelayTimer = 10001;
    static constexpr UINT_PTR kEndTimer = 10002;
    static constexpr UINT kShownMs = 3000;

    ~CWindowTip() override;

    // A hidden child window of the parent. FALSE when it cannot be made.
    BOOL Create(HWND parent);
    void SetText(const std::string& text) { text_ = text; }
    void SetDelay(WORD milliseconds) { delay_ = milliseconds; }
    WORD GetDelay() const { return delay_; }
    // Shows the tip at (x, y) of the parent once the delay has passed;
    // called again before that, the delay starts again.
    void ShowAt(int x, int y);
    void Hide();
    BOOL IsShown() const { return shown_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTimer(UINT_PTR id);
    void Paint();

    std::string text_;
    WORD delay_ = 1000;
    BOOL shown_ = FALSE;
    bool delayArmed_ = false;
    POINT target_ = {0, 0};
};
