// A push button, check box or radio button of a dialog. The program's image
// buttons draw themselves (owner-drawn) and keep that style when the dialog
// moves its default-button look between buttons.
#pragma once

#include "window/wnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }

protected:
    // Switches the button to owner drawing. From then on style changes keep
    // the owner-drawn kind and a double click counts as a second press.
    void MakeOwnerDrawn();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool ownerDrawn_ = false;
};
