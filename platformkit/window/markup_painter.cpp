/*
 * The constructor selects the font (or a larger legible copy) and a transparent background into
 * the DC, takes the line height from its metrics, and lays the mark-up out. The destructor
 * restores both DC settings. Layout breaks each parsed line into visual lines by adding one
 * character at a time (two bytes for a DBCS lead byte) and measuring. Each segment keeps its run's
 * colour and measured width, so Draw only advances x. GetExtent and Draw read the same lines_, so
 * the measured size is the drawn size. The painter must end while its DC is still valid.
 */
#include "window/markup_painter.h"

#include <algorithm>

#include "window/markup_text.h"

namespace {

// Chinese characters stay legible from cells of 12 pixels on; a smaller
// font is drawn at that size in its own face.
constexpr LONG kMinimumCellHeight = 12;

// Null means no copy is needed (height 0 or at least 12) or the font cannot be read, and the
// original is used; the positive height asks for a cell height, so -8 becomes a 12-pixel cell.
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

int TextWidth(HDC dc, const std::string& text) {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

struct CMarkupPainter::Line {
    std::vector<Segment> segments;
    int width = 0;
    bool centered = false;
};

// A single character that is wider than maxWidth gets a line of its own.
std::vector<CMarkupPainter::Line> CMarkupPainter::Layout(HDC dc, const std::string& markup, COLORREF textColor,
                                                         int maxWidth) {
    std::vector<Line> visual;
    for (const MarkupLine& line : ParseMarkup(markup, textColor)) {
        visual.emplace_back();
        visual.back().centered = line.centered;
        for (const MarkupRun& run : line.runs) {
            std::string piece;
            for (size_t i = 0; i < run.text.size();) {
                // A lead byte with a trail byte after it keeps the pair together; one at the very
                // end stands alone.
                size_t length = ::IsDBCSLeadByte(static_cast<BYTE>(run.text[i])) && i + 1 < run.text.size() ? 2 : 1;
                std::string candidate = piece + run.text.substr(i, length);
                // The candidate's width is added to what earlier segments of the line already
                // take; a wrap needs something already on the line, so a lone character wider than
                // maxWidth stays where it is.
                if (visual.back().width + TextWidth(dc, candidate) > maxWidth &&
                    (!piece.empty() || !visual.back().segments.empty())) {
                    if (!piece.empty()) {
                        int width = TextWidth(dc, piece);
                        visual.back().segments.push_back(Segment{piece, run.color, width});
                        visual.back().width += width;
                    }
                    // A wrapped line keeps the centring of the line it came from.
                    bool centered = visual.back().centered;
                    visual.emplace_back();
                    visual.back().centered = centered;
                    // The character that did not fit starts the new line.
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

CMarkupPainter::CMarkupPainter(HDC dc, HFONT font, const std::string& markup, COLORREF textColor, int maxWidth)
    : dc_(dc) {
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    legible_ = LegibleCopy(font);
    previousFont_ = ::SelectObject(dc_, legible_ ? legible_ : font);
    previousBkMode_ = ::SetBkMode(dc_, TRANSPARENT);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc_, &metrics);
    // Every line is as high as the font's cell plus its external leading.
    lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
    lines_ = Layout(dc_, markup, textColor, maxWidth);
}

CMarkupPainter::~CMarkupPainter() {
    ::SetBkMode(dc_, previousBkMode_);
    ::SelectObject(dc_, previousFont_);
    if (legible_) ::DeleteObject(legible_);
}

SIZE CMarkupPainter::GetExtent() const {
    // For example, three lines in a 16-pixel font make the extent 48 high.
    SIZE extent = {0, lineHeight_ * static_cast<LONG>(lines_.size())};
    for (const Line& line : lines_) extent.cx = std::max<LONG>(extent.cx, line.width);
    return extent;
}

void CMarkupPainter::Draw(int left, int top, int width, BOOL centerAll) const {
    int y = top;
    for (const Line& line : lines_) {
        // For example, a 120-pixel line in a 200-pixel band starts 40 to the right of left; a line
        // wider than the band gets a negative offset.
        int x = left + ((centerAll || line.centered) ? (width - line.width) / 2 : 0);
        for (const Segment& segment : line.segments) {
            ::SetTextColor(dc_, segment.color);
            ::TextOutA(dc_, x, y, segment.text.c_str(), static_cast<int>(segment.text.size()));
            x += segment.width;
        }
        y += lineHeight_;
    }
}
