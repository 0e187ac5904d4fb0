/*
 * Draws an image button. SetBitmaps loads a hover bitmap and a normal bitmap, each with its key
 * colour. WindowProc feeds mouse messages to the tooltip and the hover state. The parent's
 * WM_DRAWITEM reaches Draw through OnChildNotify. Draw composes the background, the bitmap or
 * caption, and the border off screen, then copies the result to the button in one step.
 */
#include "window/button_st.h"

#include "window/memory_dc.h"

CButtonST::~CButtonST() {
    Release(&hoverImage_);
    Release(&normalImage_);
}

// Deletes the bitmap and resets the image to empty, so a second Release or a later SetBitmaps
// finds nothing left to free.
void CButtonST::Release(Image* image) {
    if (image->bitmap) ::DeleteObject(image->bitmap);
    *image = Image();
}

// Switching to owner drawing here is what makes the parent send WM_DRAWITEM, which OnChildNotify
// turns into a call to Draw.
void CButtonST::PreSubclassWindow() { MakeOwnerDrawn(); }

BOOL CButtonST::SetBitmaps(UINT hoverId, COLORREF hoverKey, UINT normalId, COLORREF normalKey) {
    Release(&hoverImage_);
    Release(&normalImage_);
    hoverImage_.bitmap = LoadBitmapResource(hoverId, &hoverImage_.size);
    hoverImage_.key = hoverKey;
    normalImage_.bitmap = LoadBitmapResource(normalId, &normalImage_.size);
    normalImage_.key = normalKey;
    if (m_hWnd) Invalidate();
    // Success depends only on the normal bitmap; a missing hover bitmap is allowed, since Draw
    // then falls back to the normal one.
    return normalImage_.bitmap != nullptr;
}

void CButtonST::SizeToContent() {
    if (!m_hWnd || !normalImage_.bitmap) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, normalImage_.size.cx, normalImage_.size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CButtonST::DrawTransparent(BOOL transparent) {
    transparent_ = transparent;
    if (m_hWnd) Invalidate();
}

LRESULT CButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) tooltip_.Relay(m_hWnd, message, wParam, lParam);
    if (hover_.OnMessage(m_hWnd, message)) Invalidate(FALSE);
    // Erasing is skipped because Draw covers the whole client area from its memory canvas, so an
    // erase would only show as flicker.
    if (message == WM_ERASEBKGND) return 1;
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CButtonST::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return FALSE;
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

void CButtonST::Draw(const DRAWITEMSTRUCT& item) {
    RECT client = GetClientRect();
    int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return;
    CMemoryDC canvas(item.hDC, width, height);
    HDC memory = canvas.GetSafeHdc();
    if (!memory) return;

    PaintControlBackground(m_hWnd, memory, client, transparent_);

    const Image& image = (hover_.IsHover() && hoverImage_.bitmap) ? hoverImage_ : normalImage_;
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (image.bitmap) {
        // A pressed button shifts its bitmap one pixel right and down, so it is drawn at (1,1)
        // instead of (0,0).
        int offset = pressed ? 1 : 0;
        DrawBitmapKeyed(memory, image.bitmap, offset, offset, image.size.cx, image.size.cy, image.key);
    } else {
        std::string caption = GetWindowText();
        ::SetBkMode(memory, TRANSPARENT);
        HGDIOBJ previousFont = ::SelectObject(memory, GetFont());
        ::DrawTextA(memory, caption.c_str(), static_cast<int>(caption.size()), &client,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(memory, previousFont);
    }
    if (drawBorder_) ::DrawEdge(memory, &client, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    ::BitBlt(item.hDC, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}
