// The skins' own PNG reader: the pixels GDI+ gives for the images it takes,
// and a refusal, never a read outside the bytes, for every damaged one.
#include "window/png_pixels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/gdiplus_image.h"

namespace {

using Bytes = std::vector<BYTE>;

// Appends value as four bytes, most significant first, the byte order PNG uses for chunk lengths,
// sizes and check sums; 0x0000001D becomes 00 00 00 1D.
void Put32(Bytes* out, DWORD value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<BYTE>(value >> shift));
}

// Writes one chunk: the length of the data alone, then the type and the data, then the CRC-32 of
// type plus data but not of the length. A chunk with 13 data bytes therefore takes 25 bytes in
// all.
void PutChunk(Bytes* out, const char* type, const Bytes& data) {
    Put32(out, static_cast<DWORD>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out->insert(out->end(), typed.begin(), typed.end());
    // crc32(0, Z_NULL, 0) yields zlib's starting value; the sum then runs over the 4 type bytes
    // and the data.
    Put32(out, crc32(crc32(0L, Z_NULL, 0), typed.data(), static_cast<uInt>(typed.size())));
}

// The Paeth predictor of the PNG standard picks whichever of left, up and upLeft lies nearest to
// left + up - upLeft, preferring left and then up on ties. With left 10, up 20 and upLeft 15, p is
// 15 and the distances are 5, 5 and 0, so upLeft wins.
BYTE PaethOf(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int a = std::abs(p - left), b = std::abs(p - up), c = std::abs(p - upLeft);
    if (a <= b && a <= c) return static_cast<BYTE>(left);
    return static_cast<BYTE>(b <= c ? up : upLeft);
}

// A test picture: colours and alphas that change along both directions, so
// that every filter has something to predict.
struct Picture {
    // channels is 3 for RGB or 4 for RGBA; width and height count pixels.
    UINT width = 0, height = 0, channels = 4;
    Bytes samples;  // RGB(A) rows, unfiltered

    // Fills samples row by row, channels bytes per pixel, and each value wraps at 256 through the
    // cast. Column 0 has alpha 0 and column 1 has alpha 255, so fully transparent and fully opaque
    // pixels are both compared. At x 2, y 0 the pixel is (74, 7, 58, 142).
    static Picture Made(UINT width, UINT height, UINT channels) {
        Picture picture{width, height, channels, {}};
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                picture.samples.push_back(static_cast<BYTE>(x * 37 + y * 11));
                picture.samples.push_back(static_cast<BYTE>(y * 53 + 7));
                picture.samples.push_back(static_cast<BYTE>((x ^ y) * 29));
                if (channels == 4) picture.samples.push_back(static_cast<BYTE>(x == 0 ? 0 : x == 1 ? 255 : x * 71 + y));
            }
        }
        return picture;
    }
};

// Rows filtered with filter (row % 5) when filter is 5, else with filter.
Bytes Filtered(const Picture& picture, int filter) {
    // The bytes in one unfiltered row, without its filter byte; bpp is the distance back to the
    // same channel of the pixel on the left.
    const size_t line = static_cast<size_t>(picture.width) * picture.channels;
    const size_t bpp = picture.channels;
    Bytes out;
    for (UINT y = 0; y < picture.height; ++y) {
        // With filter 5, rows 0 to 4 take None, Sub, Up, Average and Paeth, then the cycle
        // repeats. Row 0 has no row above, so up and upLeft read as 0 there.
        const int kind = filter == 5 ? static_cast<int>(y % 5) : filter;
        const BYTE* row = picture.samples.data() + y * line;
        const BYTE* above = y ? row - line : nullptr;
        // Each row starts with its filter-type byte.
        out.push_back(static_cast<BYTE>(kind));
        for (size_t i = 0; i < line; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = above ? above[i] : 0;
            const int upLeft = above && i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            if (kind == 1) predicted = left;
            if (kind == 2) predicted = up;
            // Average rounds down through integer division; left 3 and up 4 predict 3.
            if (kind == 3) predicted = (left + up) / 2;
            if (kind == 4) predicted = PaethOf(left, up, upLeft);
            // The cast stores the difference modulo 256, so a decoder adds the prediction back
            // with the same wraparound.
            out.push_back(static_cast<BYTE>(row[i] - predicted));
        }
    }
    return out;
}

Bytes Deflated(const Bytes& raw) {
    // compressBound gives room for the worst case. compress2 at level 9 writes a zlib stream
    // (header, deflate data, Adler-32) and shrinks length to the bytes it used, so the resize
    // drops the unused tail.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(length);
    EXPECT_EQ(Z_OK, compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9));
    out.resize(length);
    return out;
}

// The shape of a test PNG for Encoded. The defaults give an 8-bit, colour type 6, non-interlaced
// image in one IDAT chunk, its rows filtered in the five-way cycle.
struct Layout {
    BYTE depth = 8, colourType = 6, interlace = 0;
    int filter = 5;
    size_t dataPieces = 1;      // IDAT chunks the stream is split into
    bool emptyDataChunk = false;
    const char* extraChunk = nullptr;  // before the image data
    int rowsMore = 0;           // rows more or fewer in the stream than the header says
};

