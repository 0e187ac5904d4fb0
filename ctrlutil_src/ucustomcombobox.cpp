#include "ucustomcombobox.h"

void CUCustomComboBox::SetEditTextColor(COLORREF colour) {
    editTextColour_ = colour;
    if (m_hWnd) Invalidate();
}

// The edit part is the combo box's own child: its colour request comes
// here. The box's usual answer (brush, background) stays; only the text
// colour changes.
LRESULT CUCustomComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLOREDIT) {
        LRESULT brush = Default();
        SetTextColor(reinterpret_cast<HDC>(wParam), editTextColour_);
        return brush;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
