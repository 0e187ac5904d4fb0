// Drawing off screen and copying bitmaps: the small pieces of GDI that the
// program's controls share.
#pragma once

#include <windows.h>

// A memory device context with a bitmap of its own, compatible with another
// device context. Both are released with the object (or by Release).
class CMemoryDC {
public:
    CMemoryDC() = default;
    CMemoryDC(HDC compatibleWith, int width, int height) { Create(compatibleWith, width, height); }
    ~CMemoryDC() { Release(); }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // FALSE (and nothing kept) when the context or the bitmap cannot be
    // made, an empty size included.
    BOOL Create(HDC compatibleWith, int width, int height);
    void Release();
    HDC GetSafeHdc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Runs draw(target) on a buffer of the window's client size and copies it to
// dc's origin in one piece, so that nothing flickers; draws straight into dc
// when no buffer can be made. An empty client area draws nothing.
template <typename Draw>
void DrawBuffered(HWND hwnd, HDC dc, Draw draw) {
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    CMemoryDC canvas(dc, client.right, client.bottom);
    HDC memory = canvas.GetSafeHdc();
    draw(memory ? memory : dc);
    if (memory) ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

// Copies the bitmap's pixels from (sourceX, sourceY) into dc at (x, y),
// width by height. A null bitmap draws nothing.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, int sourceX = 0,
                int sourceY = 0);
// The same, leaving out the pixels of the key colour.
void DrawBitmapKeyed(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF key);
