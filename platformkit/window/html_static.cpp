/*
 * Paints a static control's text as markup through CMarkupPainter, double-buffered, and repaints
 * it when its text, alignment or transparency changes.
 */
#include "window/html_static.h"

#include "window/markup_painter.h"

namespace {

// Lines keep this distance from the left and right edges.
constexpr int kSideMargin = 8;

}  // namespace

void CPPHtmlStatic::SetAlignment(BOOL centerHorizontally, BOOL centerVertically) {
    centerHorizontally_ = centerHorizontally;
    centerVertically_ = centerVertically;
    if (m_hWnd) Invalidate();
}

void CPPHtmlStatic::SetTransparent(BOOL transparent) {
    transparent_ = transparent;
    if (m_hWnd) Invalidate();
}

LRESULT CPPHtmlStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage | kDoubleBuffered, &painted))
        return painted;
    switch (message) {
    case WM_SETTEXT: {
        // The default handler stores the text first, so invalidating after it lets the next paint
        // read the new text.
        LRESULT result = Default();
        Invalidate();
        return result;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CPPHtmlStatic::DoPaint(HDC memory) {
    RECT client = GetClientRect();
    int width = client.right, height = client.bottom;
    PaintControlBackground(m_hWnd, memory, client, transparent_);

    // Margins apply only when the control is wider than four margins: 200 pixels gives 184 of text
    // starting at 8, while 30 pixels keeps all 30 starting at 0.
    int textWidth = width > 4 * kSideMargin ? width - 2 * kSideMargin : width;
    int left = (width - textWidth) / 2;
    CMarkupPainter painter(memory, GetFont(), GetWindowText(), textColor_, textWidth);
    // Centring uses the measured text height; text taller than the control gives a negative y and
    // is cut at both ends.
    int y = centerVertically_ ? (height - painter.GetExtent().cy) / 2 : 0;
    painter.Draw(left, y, textWidth, centerHorizontally_);
}
