// The paint session of one WM_PAINT: BeginPaint when the object is made,
// EndPaint when it goes, so that no return path leaves the window unpainted
// for ever. The only place that calls the pair.
#pragma once

#include <windows.h>

class CPaintDC {
public:
    explicit CPaintDC(HWND hwnd) : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &paint_)) {}
    ~CPaintDC() { ::EndPaint(hwnd_, &paint_); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    // Null when the window could not be painted.
    HDC GetSafeHdc() const { return dc_; }
    // What BeginPaint reported: the area to paint and whether it was erased.
    const PAINTSTRUCT& GetPaintStruct() const { return paint_; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_ = {};
    HDC dc_;
};
