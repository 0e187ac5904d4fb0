// Image radio button: an 11 x 11 glyph cut from a strip bitmap, chosen by
// the button's state, with its caption beside it. Checking one posts
// WM_DIBRADIO_UNCHECK to the other members of its dialog group (lParam: the
// count of that check; a member checked after it keeps its check).
#pragma once

#include <string>

#include "private_messages.h"
#include "window/button.h"

class CDibRadioButton : public CButton {
public:
    // Glyph indices within a row of the strip.
    enum Glyph { kChecked = 0, kUnchecked, kHoverChecked, kHoverUnchecked, kPressed, kDisabled };
    static constexpr int kGlyphSize = 11;
    static constexpr int kRadioKind = BS_RADIOBUTTON;

    // Creates the control directly as an automatic radio button.
    BOOL Create(const std::string& caption, DWORD style, const RECT& rect, HWND parent, UINT id);

    void SetBitmapId(UINT id) { bitmapId_ = id; }
    // Row 0 or 1 of the strip; other values are ignored.
    void SetGlyphSet(int row);

    void SetBackgroundColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetFocusTextColor(COLORREF color);
    void SetCurrentTextColor(COLORREF color);
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetFocusTextColor() const { return focusTextColor_; }
    COLORREF GetCurrentTextColor() const { return shownTextColor_; }

    BOOL IsChecked() const { return checked_; }
    int GetGlyph() const { return m_radioState; }
    int GetGlyphRow() const { return glyphRow_; }
    int GetKind() const { return kind_; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ApplyCheck(BOOL checked);
    void Draw(const DRAWITEMSTRUCT& item);

    int kind_ = 0;
    BOOL checked_ = FALSE;
    int m_tRadioState = kUnchecked;
    BOOL disabled_ = FALSE;
    BOOL mbOver = FALSE;
    BOOL m_bTracking = FALSE;
    BOOL pressed_ = FALSE;
    BOOL m_bFocused = FALSE;
    COLORREF backgroundColor_ = RGB(235, 232, 215);
    UINT bitmapId_ = 0;
    int m_radioState = kUnchecked;
    int glyphRow_ = 0;
    int glyphsPerRow_ = 6;
    int textGap_ = 4;
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF focusTextColor_ = RGB(0, 0, 0);
    COLORREF shownTextColor_ = RGB(0, 0, 0);
    std::string caption_;
    BOOL transparent_ = TRUE;
    LPARAM checkCount_ = 0;
};
