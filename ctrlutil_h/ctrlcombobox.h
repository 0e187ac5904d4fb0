// Owner-drawn combo box with a flat one-pixel border that follows the
// mouse, white item rows with a blue highlight, a drop button drawn from a
// three-frame image strip and a drawn border round its drop-down list. The
// owner-draw and has-strings styles must come from the dialog template; the
// edit part of a drop-down combo box is kept.
#pragma once

#include <string>

#include "window/wnd.h"

class CCtrlComboboxEx : public CWnd {
public:
    static constexpr int kItemHeight = 20;
    static constexpr COLORREF kHighlight = RGB(36, 178, 222);

    CCtrlComboboxEx();
    ~CCtrlComboboxEx() override;

    // FALSE when the resource does not exist (the old image is dropped
    // either way). type null: a bitmap resource.
    BOOL LoadButtonImage(UINT id, const char* type = nullptr);
    BOOL LoadButtonImageFromFile(const std::string& path);
    void SetButtonOnFocusOnly(BOOL on) { buttonOnFocusOnly_ = on; }
    void SetHoverBorderColor(COLORREF color);
    void SetBorderColor(COLORREF color);
    // The outer and inner colour of the drop-down list's border, shared by
    // every combo box; the list served now is repainted.
    static void SetListBorderColors(COLORREF outer, COLORREF inner);
    // Shifts the list down by offset pixels when it first asks for its
    // colours, before the control's first paint; negative: off. From an
    // offset of 1 on, the control's background erase paints white what the
    // list covered before the shift.
    void SetListOffset(int offset) { listOffset_ = offset; }

    BOOL IsHover() const { return hover_; }
    int GetButtonFrame() const { return buttonFrame_; }
    BOOL IsButtonShown() const { return buttonShown_; }
    HWND GetListWindow() const;
    HWND GetEditWindow() const;
    // The shared list state: set by moves over the list, cleared by a press.
    static bool ListWasMoved();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void OnEditColor(HDC dc);

private:
    void Paint();
    void DrawBorder(HDC dc);
    void RubBorderOut(HDC dc);
    void DrawItem(const DRAWITEMSTRUCT& item);
    // Moves the list down by the offset and remembers where it went.
    void ShiftList(HWND list);
    // Fills white the part of the shifted list's old area that it no longer
    // covers, in the control's client coordinates, and repaints the list.
    void EraseUnderShiftedList(HDC dc);
    bool HasEditPart() const;
    // A hover or leave notice of the control or its edit part.
    bool OnMouseNotice(HWND hwnd, UINT message);

    HFONT font_ = nullptr;
    int listOffset_ = -1;
    POINT listPosition_ = {0, 0};  // the shifted list's place, in its parent's client coordinates
    HWND shiftedList_ = nullptr;   // the list, once shifted
    BOOL firstPaint_ = TRUE;
    BOOL buttonOnFocusOnly_ = FALSE;
    BOOL hover_ = FALSE;
    HBITMAP buttonImage_ = nullptr;
    SIZE buttonImageSize_ = {0, 0};
    int buttonFrame_ = 0;
    BOOL buttonShown_ = FALSE;
    bool editFocused_ = false;
    COLORREF hoverBorderColor_ = RGB(0, 255, 0);
    COLORREF borderColor_ = RGB(104, 185, 224);
};

// The account box of the log-in dialog: a settable text colour for the edit
// part.
class CCtrlComboboxS : public CCtrlComboboxEx {
public:
    void SetEditTextColor(COLORREF color) { editTextColor_ = color; }

protected:
    void OnEditColor(HDC dc) override;

private:
    COLORREF editTextColor_ = RGB(0, 0, 0);
};
