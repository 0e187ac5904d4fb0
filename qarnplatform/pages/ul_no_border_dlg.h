// The skinned frame that can be resized and maximised (CSkinnedFrame: band,
// edges, close button, title label, content window), with a maximise button
// (command 1062) in the band. Its edges and corners resize it, any other
// point of its own surface drags it, and a double click in the band
// maximises it or puts it back.
#pragma once

#include "skinned_frame.h"

class CUlNoBorderDlg : public CSkinnedFrame {
public:
    static constexpr int kMaxButtonWidth = 27, kMaxButtonHeight = 18;
    // How far from a corner, in both directions, a point resizes from it,
    // and how far from an edge a point resizes from that edge.
    static constexpr int kCornerGrip = 10, kEdgeGrip = 3;
    // The smallest size the frame can be given by its edges.
    static constexpr int kMinTrackWidth = 400, kMinTrackHeight = 300;

    CUlNoBorderDlg(UINT templateId, HWND parent);
    ~CUlNoBorderDlg() override;

    // Shows the frame maximised on the work area, or as it was before.
    void ToggleMaximized();
    bool IsMaximized() const { return maximized_; }
    // The bitmaps the maximise button shows now: away from it, and while the
    // pointer is over it.
    UINT GetMaxButtonNormalBitmap() const;
    UINT GetMaxButtonHoverBitmap() const;

    // Where a screen point of a window with that rectangle lies: a corner
    // (within kCornerGrip of it both ways), an edge (within kEdgeGrip, tested
    // left, right, top, bottom), or HTCAPTION.
    static LRESULT HitTest(const RECT& window, POINT point);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnSize(int width, int height);
    BOOL OnSetCursor(HWND window, UINT hitTest);
    void ShowMaxButtonBitmaps();

    std::unique_ptr<CButtonST> maxButton_;
    bool maximized_ = false;
};
