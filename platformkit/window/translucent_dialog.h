// The dialog pair of every visible window: a frame that shows a PNG skin with
// per-pixel alpha as a layered window, and a content dialog that carries the
// controls. The content is a layered popup owned by the frame, keyed on
// RGB(0, 255, 0), kept at the frame's position + (10, 10); its OK and Cancel
// paths end the frame's modal loop, and a press on it drags the pair.
#pragma once

#include <memory>

#include "window/dialog.h"
#include "window/gdiplus_image.h"

// Told when a translucent element of a frame changed, so that the frame
// paints its layered picture again.
class IRenderListener {
public:
    virtual ~IRenderListener() = default;
    virtual void OnRenderEvent() = 0;
};

class CStandardDialog : public CDialog {
public:
    static constexpr COLORREF kDefaultColorKey = RGB(0, 255, 0);

    CStandardDialog(UINT templateId, CWnd* frame, COLORREF colorKey = kDefaultColorKey);

    // Sends WM_COMMAND with the command and then WM_CLOSE to the frame, which
    // ends the frame's modal loop with the command's code.
    void CloseThroughFrame(UINT command);

protected:
    // Becomes a layered window with the colour key.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether a left press at this client point drags the pair; anywhere by
    // default.
    virtual BOOL IsDragPoint(POINT clientPoint) const;

    // The window the content belongs to.
    HWND GetFrameHandle() const { return GetParentHandle(); }

private:
    COLORREF colorKey_;
};

class CTranslucentDialog : public CDialog {
public:
    // The frame template is an empty caption-less dialog; the skin is a "PNG"
    // resource whose size the frame takes.
    CTranslucentDialog(UINT templateId, UINT skinId, CWnd* parent);
    CTranslucentDialog(UINT templateId, UINT skinId, HWND parent);
    ~CTranslucentDialog() override;

    CStandardDialog* GetStandardDialog() const { return content_.get(); }
    // The size the skin declares; (0, 0) when the resource is missing.
    SIZE GetSkinSize() const { return skinSize_; }
    // The content's rectangle inside the frame: 10 pixels in from each edge.
    RECT GetContentRect() const;

    // Paints the skin onto the layered frame again (the skin is decoded once
    // per process, on the first paint, and shared; see skin_store.h).
    void UpdateView();

protected:
    // Makes the content dialog object (not yet a window). Frames call
    // BuildContent from their constructor, which calls this and keeps it.
    virtual CStandardDialog* CreateStandardDialog() = 0;
    void BuildContent();

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceContent();

    const UINT skinId_;
    const SIZE skinSize_;
    std::unique_ptr<CStandardDialog> content_;
};
