// Skins decoded once per process and shared by every window that shows
// them: a "PNG" resource as the premultiplied 32-bit pixels a layered window
// takes, and a bitmap resource as LoadBitmapResource makes it.
//
// A skin is decoded on its first request, on the requesting thread, or
// ahead of time by a CSkinPreload worker while start-up goes on. A request
// for a skin that is being decoded waits for it, so each one is decoded once.
//
// The skins belong to the store and live as long as the process: callers
// select a bitmap into a context for a copy, select it out again before
// they return, and never delete it. One thread at a time may have a given
// skin selected; the windows' thread is the one that draws them.
#pragma once

#include <windows.h>

#include <thread>
#include <vector>

struct CSkinBitmap {
    CSkinBitmap(HBITMAP bitmap, SIZE size) : bitmap(bitmap), size(size) {}
    ~CSkinBitmap() { ::DeleteObject(bitmap); }
    CSkinBitmap(const CSkinBitmap&) = delete;
    CSkinBitmap& operator=(const CSkinBitmap&) = delete;

    const HBITMAP bitmap;
    const SIZE size;
};

// The "PNG" resource as a top-down 32-bit DIB section of premultiplied
// pixels; null when the resource is missing or does not decode. GDI+ must
// be running.
const CSkinBitmap* GetPngSkin(UINT id);
// The bitmap resource; null when it is missing.
const CSkinBitmap* GetBitmapSkin(UINT id);

// An image resource that GDI+ decodes on the windows' thread.
struct CImageResource {
    UINT id;
    const char* type;
};

// Decodes skins on a worker thread, the bitmaps first, each in the order
// given. From the constructor on they count as being decoded, so a request
// waits for the worker rather than decoding a second time. Then it decodes
// each warm-up image once and drops it: the first decode of a kind loads and
// starts GDI+'s decoders, which the windows' thread then finds ready. The
// destructor waits for the worker: GDI+ must run until then. Without a
// thread the constructor decodes the skins itself.
class CSkinPreload {
public:
    CSkinPreload(const std::vector<UINT>& bitmapIds, const std::vector<UINT>& pngIds,
                 const std::vector<CImageResource>& warmUpImages = {});
    ~CSkinPreload();
    CSkinPreload(const CSkinPreload&) = delete;
    CSkinPreload& operator=(const CSkinPreload&) = delete;

private:
    std::thread worker_;
};
