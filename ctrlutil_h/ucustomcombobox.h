// A combo box whose edit part shows its text in a colour of the caller's
// choice (black until set).
#pragma once

#include <windows.h>

#include "window/wnd.h"

class CUCustomComboBox : public CWnd {
public:
    void SetEditTextColor(COLORREF colour);
    COLORREF GetEditTextColor() const { return editTextColour_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF editTextColour_ = RGB(0, 0, 0);
};
