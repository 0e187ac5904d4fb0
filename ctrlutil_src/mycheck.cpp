/*
 * An owner-drawn check box that keeps its own checked state and draws one of four bitmap
 * resources. The bitmap is chosen by that state and by whether the mouse is over the box. A
 * reflected BN_CLICKED toggles the state and BM_GETCHECK answers from it. When transparent,
 * drawing copies a cached snapshot of the parent's background under the bitmap and caption.
 */
#include "mycheck.h"

#include <string>

void CMYCheck::PreSubclassWindow() { MakeOwnerDrawn(); }

// Each id is a bitmap resource, loaded again on every draw.
void CMYCheck::SetBitmaps(UINT hoverChecked, UINT hoverUnchecked, UINT normalUnchecked, UINT normalChecked) {
    hoverChecked_ = hoverChecked;
    hoverUnchecked_ = hoverUnchecked;
    normalUnchecked_ = normalUnchecked;
    normalChecked_ = normalChecked;
}

void CMYCheck::SetCheck(int state) {
    // Other values are ignored, and the box is not redrawn here.
    if (state == 0 || state == 1) checked_ = state;
}

UINT CMYCheck::GetShownBitmap() const {
    if (hover_.IsHover()) return checked_ ? hoverChecked_ : hoverUnchecked_;
    return checked_ ? normalChecked_ : normalUnchecked_;
}

// Drops the cached snapshot so the next draw takes a fresh copy of the parent's background.
void CMYCheck::RefreshBackground() {
    transparent_ = TRUE;
    background_.Release();
    if (m_hWnd) Invalidate();
}

LRESULT CMYCheck::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Any hover change forces a redraw so the matching bitmap shows.
    if (hover_.OnMessage(m_hWnd, message)) Invalidate();
    switch (message) {
    case BM_GETCHECK:
        // Answered from checked_ and not passed on to the button.
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case WM_DESTROY: {
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        // The cached background is released after the base class has handled WM_DESTROY.
        background_.Release();
        return result;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CMYCheck::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            // Only BN_CLICKED flips the state; other button notices leave it unchanged.
            checked_ = !checked_;
            Invalidate();
        }
        return FALSE;  // the parent gets its click as well
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return TRUE;
    default:
        return FALSE;
    }
}

void CMYCheck::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT client = GetClientRect();
    ::SetBkMode(dc, TRANSPARENT);
    if (transparent_) {
        // The snapshot is taken once at client size and reused until RefreshBackground or
        // WM_DESTROY releases it. If Create fails there is no snapshot and nothing is copied.
        if (!background_.GetSafeHdc() && background_.Create(dc, client.right, client.bottom))
            PaintParentBackground(m_hWnd, background_.GetSafeHdc());
        if (background_.GetSafeHdc())
            ::BitBlt(dc, 0, 0, client.right, client.bottom, background_.GetSafeHdc(), 0, 0, SRCCOPY);
    }

    HBITMAP bitmap = LoadBitmapResource(GetShownBitmap());
    // The bitmap is drawn at the top-left corner as a kBoxSize square and deleted right after.
    DrawBitmap(dc, bitmap, 0, 0, kBoxSize, kBoxSize);
    if (bitmap) ::DeleteObject(bitmap);

    std::string caption = GetWindowText();
    if (!caption.empty()) {
        RECT text = client;
        // The caption starts textOffset_.x from the left edge, moves down by textOffset_.y, and is
        // centered vertically in the rest of the client.
        text.left = textOffset_.x;
        text.top += textOffset_.y;
        HGDIOBJ previousFont = ::SelectObject(dc, GetFont());
        ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_VCENTER);
        ::SelectObject(dc, previousFont);
    }
}
