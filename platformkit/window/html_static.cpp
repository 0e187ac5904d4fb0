#include "window/html_static.h"

#include <vector>

#include "window/markup_text.h"

namespace {

// Chinese characters stay legible from cells of 12 pixels on; a smaller
// font given to the control is drawn at that size in its own face.
constexpr LONG kMinimumCellHeight = 12;
// Lines keep this distance from the left and right edges.
constexpr int kSideMargin = 8;

HFONT LegibleCopy(HFONT font) {
    LOGFONTA logical = {};
    if (!font || !::GetObjectA(font, sizeof(logical), &logical)) return nullptr;
    LONG height = logical.lfHeight < 0 ? -logical.lfHeight : logical.lfHeight;
    if (height == 0 || height >= kMinimumCellHeight) return nullptr;
    logical.lfHeight = kMinimumCellHeight;
    logical.lfWidth = 0;
    return ::CreateFontIndirectA(&logical);
}

struct Segment {
    std::string text;
    COLORREF color;
    int width;
};

struct VisualLine {
    std::vector<Segment> segments;
    int width = 0;
    bool centered = false;
};

int TextWidth(HDC dc, const std::string& text) {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Lays the mark-up lines out into lines no wider than maxWidth (a single
// character that is wider still gets a line of its own).
std::vector<VisualLine> Layout(HDC dc, const std::vector<MarkupLine>& lines, int maxWidth) {
    std::vector<VisualLine> visual;
    for (const MarkupLine& line : lines) {
        visual.emplace_back();
        visual.back().centered = line.centered;
        for (const MarkupRun& run : line.runs) {
            std::string piece;
            for (size_t i = 0; i < run.text.size();) {
                size_t length = ::IsDBCSLeadByte(static_cast<BYTE>(run.text[i])) && i + 1 < run.text.size() ? 2 : 1;
                std::string candidate = piece + run.text.substr(i, length);
                if (visual.back().width + TextWidth(dc, candidate) > maxWidth &&
                    (!piece.empty() || !visual.back().segments.empty())) {
                    if (!piece.empty()) {
                        int width = TextWidth(dc, piece);
                        visual.back().segments.push_back(Segment{piece, run.color, width});
                        visual.back().width += width;
                    }
                    bool centered = visual.back().centered;
                    visual.emplace_back();
                    visual.back().centered = centered;
                    piece = run.text.substr(i, length);
                } else {
                    piece = candidate;
                }
                i += length;
            }
            if (!piece.empty()) {
                int width = TextWidth(dc, piece);
                visual.back().segments.push_back(Segment{piece, run.color, width});
                visual.back().width += width;
            }
        }
    }
    return visual;
}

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

    HFONT font = GetFont();
    HFONT legible = LegibleCopy(font);
    HGDIOBJ previousFont =
        ::SelectObject(memory, legible ? legible : font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(memory, TRANSPARENT);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(memory, &metrics);
    int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;

    int textWidth = width > 4 * kSideMargin ? width - 2 * kSideMargin : width;
    int left = (width - textWidth) / 2;
    std::vector<VisualLine> lines = Layout(memory, ParseMarkup(GetWindowText(), textColor_), textWidth);
    int total = lineHeight * static_cast<int>(lines.size());
    int y = centerVertically_ ? (height - total) / 2 : 0;
    for (const VisualLine& line : lines) {
        int x = left + ((centerHorizontally_ || line.centered) ? (textWidth - line.width) / 2 : 0);
        for (const Segment& segment : line.segments) {
            ::SetTextColor(memory, segment.color);
            ::TextOutA(memory, x, y, segment.text.c_str(), static_cast<int>(segment.text.size()));
            x += segment.width;
        }
        y += lineHeight;
    }

    ::SelectObject(memory, previousFont);
    if (legible) ::DeleteObject(legible);
}
