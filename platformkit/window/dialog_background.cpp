/*
 * Holds one dialog background bitmap, which LoadInto replaces and Paint draws.
 */
#include "window/dialog_background.h"

#include "window/memory_dc.h"
#include "window/wnd.h"

CDialogBackground::~CDialogBackground() { Release(); }

void CDialogBackground::Release() {
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    size_ = SIZE{0, 0};
}

BOOL CDialogBackground::LoadInto(HWND window, UINT bitmapId) {
    Release();
    bitmap_ = LoadBitmapResource(bitmapId, &size_);
    // On failure Release has already run, so the object stays empty and the window keeps its size.
    if (!bitmap_) return FALSE;
    ::SetWindowPos(window, nullptr, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CDialogBackground::Paint(HDC dc, const RECT& area) const {
    if (bitmap_) DrawBitmap(dc, bitmap_, area.left, area.top, area.right - area.left, area.bottom - area.top);
}
