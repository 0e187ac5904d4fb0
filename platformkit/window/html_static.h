// A static control that draws its window text as the simple mark-up of
// markup_text.h with the mark-up painter (markup_painter.h), wrapping lines
// that are wider than the control.
#pragma once

#include "window/wnd.h"

class CPPHtmlStatic : public CWnd {
public:
    // Centres every line and/or the block of lines in the control.
    void SetAlignment(BOOL centerHorizontally, BOOL centerVertically);
    // Draws the parent's pixels behind the text instead of a plain fill.
    void SetTransparent(BOOL transparent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Into a buffer: the background, then the laid-out lines.
    void DoPaint(HDC memory) override;

private:
    BOOL centerHorizontally_ = FALSE;
    BOOL centerVertically_ = FALSE;
    BOOL transparent_ = FALSE;
    COLORREF textColor_ = RGB(0, 0, 0);
};
