/*
 * Copies a window's rectangle from its window DC into a 32-bit top-down DIB section and turns each
 * pixel into a COLORREF, giving an empty shot on any failure. SpanOf then scans such a shot for
 * pixels a predicate picks.
 */
#include "window_capture.h"

namespace testing_support {

WindowPixels CaptureWindow(HWND window) {
    WindowPixels shot;
    RECT rect = {};
    if (!::GetWindowRect(window, &rect)) return shot;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return shot;
    HDC source = ::GetWindowDC(window);
    if (!source) return shot;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height puts row 0 at the top, matching the y * width + x indexing of
    // WindowPixels::At.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(source);
    if (bitmap && memory) {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
            ::GdiFlush();
            const auto* pixels = static_cast<const DWORD*>(bits);
            shot.width = width;
            shot.height = height;
            shot.pixels.reserve(static_cast<size_t>(width) * height);
            for (int i = 0; i < width * height; ++i) {
                const DWORD p = pixels[i];  // 0x00RRGGBB
                // COLORREF keeps red in the low byte (0x00BBGGRR), so the DIB's 0x00RRGGBB is
                // split and rebuilt: 0x00FF0000 becomes RGB(255, 0, 0).
                shot.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        }
        ::SelectObject(memory, previous);
    }
    // Freed on every path once made. The bitmap was selected out of the memory DC above, so it can
    // be deleted.
    if (memory) ::DeleteDC(memory);
    if (bitmap) ::DeleteObject(bitmap);
    ::ReleaseDC(window, source);
    return shot;
}

// firstColumn is the smallest x over all rows, not the first pixel met. With inset 2 on a 10-wide
// shot, columns 2 to 7 are scanned.
PixelSpan SpanOf(const WindowPixels& shot, const std::function<bool(COLORREF)>& isKind, int inset) {
    PixelSpan span;
    for (int y = inset; y < shot.height - inset; ++y) {
        for (int x = inset; x < shot.width - inset; ++x) {
            if (!isKind(shot.At(x, y))) continue;
            ++span.count;
            if (span.firstColumn < 0 || x < span.firstColumn) span.firstColumn = x;
            if (x > span.lastColumn) span.lastColumn = x;
        }
    }
    return span;
}

// Red needs R above 180 with G and B under 90, so antialiased edges blended far toward the fill do
// not count.
bool IsRed(COLORREF pixel) { return GetRValue(pixel) > 180 && GetGValue(pixel) < 90 && GetBValue(pixel) < 90; }

bool IsDark(COLORREF pixel) { return GetRValue(pixel) < 90 && GetGValue(pixel) < 90 && GetBValue(pixel) < 90; }

}  // namespace testing_support
