// Lays out and draws the simple mark-up of markup_text.h in a device
// context: the mark-up static and the mark-up tip draw their text through it.
// Lines wider than the width given wrap between characters (a character that
// is wider still gets a line of its own). Fonts with cells under 12 pixels
// are drawn at 12 in their own face, so that Chinese text stays legible.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CMarkupPainter {
public:
    // Selects the font (none: the default GUI font) and a transparent
    // background into dc for the object's life, and lays the mark-up out in
    // lines no wider than maxWidth. textColor colours what no "font" tag
    // colours.
    CMarkupPainter(HDC dc, HFONT font, const std::string& markup, COLORREF textColor, int maxWidth);
    ~CMarkupPainter();
    CMarkupPainter(const CMarkupPainter&) = delete;
    CMarkupPainter& operator=(const CMarkupPainter&) = delete;

    // The laid-out text: its widest line by the height of all its lines.
    SIZE GetExtent() const;
    // Draws the lines one under the other from top, each in the band from
    // left that is width wide: at its left end, or centred when centerAll
    // is set or the mark-up centres the line.
    void Draw(int left, int top, int width, BOOL centerAll) const;

private:
    struct Line;
    // The mark-up's lines, wrapped to maxWidth in dc's font.
    static std::vector<Line> Layout(HDC dc, const std::string& markup, COLORREF textColor, int maxWidth);

    HDC dc_;
    HFONT legible_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    int previousBkMode_ = 0;
    int lineHeight_ = 0;
    std::vector<Line> lines_;
};
