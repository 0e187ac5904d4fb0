// The skinned bordered frame of the detail windows: a popup without system
// caption whose thin border and top band are painted from a bitmap, with a
// close button (command 1061, ends the dialog with IDOK) and a title label in
// the band. The whole surface drags the window; one content window, made by
// the subclass, fills the inside.
#pragma once

#include <memory>
#include <string>

#include "window/button_st.h"
#include "window/dialog.h"
#include "window/label.h"

class CUlBorderDlg : public CDialog {
public:
    static constexpr int kCloseButtonWidth = 32;
    static constexpr int kCloseButtonHeight = 18;

    CUlBorderDlg(UINT templateId, HWND parent);
    ~CUlBorderDlg() override;

    // Before the window is initialised: the size the frame opens with.
    void SetFrameSize(int width, int height);
    SIZE GetFrameSize() const { return {frameWidth_, frameHeight_}; }
    // Replaces the title label's text (also WM_SET_FRAME_TITLE).
    void SetTitle(const std::string& title);
    std::string GetTitle() const { return title_; }

    // The inside of the frame: (left, top, width - left - right,
    // height - top - bottom) of the client area.
    RECT GetContentRect() const;
    CWnd* GetContentWindow() const { return content_.get(); }

protected:
    // Makes the content window (a child of the frame) when there is none;
    // TRUE when one exists afterwards.
    virtual BOOL CreateContentPage() = 0;
    void SetContentWindow(std::unique_ptr<CWnd> content) { content_ = std::move(content); }

    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int topEdge_ = 22, leftEdge_ = 3, rightEdge_ = 3, bottomEdge_ = 6;

private:
    void CreateCloseButton();
    void CreateTitleLabel();
    void OnSize(int width, int height);
    void Paint(HDC dc);
    void DestroyChildren();

    std::unique_ptr<CWnd> content_;
    std::unique_ptr<CButtonST> closeButton_;
    std::unique_ptr<CLabel> titleLabel_;
    std::string title_;
    int frameWidth_ = 400, frameHeight_ = 300;
};