// Builds a whole PNG: the signature, IHDR, an optional 3-byte extra chunk, the image data and
// IEND. Depth and colour type in the header come from layout alone, so the header can describe a
// stream the picture does not match, as the refusal test needs.
Bytes Encoded(const Picture& picture, const Layout& layout) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(&header, picture.width);
    Put32(&header, picture.height);
    // After depth and colour type come compression method 0 and filter method 0, then interlace.
    header.insert(header.end(), {layout.depth, layout.colourType, 0, 0, layout.interlace});
    PutChunk(&png, "IHDR", header);
    if (layout.extraChunk) PutChunk(&png, layout.extraChunk, Bytes{1, 2, 3});
    Picture streamed = picture;
    const size_t line = static_cast<size_t>(picture.width) * picture.channels;
    // rowsMore of 1 adds a row of 0x40 samples to the stream, and -1 drops the last row. The
    // header keeps the picture's height either way.
    streamed.height = picture.height + layout.rowsMore;
    streamed.samples.resize(line * streamed.height, 0x40);
    Bytes data = Deflated(Filtered(streamed, layout.filter));
    // An IDAT with no data, placed ahead of the real ones.
    if (layout.emptyDataChunk) PutChunk(&png, "IDAT", {});
    // The chunk size is rounded up, so at most dataPieces chunks hold all the data. For example,
    // 100 bytes in 9 pieces give 12-byte chunks: eight of 12 bytes and a last one of 4.
    const size_t piece = (data.size() + layout.dataPieces - 1) / layout.dataPieces;
    for (size_t at = 0; at < data.size(); at += piece) {
        PutChunk(&png, "IDAT", Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + piece)));
    }
    PutChunk(&png, "IEND", {});
    return png;
}

// What GDI+ makes of the bytes, as premultiplied BGRA rows.
Bytes GdiplusPixels(const Bytes& png, UINT width, UINT height) {
    // If GDI+ cannot load the bytes, the test fails and the result is empty, so the caller's size
    // comparison reports the failure too.
    auto image = LoadImageBytes(png.data(), png.size());
    EXPECT_TRUE(image);
    if (!image) return {};
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data = {};
    // PixelFormat32bppPARGB hands out premultiplied pixels, stored in memory as B, G, R, A.
    EXPECT_EQ(Gdiplus::Ok, image->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data));
    Bytes out;
    for (UINT y = 0; y < height; ++y) {
        // Stride may exceed width * 4, so each row is copied on its own and any padding is
        // skipped.
        const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        out.insert(out.end(), row, row + width * 4);
    }
    image->UnlockBits(&data);
    return out;
}

// Runs the reader the way its callers do: Open checks the bytes, then DecodeInto fills a buffer of
// width * height * 4 bytes. When pixels is given it receives that buffer even if decoding fails; a
// failed Open leaves it untouched.
bool Decodes(const Bytes& png, Bytes* pixels = nullptr) {
    CPngPixels reader;
    if (!reader.Open(png.data(), png.size())) return false;
    Bytes out(static_cast<size_t>(reader.Width()) * reader.Height() * 4);
    const bool decoded = reader.DecodeInto(out.data());
    if (pixels) *pixels = out;
    return decoded;
}

class PngPixels : public ::testing::Test {
protected:
    // One GDI+ session serves the whole suite. It is made before the first test and deleted after
    // the last, so GdiplusPixels can load images in every test.
    static void SetUpTestSuite() { gdiplus_ = new CGdiplusSession(); }
    static void TearDownTestSuite() { delete gdiplus_; }
    static CGdiplusSession* gdiplus_;
};
CGdiplusSession* PngPixels::gdiplus_ = nullptr;

TEST_F(PngPixels, GivesWhatGdiplusGivesForEveryImageItTakes) {
    struct Case {
        const char* name;
        UINT width, height, channels;
        Layout layout;
    } cases[] = {
        {"RGBA, every filter in turn", 23, 17, 4, {}},
        {"RGB, every filter in turn", 23, 17, 3, [] { Layout l; l.colourType = 2; return l; }()},
        {"one pixel", 1, 1, 4, {}},
        {"one row, Paeth", 40, 1, 4, [] { Layout l; l.filter = 4; return l; }()},
        {"one column, Average", 1, 40, 4, [] { Layout l; l.filter = 3; return l; }()},
        {"data split in many chunks", 31, 29, 4, [] { Layout l; l.dataPieces = 9; return l; }()},
        {"an empty data chunk first", 8, 8, 4, [] { Layout l; l.emptyDataChunk = true; return l; }()},
        {"an ancillary chunk before the data", 8, 8, 4, [] { Layout l; l.extraChunk = "tEXt"; return l; }()},
        {"the frame skin's size", 928, 600, 4, {}},
    };
    // An ASSERT inside the loop ends the test at the first failing case, and SCOPED_TRACE names
    // that case in the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = Picture::Made(c.width, c.height, c.channels);
        const Bytes png = Encoded(picture, c.layout);
        Bytes ours;
        ASSERT_TRUE(Decodes(png, &ours));
        const Bytes theirs = GdiplusPixels(png, c.width, c.height);
        ASSERT_EQ(theirs.size(), ours.size());
        size_t worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // Only the largest difference in any one channel is kept, and it may be at most 1,
            // which leaves room for rounding of premultiplied values.
            worst = std::max<size_t>(worst, static_cast<size_t>(std::abs(ours[i] - theirs[i])));
        }
        EXPECT_LE(worst, 1u) << "the largest difference from GDI+ in one channel";
    }
}

