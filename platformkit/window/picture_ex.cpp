/*
 * Loads a picture from a resource through GDI+, reads each frame's delay, and steps through the
 * frames on a window timer. Draw rewinds to frame 0 and arms the timer only when there is more
 * than one frame. Each WM_TIMER selects the next frame, rearms the timer with that frame's delay
 * and repaints. Stop, UnLoad and WM_DESTROY kill the timer. Painting is double buffered: the
 * control background first, then the active frame at the client size.
 */
#include "window/picture_ex.h"

#include <vector>

CPictureEx::~CPictureEx() { Stop(); }

BOOL CPictureEx::Load(UINT id, const char* type) {
    UnLoad();
    image_ = LoadImageResource(id, type);
    if (!image_) return FALSE;
    GUID dimension = Gdiplus::FrameDimensionTime;
    frameCount_ = image_->GetFrameCount(&dimension);
    // A picture without a time dimension reports 0 frames; it is counted as one so that it is
    // shown as a still.
    if (frameCount_ == 0) frameCount_ = 1;
    // Frame delays come in hundredths of a second; a GIF without them (or
    // with 0) plays at ten frames a second, as browsers do.
    delaysMs_.assign(frameCount_, 100);
    UINT size = image_->GetPropertyItemSize(PropertyTagFrameDelay);
    if (size > 0) {
        std::vector<BYTE> buffer(size);
        auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
        if (image_->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
            const auto* values = static_cast<const LONG*>(item->value);
            UINT count = item->length / sizeof(LONG);
            for (UINT i = 0; i < frameCount_ && i < count; ++i) {
                // A stored delay of 7 becomes 70 ms. Entries past frameCount_, and values of 0 or
                // below, keep the 100 ms default.
                if (values[i] > 0) delaysMs_[i] = static_cast<UINT>(values[i]) * 10;
            }
        }
    }
    return TRUE;
}

UINT CPictureEx::DelayOf(UINT frame) const { return frame < delaysMs_.size() ? delaysMs_[frame] : 100; }

BOOL CPictureEx::Draw() {
    if (!image_ || !m_hWnd) return FALSE;
    frame_ = 0;
    GUID dimension = Gdiplus::FrameDimensionTime;
    image_->SelectActiveFrame(&dimension, 0);
    // A single frame needs no timer; playing_ also tells Stop whether there is a timer to kill.
    playing_ = frameCount_ > 1;
    if (playing_) SetTimer(kFrameTimer, DelayOf(0));
    Invalidate(FALSE);
    return TRUE;
}

void CPictureEx::Stop() {
    if (playing_ && m_hWnd) KillTimer(kFrameTimer);
    playing_ = FALSE;
}

void CPictureEx::UnLoad() {
    Stop();
    image_.reset();
    delaysMs_.clear();
    frameCount_ = 0;
    frame_ = 0;
}

void CPictureEx::NextFrame() {
    if (!image_ || frameCount_ < 2) return;
    // Wraps around: with 3 frames the order is 0, 1, 2, 0.
    frame_ = (frame_ + 1) % frameCount_;
    GUID dimension = Gdiplus::FrameDimensionTime;
    image_->SelectActiveFrame(&dimension, frame_);
    // SetTimer with the same id replaces the running timer, so each frame waits for its own delay.
    SetTimer(kFrameTimer, DelayOf(frame_));
    // Only a shown control needs its next frame drawn.
    if (IsWindowVisible()) Invalidate(FALSE);
}

void CPictureEx::DoPaint(HDC target) {
    RECT client = GetClientRect();
    PaintControlBackground(m_hWnd, target, client, true);
    if (image_) DrawImageBlended(target, image_.get(), 0, 0, client.right, client.bottom);
}

LRESULT CPictureEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage | kDoubleBuffered, &painted))
        return painted;
    switch (message) {
    case WM_TIMER:
        if (wParam == kFrameTimer) {
            NextFrame();
            return 0;
        }
        break;
    case WM_DESTROY:
        Stop();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
