// The skinned bordered frame of the detail windows (CSkinnedFrame: band,
// edges, close button, title label, content window). It opens at its frame
// size, centred on its owner; the whole of its own surface drags it.
#pragma once

#include "skinned_frame.h"

class CUlBorderDlg : public CSkinnedFrame {
public:
    CUlBorderDlg(UINT templateId, HWND parent);

    // Before the window is initialised: the size the frame opens with.
    void SetFrameSize(int width, int height);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnSize(int width, int height);

    int frameWidth_ = 400, frameHeight_ = 300;
};
