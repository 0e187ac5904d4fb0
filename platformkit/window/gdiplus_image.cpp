/*
 * Starts and stops GDI+ and turns resource bytes, memory and files into GDI+ bitmaps. Resource
 * loads go through ResourceBytes and then LoadImageBytes, which copies the bytes into a
 * stream-backed global block. Every loader passes its bitmap through Checked.
 */
#include "window/gdiplus_image.h"

#include <cstring>
#include <vector>

#include "window/png_pixels.h"
#include "window/wnd.h"

namespace {

std::unique_ptr<Gdiplus::Bitmap> Checked(Gdiplus::Bitmap* bitmap) {
    std::unique_ptr<Gdiplus::Bitmap> owned(bitmap);
    // GDI+ factories can return an object in an error state; freeing it here means callers only
    // need to test for null.
    if (!owned || owned->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return owned;
}

}  // namespace

CGdiplusSession::CGdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // A zero token marks a failed start, so the destructor shuts down only a session that began.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

CGdiplusSession::~CGdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageBytes(const void* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    // The stream takes the movable block and frees it with itself; GDI+
    // keeps its own reference to the stream as long as the image lives.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* target = ::GlobalLock(block);
    if (!target) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // Passing TRUE hands the block to the stream, which frees it on its last release; until that
    // call succeeds, the block is still ours to free.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return nullptr;
    }
    auto image = Checked(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    return image;
}

const unsigned char* ResourceBytes(UINT id, const char* type, DWORD* size) {
    HINSTANCE module = ResourceModule();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    *size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    // A missing resource leaves *size untouched, and the callers' zero then makes LoadImageBytes
    // return null.
    return static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageResource(UINT id, const char* type) {
    DWORD size = 0;
    const unsigned char* bytes = ResourceBytes(id, type, &size);
    return LoadImageBytes(bytes, size);
}

bool ReadPngResourceSize(UINT id, SIZE* size) {
    DWORD length = 0;
    const unsigned char* bytes = ResourceBytes(id, "PNG", &length);
    return ReadPngDeclaredSize(bytes, length, size);
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const std::string& path) {
    if (path.empty()) return nullptr;
    // With -1 as the length, the count includes the terminating null, so the buffer holds a
    // terminated wide path.
    int length = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return nullptr;
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    return Checked(Gdiplus::Bitmap::FromFile(wide.data()));
}

void DrawImageBlended(HDC dc, Gdiplus::Image* image, int x, int y, int width, int height) {
    if (!image) return;
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, x, y, width, height);
}
