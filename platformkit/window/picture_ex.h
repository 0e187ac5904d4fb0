// A static control that plays an animated GIF (or shows any single picture
// GDI+ reads) at its own size, frame by frame on a timer of its own.
#pragma once

#include <memory>
#include <vector>

#include "window/gdiplus_image.h"
#include "window/wnd.h"

class CPictureEx : public CWnd {
public:
    static constexpr UINT_PTR kFrameTimer = 0x5049;  // "PI"

    ~CPictureEx() override;

    // Loads the picture of a resource; FALSE (and nothing kept) when it is
    // missing or no picture.
    BOOL Load(UINT id, const char* type);
    // Starts the animation (a single picture is simply shown). FALSE without
    // a picture or a window.
    BOOL Draw();
    void Stop();
    void UnLoad();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Into a buffer: the parent's skin, then the current frame.
    void DoPaint(HDC target) override;

private:
    void NextFrame();
    UINT DelayOf(UINT frame) const;

    std::unique_ptr<Gdiplus::Bitmap> image_;
    std::vector<UINT> delaysMs_;
    UINT frameCount_ = 0;
    UINT frame_ = 0;
    BOOL playing_ = FALSE;
};
