// The main window's picture: a memory canvas that holds a copy of the skin
// bitmap with everything painted on it, and a scratch context through which
// bitmaps are copied onto it. The skin itself stays untouched, so any part
// of the canvas can be restored from it.
//
// Every bitmap loaded for a paint is freed before the call returns, and a
// font is deselected before it is deleted: painting leaks no GDI object.
#pragma once

#include <windows.h>

#include <string>

class CSkinCanvas {
public:
    CSkinCanvas() = default;
    ~CSkinCanvas();
    CSkinCanvas(const CSkinCanvas&) = delete;
    CSkinCanvas& operator=(const CSkinCanvas&) = delete;

    // Makes both contexts compatible with the window's and puts a copy of
    // the skin bitmap resource on the canvas. FALSE when the skin is
    // missing or a context cannot be made (the canvas then stays empty).
    BOOL Create(HWND window, UINT skinId);
    BOOL IsReady() const { return canvas_ != nullptr; }
    SIZE GetSkinSize() const { return skinSize_; }
    HDC GetDC() const { return canvas_; }

    // Copies width x height pixels of the bitmap resource, from (sourceX,
    // sourceY), to (x, y) of the canvas; no more than the bitmap holds.
    // FALSE when the resource is missing.
    BOOL DrawBitmap(UINT id, int x, int y, int width, int height, int sourceX = 0, int sourceY = 0);
    // The skin's pixels back into that rectangle of the canvas.
    void RestoreSkinRect(const RECT& rect);
    // Transparent text of that colour in a new font of the face, size in
    // points (of the screen's vertical resolution), underline and weight.
    void SetFont(const std::string& face, int points, BOOL underline, COLORREF colour, int weight);
    void DrawText(const std::string& text, int x, int y);
    // Copies the canvas (skin size) to dc at (0, 0).
    void Paint(HDC dc) const;

    // Bitmaps loaded for paints and not freed yet (0 between calls), and
    // fonts made; a check that painting leaks nothing.
    static long LiveLoadedBitmaps();
    static long FontsCreated();

private:
    void Release();

    HDC canvas_ = nullptr;
    HDC scratch_ = nullptr;
    HBITMAP skin_ = nullptr;        // the shared skin (skin_store.h), never painted on
    HBITMAP picture_ = nullptr;     // the canvas's copy of it
    HGDIOBJ canvasOriginalBitmap_ = nullptr;
    HGDIOBJ canvasOriginalFont_ = nullptr;
    HFONT font_ = nullptr;
    SIZE skinSize_ = {0, 0};
};
