// What the skinned page frames share: the image buttons and the title label
// of their top band, and the painting of their four edge strips from the
// frame skin (bitmap 279).
#pragma once

#include <memory>
#include <string>

#include "window/button_st.h"
#include "window/label.h"

struct FrameEdges {
    int top, left, right, bottom;
};

// A band button: a child of the frame with the text and id, showing the
// hover bitmap while the pointer is over it and the normal one otherwise
// (light grey transparent), sized to its bitmap, without border, drawn over
// the frame. Null when the window cannot be made.
std::unique_ptr<CButtonST> CreateBandButton(HWND frame, const char* text, UINT id, UINT hoverBitmap,
                                            UINT normalBitmap);

// The band's title: white text on a transparent background. Null when the
// window cannot be made.
std::unique_ptr<CLabel> CreateBandTitle(HWND frame, const std::string& text, UINT id);

// The title label's place in the band.
constexpr int kBandTitleLeft = 20, kBandTitleTop = 2, kBandTitleWidth = 200, kBandTitleHeight = 18;

// The top band and the left, right and bottom edges of a client area of
// the given size, each stretched from the same strip of the skin. The
// inside is not painted: the content window covers it.
void PaintFrameEdges(HDC dc, int width, int height, const FrameEdges& edges);
