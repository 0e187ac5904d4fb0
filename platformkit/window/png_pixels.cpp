#include "window/png_pixels.h"

#include <zlib.h>

#include <cstring>
#include <cstdlib>
#include <vector>

namespace {

const BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

DWORD BigEndian32(const BYTE* bytes) {
    return (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) |
           (static_cast<DWORD>(bytes[2]) << 8) | bytes[3];
}

struct Chunk {
    const BYTE* type = nullptr;
    const BYTE* data = nullptr;
    DWORD length = 0;
    size_t next = 0;  // offset of the chunk after this one

    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The chunk at offset, whole and with a matching check sum.
bool ReadChunk(const BYTE* bytes, size_t size, size_t offset, Chunk* chunk) {
    if (offset > size || size - offset < 12) return false;
    const DWORD length = BigEndian32(bytes + offset);
    if (length > 0x7FFFFFFFu || size - offset - 12 < length) return false;
    chunk->type = bytes + offset + 4;
    chunk->data = bytes + offset + 8;
    chunk->length = length;
    chunk->next = offset + 12 + length;
    const uLong sum = crc32(crc32(0L, Z_NULL, 0), chunk->type, 4 + length);
    return sum == BigEndian32(chunk->data + length);
}

BYTE Paeth(BYTE left, BYTE up, BYTE upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the row's filter in place: row[0] is the filter byte, the pixels
// follow; previous is the row above, already unfiltered (zeros for the
// first). False for a filter byte no PNG has.
bool Unfilter(BYTE* row, const BYTE* previous, size_t length, size_t pixelBytes) {
    BYTE* line = row + 1;
    const BYTE* above = previous + 1;
    switch (row[0]) {
    case 0:
        return true;
    case 1:
        for (size_t i = pixelBytes; i < length; ++i) line[i] = static_cast<BYTE>(line[i] + line[i - pixelBytes]);
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i) line[i] = static_cast<BYTE>(line[i] + above[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i) {
            const int left = i >= pixelBytes ? line[i - pixelBytes] : 0;
            line[i] = static_cast<BYTE>(line[i] + ((left + above[i]) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i) {
            const BYTE left = i >= pixelBytes ? line[i - pixelBytes] : 0;
            const BYTE upLeft = i >= pixelBytes ? above[i - pixelBytes] : 0;
            line[i] = static_cast<BYTE>(line[i] + Paeth(left, above[i], upLeft));
        }
        return true;
    default:
        return false;
    }
}

BYTE Premultiplied(BYTE colour, BYTE alpha) { return static_cast<BYTE>((colour * alpha + 127) / 255); }

// One unfiltered row of RGB or RGBA as premultiplied BGRA.
void ConvertRow(const BYTE* line, UINT width, UINT channels, BYTE* out) {
    for (UINT x = 0; x < width; ++x, line += channels, out += 4) {
        const BYTE alpha = channels == 4 ? line[3] : 255;
        out[0] = Premultiplied(line[2], alpha);
        out[1] = Premultiplied(line[1], alpha);
        out[2] = Premultiplied(line[0], alpha);
        out[3] = alpha;
    }
}

// Ends the inflate stream however the decoding leaves.
struct InflateStream {
    z_stream stream = {};
    bool started = false;
    ~InflateStream() {
        if (started) inflateEnd(&stream);
    }
};

}  // namespace

bool ReadPngDeclaredSize(const BYTE* bytes, size_t size, SIZE* pixels) {
    // The signature, then the IHDR chunk: length, type, width, height.
    if (!bytes || size < 24 || std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        return false;
    }
    const LONG width = static_cast<LONG>(BigEndian32(bytes + 16));
    const LONG height = static_cast<LONG>(BigEndian32(bytes + 20));
    if (width <= 0 || height <= 0) return false;
    pixels->cx = width;
    pixels->cy = height;
    return true;
}

bool CPngPixels::Open(const BYTE* bytes, size_t size) {
    bytes_ = nullptr;
    width_ = height_ = channels_ = 0;
    SIZE declared;
    if (!ReadPngDeclaredSize(bytes, size, &declared)) return false;
    Chunk header;
    if (!ReadChunk(bytes, size, sizeof kSignature, &header) || !header.Is("IHDR") || header.length != 13) return false;
    const DWORD width = BigEndian32(header.data);
    const DWORD height = BigEndian32(header.data + 4);
    const BYTE depth = header.data[8], colourType = header.data[9];
    const BYTE compression = header.data[10], filter = header.data[11], interlace = header.data[12];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    if (depth != 8 || (colourType != 2 && colourType != 6) || compression != 0 || filter != 0 || interlace != 0) {
        return false;
    }
    // Up to the image data: ancillary chunks (a lower-case first letter)
    // and a suggested palette may come first; any other critical chunk is
    // one this reader does not know.
    size_t offset = header.next;
    Chunk chunk;
    for (;;) {
        if (!ReadChunk(bytes, size, offset, &chunk)) return false;
        if (chunk.Is("IDAT")) break;
        const bool ancillary = (chunk.type[0] & 0x20) != 0;
        if (!ancillary && !chunk.Is("PLTE")) return false;
        offset = chunk.next;
    }
    bytes_ = bytes;
    size_ = size;
    firstData_ = offset;
    width_ = width;
    height_ = height;
    channels_ = colourType == 6 ? 4 : 3;
    return true;
}

bool CPngPixels::DecodeInto(BYTE* pixels) const {
    if (!bytes_ || !pixels) return false;
    const size_t lineBytes = static_cast<size_t>(width_) * channels_;
    const size_t rowBytes = lineBytes + 1;  // with the filter byte
    std::vector<BYTE> previous(rowBytes, 0);
    std::vector<BYTE> current(rowBytes, 0);

    InflateStream inflater;
    if (inflateInit(&inflater.stream) != Z_OK) return false;
    inflater.started = true;
    z_stream& stream = inflater.stream;

    size_t nextChunk = firstData_;
    bool moreData = true;  // the run of IDAT chunks goes on
    UINT row = 0;
    size_t filled = 0;
    BYTE surplus = 0;
    for (;;) {
        if (stream.avail_in == 0 && moreData) {
            Chunk chunk;
            if (!ReadChunk(bytes_, size_, nextChunk, &chunk)) return false;
            if (!chunk.Is("IDAT")) {
                moreData = false;
            } else {
                stream.next_in = const_cast<BYTE*>(chunk.data);
                stream.avail_in = chunk.length;
                nextChunk = chunk.next;
                continue;
            }
        }
        // Past the last row the output is one spare byte: any data there is
        // more than the image holds.
        if (row < height_) {
            stream.next_out = current.data() + filled;
            stream.avail_out = static_cast<uInt>(rowBytes - filled);
        } else {
            stream.next_out = &surplus;
            stream.avail_out = 1;
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (row >= height_) {
            if (stream.avail_out == 0) return false;
        } else {
            filled = rowBytes - stream.avail_out;
            if (filled == rowBytes) {
                if (!Unfilter(current.data(), previous.data(), lineBytes, channels_)) return false;
                ConvertRow(current.data() + 1, width_, channels_, pixels + static_cast<size_t>(row) * width_ * 4);
                current.swap(previous);
                ++row;
                filled = 0;
            }
        }
        if (result == Z_STREAM_END) return row == height_;
        if (result == Z_BUF_ERROR) {
            if (stream.avail_in == 0 && !moreData) return false;  // the data ends short
            continue;
        }
        if (result != Z_OK) return false;
    }
}
