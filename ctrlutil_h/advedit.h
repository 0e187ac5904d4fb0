// Edit box with a drawn rounded border and rim, hover looks, a placeholder
// shown in its own colour while the box is empty, and a password mode that
// switches the password character off while the box is empty so the
// placeholder can be read.
#pragma once

#include <string>

#include "window/wnd.h"

class CAdvEdit : public CWnd {
public:
    enum HoverFlags { kHoverFontSize = 1, kHoverBackground = 2, kHoverBorderWidth = 4 };

    ~CAdvEdit() override;

    // Size in tenths of a point.
    void SetTextFont(int tenthsOfPoint, const std::string& face);
    void SetBorderColors(COLORREF normal, COLORREF hover);
    void SetRimColors(COLORREF first, COLORREF second);
    void SetCornerSize(int cx, int cy) { corner_ = SIZE{cx, cy}; }
    // Shown as the window text while the box is empty and out of focus.
    void SetPlaceholder(const std::string& text, COLORREF color);
    void SetPasswordMode(BOOL on);
    // Puts a text into a password box (a remembered password, say): '*'
    // when there is one, the placeholder look when empty.
    void RefreshPasswordMask(const std::string& text);
    CAdvEdit& SetTextColor(COLORREF color);
    CAdvEdit& SetBkColor(COLORREF color);
    void SetHoverEffects(int flags, int hoverFontSize, COLORREF hoverBackground, int hoverBorderWidth);
    BOOL SetCursorFromFile(const std::string& path);
    BOOL SetCursorFromResource(UINT id);

    // What the user typed or pasted: "" while the placeholder stands in.
    std::string GetUserText() const;
    BOOL IsEmpty() const { return empty_; }
    BOOL IsHover() const { return hover_; }
    int GetShownFontSize() const { return shownFontSize_; }
    COLORREF GetShownTextColor() const { return empty_ ? placeholderColor_ : textColor_; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void BuildFont(int tenthsOfPoint);
    // Sets the window text without taking it for the user's.
    void SetOwnText(const std::string& text);
    void ApplyMask();
    void EraseBackground(HDC dc);
    void PaintHint();
    bool IsPasswordStyle() const;

    HCURSOR cursor_ = nullptr;
    bool ownCursor_ = false;
    int hoverFlags_ = 0;
    int hoverBorderWidth_ = 1;
    std::string placeholder_;
    COLORREF placeholderColor_ = RGB(192, 192, 192);
    SIZE corner_ = {5, 5};
    COLORREF secondRimColor_ = RGB(230, 230, 230);
    COLORREF firstRimColor_ = RGB(244, 244, 244);
    COLORREF hoverBorderColor_ = RGB(150, 150, 150);
    COLORREF borderColor_ = RGB(192, 192, 192);
    COLORREF backgroundColor_ = RGB(255, 255, 255);
    COLORREF hoverBackgroundColor_ = RGB(255, 255, 255);
    COLORREF textColor_ = RGB(0, 0, 0);
    std::string face_ = "宋体";
    int m_nFontSize = 110;
    int m_nHoverFontSize = 110;
    int shownFontSize_ = 0;
    BOOL empty_ = TRUE;
    BOOL hover_ = FALSE;
    BOOL trackRequest_ = TRUE;
    HFONT font_ = nullptr;
    RECT clientRect_ = {0, 0, 0, 0};
    BOOL passwordMode_ = FALSE;
    // Set while the control changes its own text (placeholder in or out).
    bool settingOwnText_ = false;
};
