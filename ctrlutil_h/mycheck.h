// Image check box: one of four 15 x 15 bitmaps (checked or not, mouse over
// it or not) with its caption beside it. A click toggles it; the parent still
// gets the click.
#pragma once

#include "window/button.h"
#include "window/memory_dc.h"

class CMYCheck : public CButton {
public:
    static constexpr int kBoxSize = 15;

    CMYCheck() = default;

    // In this order: hover and checked, hover and unchecked, normal and
    // unchecked, normal and checked.
    void SetBitmaps(UINT hoverChecked, UINT hoverUnchecked, UINT normalUnchecked, UINT normalChecked);

    BOOL GetCheck() const { return checked_; }
    // 0 or 1; other values are ignored. Does not repaint.
    void SetCheck(int state);

    // Switches to drawing over the parent's pixels and takes them again.
    void RefreshBackground();

    BOOL IsHover() const { return hover_.IsHover(); }
    // The bitmap the control draws in its current state.
    UINT GetShownBitmap() const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item);

    CHoverState hover_{1};
    BOOL checked_ = FALSE;
    UINT hoverChecked_ = 0, hoverUnchecked_ = 0, normalUnchecked_ = 0, normalChecked_ = 0;
    BOOL transparent_ = FALSE;
    // The parent's pixels under the control, taken once for the transparent mode.
    CMemoryDC background_;
    POINT textOffset_ = {18, -3};
};
