// The pixels of a PNG image the way a layered window takes them: top-down
// rows of 32-bit premultiplied BGRA, decoded with zlib alone.
//
// GDI+ under Wine takes a tenth of a second and more for the main window's
// 928 x 600 frame skin, and the window cannot show before it has it. This
// reader takes only what the program's drawn skins are, 8-bit truecolour
// with or without alpha (colour types 6 and 2), not interlaced, and refuses
// every other image so that the caller can hand it to GDI+. A damaged image
// (bad chunk lengths or check sums, short or surplus image data, a bad
// filter byte) is refused too; nothing is read outside the bytes given.
#pragma once

#include <windows.h>

#include <cstddef>

// The pixel size a PNG's header declares, read without decoding anything:
// false for bytes that do not begin as a PNG does (the signature, then an
// IHDR chunk with a width and height above 0).
bool ReadPngDeclaredSize(const BYTE* bytes, size_t size, SIZE* pixels);

class CPngPixels {
public:
    // The largest width or height taken: far above any skin, and small
    // enough that the rows cannot overflow a size.
    static const UINT kMaxSide = 16384;

    // Reads the header and finds the image data. False for bytes that are no
    // PNG, are damaged before the image data, or hold a kind of image this
    // reader does not take. The bytes must outlive the object.
    bool Open(const BYTE* bytes, size_t size);
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }

    // Writes Height() rows of Width() * 4 bytes, premultiplied BGRA, to
    // pixels. False when the image data is damaged; pixels may then hold a
    // part of the image and must not be shown.
    bool DecodeInto(BYTE* pixels) const;

private:
    const BYTE* bytes_ = nullptr;
    size_t size_ = 0;
    size_t firstData_ = 0;  // offset of the first IDAT chunk
    UINT width_ = 0;
    UINT height_ = 0;
    UINT channels_ = 0;  // 3 or 4
};
