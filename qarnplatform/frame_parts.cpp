/*
 * Makes the child windows of a frame's top band and paints the frame's four edge strips. Each
 * strip is stretched from the matching slice of the skin bitmap, drawn top, left, right, bottom.
 * Later strips overwrite the corners that earlier ones cover.
 */
#include "frame_parts.h"

#include "page_resource.h"
#include "skin_button.h"

std::unique_ptr<CButtonST> CreateBandButton(HWND frame, const char* text, UINT id, UINT hoverBitmap,
                                            UINT normalBitmap) {
    // The window starts at zero size, and its id goes in as the HMENU of a child control.
    HWND window = ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, frame,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ResourceModule(), nullptr);
    if (!window) return nullptr;
    std::unique_ptr<CButtonST> button(new CButtonST());
    // If subclassing fails, the raw window is destroyed so no unowned child is left behind.
    if (!button->SubclassWindow(window)) {
        ::DestroyWindow(window);
        return nullptr;
    }
    SetUpSkinButton(button.get(), hoverBitmap, normalBitmap);
    return button;
}

std::unique_ptr<CLabel> CreateBandTitle(HWND frame, const std::string& text, UINT id) {
    std::unique_ptr<CLabel> label(new CLabel());
    RECT empty = {0, 0, 0, 0};
    // The label is made with an empty rectangle, so it shows nothing until it is moved.
    if (!label->Create(text, WS_CHILD | WS_VISIBLE, empty, frame, id)) return nullptr;
    label->SetTextColor(RGB(255, 255, 255)).SetTransparent(TRUE);
    return label;
}

void PaintFrameEdges(HDC dc, int width, int height, const FrameEdges& edges) {
    SIZE skin = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(IDB_BORDER_FRAME_SKIN, &skin);
    // Without the skin bitmap, nothing is painted.
    if (!bitmap) return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ previousBitmap = ::SelectObject(source, bitmap);
    int previousMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, 0, 0, width, edges.top, source, 0, 0, skin.cx, edges.top, SRCCOPY);
    ::StretchBlt(dc, 0, 0, edges.left, height, source, 0, 0, edges.left, skin.cy, SRCCOPY);
    ::StretchBlt(dc, width - edges.right, 0, edges.right, height, source, skin.cx - edges.right, 0, edges.right,
                 skin.cy, SRCCOPY);
    ::StretchBlt(dc, 0, height - edges.bottom, width, edges.bottom, source, 0, skin.cy - edges.bottom, skin.cx,
                 edges.bottom, SRCCOPY);
    ::SetStretchBltMode(dc, previousMode);
    ::SelectObject(source, previousBitmap);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
}
