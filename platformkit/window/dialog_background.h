// The picture a skinned dialog paints under its controls, from a bitmap
// resource; the dialog takes the picture's size.
//
// Promises: one picture at a time, freed with the object or when another is
// loaded. Refuses nothing: without the resource there is no picture, the
// window keeps its size and painting draws nothing.
#pragma once

#include <windows.h>

class CDialogBackground {
public:
    CDialogBackground() = default;
    ~CDialogBackground();
    CDialogBackground(const CDialogBackground&) = delete;
    CDialogBackground& operator=(const CDialogBackground&) = delete;

    // Loads the picture anew (a dialog shown again takes it anew) and sizes
    // the window to it. FALSE when the resource gives no picture.
    BOOL LoadInto(HWND window, UINT bitmapId);
    // The picture from its top-left corner over the area's size.
    void Paint(HDC dc, const RECT& area) const;

    HBITMAP Bitmap() const { return bitmap_; }
    SIZE Size() const { return size_; }

private:
    void Release();

    HBITMAP bitmap_ = nullptr;
    SIZE size_ = {0, 0};
};
