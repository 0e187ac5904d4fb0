/*
 * Keeps a memory device context with a compatible bitmap of its own, and copies bitmaps into
 * another context. Create frees any earlier pair first, and Release puts back the context's
 * original object before deleting the bitmap and the context. The drawing helpers select the
 * bitmap into a short-lived compatible context for a single blit.
 */
#include "window/memory_dc.h"

BOOL CMemoryDC::Create(HDC compatibleWith, int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return FALSE;
    dc_ = ::CreateCompatibleDC(compatibleWith);
    // The bitmap is made compatible with compatibleWith, not dc_, because a new memory context
    // holds only a one-by-one monochrome bitmap and would give a monochrome result.
    bitmap_ = dc_ ? ::CreateCompatibleBitmap(compatibleWith, width, height) : nullptr;
    if (!bitmap_) {
        Release();
        return FALSE;
    }
    previous_ = ::SelectObject(dc_, bitmap_);
    return TRUE;
}

void CMemoryDC::Release() {
    if (dc_ && previous_) ::SelectObject(dc_, previous_);
    if (bitmap_) ::DeleteObject(bitmap_);
    if (dc_) ::DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
}

namespace {

// Runs copy(source DC) with the bitmap selected into a DC of its own.
template <typename Copy>
void WithBitmapSelected(HDC dc, HBITMAP bitmap, Copy copy) {
    if (!bitmap) return;
    HDC source = ::CreateCompatibleDC(dc);
    if (!source) return;
    HGDIOBJ previous = ::SelectObject(source, bitmap);
    copy(source);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
}

}  // namespace

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, int sourceX, int sourceY) {
    WithBitmapSelected(dc, bitmap, [&](HDC source) {
        ::BitBlt(dc, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
    });
}

void DrawBitmapKeyed(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF key) {
    WithBitmapSelected(dc, bitmap, [&](HDC source) {
        ::TransparentBlt(dc, x, y, width, height, source, 0, 0, width, height, key);
    });
}
