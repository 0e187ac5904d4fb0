// GDI+ for PNG images with alpha: the session the program keeps while it
// runs, and loading images from "PNG" resources and files.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

// Starts GDI+ for its lifetime.
class CGdiplusSession {
public:
    CGdiplusSession();
    ~CGdiplusSession();
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    bool IsStarted() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

// The bytes of a resource of the given type, which live as long as the
// module; null when it is missing.
const unsigned char* ResourceBytes(UINT id, const char* type, DWORD* size);
// The image held in the bytes (copied, so the image owns its data), or null
// when they are no image.
std::unique_ptr<Gdiplus::Bitmap> LoadImageBytes(const void* bytes, size_t size);
// The image of a resource of the given type, or null when it is missing or
// not an image. The resource bytes are copied, so the image owns its data.
std::unique_ptr<Gdiplus::Bitmap> LoadImageResource(UINT id, const char* type = "PNG");
// The pixel size a "PNG" resource declares in its header, without decoding
// it; false when the resource is missing or does not begin as a PNG does.
bool ReadPngResourceSize(UINT id, SIZE* size);
// The image of a file (ANSI path), or null.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const std::string& path);

// Draws the image over what dc holds (alpha blended) into the rectangle.
void DrawImageBlended(HDC dc, Gdiplus::Image* image, int x, int y, int width, int height);
