// What the skinned page frames (CUlBorderDlg, CUlNoBorderDlg) share: a popup
// without system caption whose top band and edges are painted from the
// frame skin (bitmap 279), with a close button (command 1061, ends the
// dialog with IDOK) and a title label in the band, and one content window,
// made by the subclass, inside the edges.
#pragma once

#include <memory>
#include <string>

#include "window/button_st.h"
#include "window/dialog.h"
#include "window/label.h"

class CSkinnedFrame : public CDialog {
public:
    static constexpr int kCloseButtonWidth = 32, kCloseButtonHeight = 18;

    ~CSkinnedFrame() override;

    // Replaces the title label's text (also WM_SET_FRAME_TITLE).
    void SetTitle(const std::string& title);
    std::string GetTitle() const { return title_; }
    CWnd* GetContentWindow() const { return content_.get(); }

protected:
    CSkinnedFrame(UINT templateId, HWND parent, int bottomEdge);

    // Makes the content window (a child of the frame) when there is none;
    // TRUE when one exists afterwards.
    virtual BOOL CreateContentPage() = 0;
    void SetContentWindow(std::unique_ptr<CWnd> content) { content_ = std::move(content); }

    // The close button and the title label, each made when missing.
    void CreateBandControls();
    // The close button at the band's right end of a client area that wide,
    // the title label at the band's left.
    void PlaceBandControls(int width);
    // The content window, shown, on the inside of a client area of that size.
    void PlaceContent(int width, int height);

    // Paints the edges (WM_PAINT, and WM_PRINTCLIENT for the band's
    // transparent controls), takes WM_SET_FRAME_TITLE, and at WM_DESTROY
    // destroys the content window, the close button and the title label, in
    // this order.
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

    const int topEdge_ = 22, leftEdge_ = 3, rightEdge_ = 3, bottomEdge_;

private:
    void DestroyChildren();

    std::unique_ptr<CWnd> content_;
    std::unique_ptr<CButtonST> closeButton_;
    std::unique_ptr<CLabel> titleLabel_;
    std::string title_;
};

// A band button: a child of the frame with the text and id, showing the
// hover bitmap while the pointer is over it and the normal one otherwise
// (light grey transparent), sized to its bitmap, without border, drawn over
// the frame. Null when the window cannot be made.
std::unique_ptr<CButtonST> CreateBandButton(HWND frame, const char* text, UINT id, UINT hoverBitmap,
                                            UINT normalBitmap);
