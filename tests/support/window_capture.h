// What a window shows on the screen, read back for tests that check drawn
// colours: the pixels of its window rectangle and the place of the pixels
// of one kind among them.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace testing_support {

struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // row by row from the top left
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The screen's pixels of the window's rectangle (through the window's own
// device context); empty when the window cannot be read.
WindowPixels CaptureWindow(HWND window);

// Where the pixels of a kind lie, leaving out the band of inset pixels along
// the edges (a frame): their count and the columns of the first and last of
// them (-1 when there are none).
struct PixelSpan {
    int count = 0;
    int firstColumn = -1;
    int lastColumn = -1;
};
PixelSpan SpanOf(const WindowPixels& shot, const std::function<bool(COLORREF)>& isKind, int inset = 0);

// Plainly red: what red text looks like after smoothing over a light fill.
bool IsRed(COLORREF pixel);
// Near black in every channel: dark text.
bool IsDark(COLORREF pixel);

}  // namespace testing_support
