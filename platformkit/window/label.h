// A static text with its own colour and font, drawn over a plain colour or
// over its parent's pixels, and optionally a link: the hand cursor, and a
// click that opens the label's web address through the shell-open seam (or
// tells the parent instead).
// Fonts with cells under 12 pixels are drawn at 12 so that Chinese text
// stays legible.
#pragma once

#include <string>

#include "window/wnd.h"

class CLabel : public CWnd {
public:
    enum Alignment { kAlignLeft, kAlignCenter, kAlignRight };

    CLabel() = default;
    ~CLabel() override;

    // Creates a child static (the style gets WS_CHILD); FALSE when the
    // window cannot be made.
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, HWND parent, UINT id);

    CLabel& SetText(const std::string& text);
    CLabel& SetTextColor(COLORREF color);
    CLabel& SetTransparent(BOOL transparent);
    CLabel& SetFontName(const std::string& face);
    CLabel& SetFontSize(int points);
    CLabel& SetFontBold(BOOL bold);
    CLabel& SetFontUnderline(BOOL underline);
    CLabel& SetAlignment(Alignment alignment);
    // A link label takes mouse clicks. notifyParent: a click sends the
    // parent WM_COMMAND with STN_CLICKED and opens nothing.
    CLabel& SetLink(BOOL link, BOOL notifyParent);
    CLabel& SetLinkUrl(const std::string& address);
    // Null: the system's hand cursor.
    CLabel& SetLinkCursor(HCURSOR cursor);

    const std::string& GetLinkUrl() const { return linkUrl_; }
    COLORREF GetTextColor() const { return textColor_; }
    BOOL IsTransparent() const { return transparent_; }
    // The font the label draws with (owned by the label), null until one
    // of the font setters ran on a window.
    HFONT GetLabelFont() const { return font_; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Into a buffer: the background (the parent's when transparent), then
    // the text.
    void DoPaint(HDC memory) override;

private:
    void RebuildFont();
    void Click();
    // Repaints a label on the screen; a hidden one (or one in a hidden
    // window) is painted whole when it shows, so it is left alone.
    void RedrawIfShown();

    std::string face_;
    int points_ = 0;  // 0: the size of the font the window was given
    BOOL bold_ = FALSE;
    BOOL underline_ = FALSE;
    bool fontChanged_ = false;
    HFONT font_ = nullptr;
    COLORREF textColor_ = RGB(0, 0, 0);
    // The fill behind the text when the label is not transparent.
    COLORREF bkColor_ = ::GetSysColor(COLOR_BTNFACE);
    BOOL transparent_ = FALSE;
    Alignment alignment_ = kAlignLeft;
    BOOL link_ = FALSE;
    BOOL notifyParent_ = FALSE;
    std::string linkUrl_;
    HCURSOR linkCursor_ = nullptr;
    bool pressed_ = false;
};
