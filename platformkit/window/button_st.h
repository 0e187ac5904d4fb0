// An image push button: one bitmap while the mouse rests on it (from 1 ms
// on, like the program's other controls) and another otherwise, each with a
// colour drawn transparent, optionally over the parent's pixels.
#pragma once

#include "window/button.h"
#include "window/tool_tip.h"

class CButtonST : public CButton {
public:
    CButtonST() = default;
    ~CButtonST() override;

    // Bitmap resources for the hover and the normal look, each with the
    // colour that is left out when it is drawn.
    BOOL SetBitmaps(UINT hoverId, COLORREF hoverKey, UINT normalId, COLORREF normalKey);
    // Resizes the button to its normal bitmap, keeping its position.
    void SizeToContent();
    void DrawBorder(BOOL draw) { drawBorder_ = draw; }
    // Draws the parent's pixels under the button first.
    void DrawTransparent(BOOL transparent);

    BOOL IsHover() const { return hover_.IsHover(); }
    // A tooltip over the whole button, made on first use.
    void SetTooltipText(const std::string& text, BOOL activate = TRUE) { tooltip_.SetText(m_hWnd, text, activate); }
    HWND GetTooltip() const { return tooltip_.GetSafeHwnd(); }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    struct Image {
        HBITMAP bitmap = nullptr;
        COLORREF key = 0;
        SIZE size = {0, 0};
    };
    void Draw(const DRAWITEMSTRUCT& item);
    static void Release(Image* image);

    Image hoverImage_;
    Image normalImage_;
    BOOL drawBorder_ = TRUE;
    BOOL transparent_ = FALSE;
    CHoverState hover_{1};
    CToolTip tooltip_;
};
