/*
 * Keeps an off-screen copy of the window's skin: a memory context holding a bitmap the skin's
 * size. Parts of the skin, resource bitmaps and text are drawn onto it, and Paint copies it to a
 * window context in one blit. A second scratch context holds each source bitmap during a copy.
 * Every drawing call does nothing until Create has succeeded. Two process-wide counters track
 * resource bitmaps loaded but not yet deleted, and fonts created.
 */
#include "main_wnd_canvas.h"

#include <algorithm>
#include <atomic>

#include "window/font_height.h"
#include "window/skin_store.h"
#include "window/wnd.h"

namespace {

// g_liveBitmaps goes up and back down within each DrawBitmap call that loads a bitmap.
// g_fontsCreated only grows.
std::atomic<long> g_liveBitmaps{0};
std::atomic<long> g_fontsCreated{0};

// Selects a bitmap into a context for the object's life, then puts the
// previous one back.
class CSelected {
public:
    CSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~CSelected() { ::SelectObject(dc_, previous_); }
    CSelected(const CSelected&) = delete;
    CSelected& operator=(const CSelected&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace

CSkinCanvas::~CSkinCanvas() { Release(); }

long CSkinCanvas::LiveLoadedBitmaps() { return g_liveBitmaps; }
long CSkinCanvas::FontsCreated() { return g_fontsCreated; }

// Puts the original bitmap and font back into the canvas before deleting it, so neither the
// picture nor the font is selected when deleted. Each handle is set to null, so Release can be
// called again. skin_ is only forgotten, never deleted here.
void CSkinCanvas::Release() {
    if (canvas_) {
        ::SelectObject(canvas_, canvasOriginalBitmap_);
        if (canvasOriginalFont_) ::SelectObject(canvas_, canvasOriginalFont_);
        ::DeleteDC(canvas_);
        canvas_ = nullptr;
    }
    if (scratch_) ::DeleteDC(scratch_);
    scratch_ = nullptr;
    if (font_) ::DeleteObject(font_);
    font_ = nullptr;
    if (picture_) ::DeleteObject(picture_);
    picture_ = nullptr;
    skin_ = nullptr;
    canvasOriginalFont_ = nullptr;
}

// Any earlier canvas is released first. If any of the three GDI objects cannot be made, everything
// is released and FALSE returned. On success the picture is selected and filled with the whole
// skin.
BOOL CSkinCanvas::Create(HWND window, UINT skinId) {
    Release();
    const CSkinBitmap* skin = GetBitmapSkin(skinId);
    if (!skin) return FALSE;
    skin_ = skin->bitmap;
    const SIZE size = skin->size;
    HDC windowDc = ::GetDC(window);
    canvas_ = ::CreateCompatibleDC(windowDc);
    scratch_ = ::CreateCompatibleDC(windowDc);
    picture_ = ::CreateCompatibleBitmap(windowDc, size.cx, size.cy);
    ::ReleaseDC(window, windowDc);
    if (!canvas_ || !scratch_ || !picture_) {
        Release();
        return FALSE;
    }
    skinSize_ = size;
    canvasOriginalBitmap_ = ::SelectObject(canvas_, picture_);
    RestoreSkinRect(RECT{0, 0, size.cx, size.cy});
    return TRUE;
}

// The copy is clipped to the part of the bitmap from sourceX and sourceY onward. For example,
// drawing a 100 by 40 bitmap with width 80 from sourceX 30 copies 70 columns. A clip of zero or
// less copies nothing but still returns TRUE. The bitmap is deleted only after CSelected has taken
// it out of the scratch context.
BOOL CSkinCanvas::DrawBitmap(UINT id, int x, int y, int width, int height, int sourceX, int sourceY) {
    if (!canvas_) return FALSE;
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(id, &size);
    if (!bitmap) return FALSE;
    ++g_liveBitmaps;
    {
        CSelected selected(scratch_, bitmap);
        const int w = std::min(width, static_cast<int>(size.cx) - sourceX);
        const int h = std::min(height, static_cast<int>(size.cy) - sourceY);
        if (w > 0 && h > 0) ::BitBlt(canvas_, x, y, w, h, scratch_, sourceX, sourceY, SRCCOPY);
    }
    ::DeleteObject(bitmap);
    --g_liveBitmaps;
    return TRUE;
}

// Copies the same rectangle of the skin onto the same place in the canvas, which erases whatever
// had been drawn there.
void CSkinCanvas::RestoreSkinRect(const RECT& rect) {
    if (!canvas_ || !skin_) return;
    CSelected selected(scratch_, skin_);
    ::BitBlt(canvas_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, scratch_, rect.left,
             rect.top, SRCCOPY);
}

// Background mode and colour are set even when font creation fails. The canvas's original font is
// recorded only on the first successful call, so Release can put it back.
void CSkinCanvas::SetFont(const std::string& face, int points, BOOL underline, COLORREF colour, int weight) {
    if (!canvas_) return;
    ::SetBkMode(canvas_, TRANSPARENT);
    ::SetTextColor(canvas_, colour);
    const int height = FontHeightOfPoints(points);
    HFONT font = ::CreateFontA(height, 0, 0, 0, weight, FALSE, underline, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face.c_str());
    if (!font) return;
    ++g_fontsCreated;
    // The new font goes in first, so the old one is no longer selected when
    // it is deleted.
    HGDIOBJ previous = ::SelectObject(canvas_, font);
    if (!canvasOriginalFont_) canvasOriginalFont_ = previous;
    if (font_) ::DeleteObject(font_);
    font_ = font;
}

void CSkinCanvas::DrawText(const std::string& text, int x, int y) {
    if (canvas_) ::TextOutA(canvas_, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Copies the whole skin-sized canvas to the context's origin.
void CSkinCanvas::Paint(HDC dc) const {
    if (canvas_) ::BitBlt(dc, 0, 0, skinSize_.cx, skinSize_.cy, canvas_, 0, 0, SRCCOPY);
}