TEST_F(PngPixels, RefusesWhatItDoesNotTakeSoThatGdiplusCan) {
    // Every case keeps the 8-bit RGBA stream of this 6 by 5 picture and changes only the header or
    // an extra chunk, so Open is expected to refuse from those alone.
    const Picture picture = Picture::Made(6, 5, 4);
    struct Case {
        const char* name;
        Layout layout;
    } cases[] = {
        {"16 bits a sample", [] { Layout l; l.depth = 16; return l; }()},
        {"a palette", [] { Layout l; l.colourType = 3; return l; }()},
        {"grey with alpha", [] { Layout l; l.colourType = 4; return l; }()},
        {"interlaced", [] { Layout l; l.interlace = 1; return l; }()},
        {"an unknown critical chunk", [] { Layout l; l.extraChunk = "ABCD"; return l; }()},
    };
    // ABCD counts as critical because its first letter is upper case, unlike the ancillary tEXt
    // that the first test accepts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = Encoded(picture, c.layout);
        CPngPixels reader;
        EXPECT_FALSE(reader.Open(png.data(), png.size()));
    }
}

TEST_F(PngPixels, RefusesDamagedImagesWithoutReadingPastThem) {
    const Picture picture = Picture::Made(12, 9, 4);
    // The default layout has a single IDAT, so its length field starts at byte 33. The undamaged
    // copy must decode, or the damaged cases would prove nothing.
    const Bytes sound = Encoded(picture, {});
    ASSERT_TRUE(Decodes(sound));

    // Every copy cut short before the image data is whole: each lives in a
    // buffer of its own length, so a read past the end is a read past the
    // allocation. (Without its closing IEND chunk an image is still whole.)
    const size_t closing = 12;
    // closing is the 12-byte IEND chunk: length, type and CRC, with no data. Every length below
    // size - 12, including 0, loses at least one byte of IDAT or of what comes before it.
    for (size_t length = 0; length < sound.size() - closing; ++length) {
        Bytes cut(sound.begin(), sound.begin() + length);
        EXPECT_FALSE(Decodes(cut)) << "cut to " << length << " of " << sound.size() << " bytes";
    }

    struct Case {
        const char* name;
        Bytes png;
    };
    std::vector<Case> cases;
    {
        Bytes flipped = sound;
        // Counting back from the end, IEND takes 12 bytes and IDAT's CRC 4 more, so size - 20 is
        // the first of the zlib stream's four Adler-32 bytes. The chunk CRC is left stale as well.
        flipped[sound.size() - 20] ^= 0x01;  // inside the image data: its check sum no longer matches
        cases.push_back({"a flipped bit in the image data", flipped});
    }
    {
        Layout more;
        more.rowsMore = 1;
        cases.push_back({"a row more than the header says", Encoded(picture, more)});
        Layout fewer;
        fewer.rowsMore = -1;
        cases.push_back({"a row fewer than the header says", Encoded(picture, fewer)});
    }
    {
        Bytes wide = sound;
        // Bytes 16 to 19 hold the width, after 8 signature bytes, 4 length bytes and 4 type bytes.
        // A top byte of 0x7F turns width 12 into 0x7F00000C, which is 2130706444.
        wide[16] = 0x7F;  // width far past the largest side, check sum mended
        // The sum covers IHDR's type and its 13 data bytes, the 17 bytes starting at offset 12. It
        // is written big-endian at 29, right after them.
        Bytes typed(wide.begin() + 12, wide.begin() + 12 + 17);
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), typed.data(), 17);
        for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<BYTE>(sum >> (24 - 8 * i));
        cases.push_back({"a width of two thousand million", wide});
    }
    {
        // A filter byte no PNG has: the stream of a picture whose first row
        // says filter 5.
        Picture bad = picture;
        // Filter 0 writes the row bytes unchanged; the first row's filter byte is then overwritten
        // with 5.
        Bytes raw = Filtered(bad, 0);
        raw[0] = 5;
        // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, kept with its
        // valid CRC.
        Bytes png(sound.begin(), sound.begin() + 33);  // signature and header
        PutChunk(&png, "IDAT", Deflated(raw));
        PutChunk(&png, "IEND", {});
        cases.push_back({"filter byte 5", png});
    }
    {
        Bytes length = sound;
        // Offset 33 is the top byte of the IDAT length, so the chunk claims at least 0x7F000000
        // bytes.
        length[33] = 0x7F;  // the data chunk claims far more bytes than follow
        cases.push_back({"a chunk longer than the file", length});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decodes(c.png));
    }
}

}  // namespace
