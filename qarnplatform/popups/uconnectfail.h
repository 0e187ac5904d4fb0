// The connection-failed dialog: a picture telling that the platform cannot
// be reached, painted over a piece of the program's background.
#pragma once

#include "window/dialog.h"

class CUConnectFail : public CDialog {
public:
    explicit CUConnectFail(HWND parent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The piece of the background, then the picture.
    void DoPaint(HDC dc) override;
};
