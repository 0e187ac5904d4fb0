// The skinned frame that can be resized and maximised: a popup without
// system caption whose edges and top band are painted from the frame skin,
// with a close button (command 1061, ends the dialog with IDOK), a maximise
// button (command 1062) and a title label in the band. Its edges and
// corners resize it, any other point of its own surface drags it, and a
// double click in the band maximises it or puts it back. One content
// window, made by the subclass, fills the inside.
#pragma once

#include <memory>
#include <string>

#include "window/button_st.h"
#include "window/dialog.h"
#include "window/label.h"

class CUlNoBorderDlg : public CDialog {
public:
    static constexpr int kCloseButtonWidth = 32, kCloseButtonHeight = 18;
    static constexpr int kMaxButtonWidth = 27, kMaxButtonHeight = 18;
    // How far from a corner, in both directions, a point resizes from it,
    // and how far from an edge a point resizes from that edge.
    static constexpr int kCornerGrip = 10, kEdgeGrip = 3;
    // The smallest size the frame can be given by its edges.
    static constexpr int kMinTrackWidth = 400, kMinTrackHeight = 300;

    CUlNoBorderDlg(UINT templateId, HWND parent);
    ~CUlNoBorderDlg() override;

    // Replaces the title label's text (also WM_SET_FRAME_TITLE).
    void SetTitle(const std::string& title);
    std::string GetTitle() const { return title_; }

    // Shows the frame maximised on the work area, or as it was before.
    void ToggleMaximized();
    bool IsMaximized() const { return maximized_; }
    // The bitmaps the maximise button shows now: away from it, and while the
    // pointer is over it.
    UINT GetMaxButtonNormalBitmap() const;
    UINT GetMaxButtonHoverBitmap() const;

    // The inside: (left, top, width - left - right, height - top - bottom).
    RECT GetContentRect() const;
    CWnd* GetContentWindow() const { return content_.get(); }

    // Where a screen point of a window with that rectangle lies: a corner
    // (within kCornerGrip of it both ways), an edge (within kEdgeGrip, tested
    // left, right, top, bottom), or HTCAPTION.
    static LRESULT HitTest(const RECT& window, POINT point);

protected:
    // Makes the content window (a child of the frame) when there is none;
    // TRUE when one exists afterwards.
    virtual BOOL CreateContentPage() = 0;
    void SetContentWindow(std::unique_ptr<CWnd> content) { content_ = std::move(content); }

    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int topEdge_ = 22, leftEdge_ = 3, rightEdge_ = 3, bottomEdge_ = 5;

private:
    void CreateBandControls();
    void OnSize(int width, int height);
    BOOL OnSetCursor(HWND window, UINT hitTest);
    void ShowMaxButtonBitmaps();
    void Paint(HDC dc);
    void DestroyChildren();

    std::unique_ptr<CWnd> content_;
    std::unique_ptr<CButtonST> closeButton_;
    std::unique_ptr<CButtonST> maxButton_;
    std::unique_ptr<CLabel> titleLabel_;
    std::string title_;
    bool maximized_ = false;
};
