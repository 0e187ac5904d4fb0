#include "window/skin_store.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "window/gdiplus_image.h"
#include "window/png_pixels.h"
#include "window/wnd.h"

namespace {

enum class SkinKind { kBitmap, kPng };
using SkinKey = std::pair<SkinKind, UINT>;

// The image's pixels, premultiplied as a layered window expects them, into a
// top-down 32-bit buffer of the same size. The rows are copied as GDI+ hands
// them out; drawing the image would scale and blend every pixel for nothing.
void CopyPremultiplied(Gdiplus::Bitmap* image, SIZE size, BYTE* bits) {
    Gdiplus::Rect all(0, 0, size.cx, size.cy);
    Gdiplus::BitmapData data = {};
    const size_t rowBytes = static_cast<size_t>(size.cx) * 4;
    if (image->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
        const BYTE* source = static_cast<const BYTE*>(data.Scan0);
        for (LONG row = 0; row < size.cy; ++row) {
            std::memcpy(bits + row * rowBytes, source + row * data.Stride, rowBytes);
        }
        image->UnlockBits(&data);
        return;
    }
    Gdiplus::Bitmap target(size.cx, size.cy, static_cast<INT>(rowBytes), PixelFormat32bppPARGB, bits);
    Gdiplus::Graphics graphics(&target);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.DrawImage(image, 0, 0, size.cx, size.cy);
}

// A skin of the size on a new top-down 32-bit DIB section, and its pixels;
// null when GDI cannot make one.
std::unique_ptr<CSkinBitmap> NewSkin(SIZE size, BYTE** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!dib) return nullptr;
    auto skin = std::make_unique<CSkinBitmap>(dib, size);  // owns the section from here on
    if (!pixels) return nullptr;
    *bits = static_cast<BYTE*>(pixels);
    return skin;
}

// The program's own skins are plain 8-bit RGBA, which zlib alone decodes
// many times faster than GDI+ does under Wine; null for any other image,
// which GDI+ then decodes.
std::unique_ptr<CSkinBitmap> DecodePlainPng(const BYTE* bytes, DWORD length) {
    CPngPixels png;
    if (!png.Open(bytes, length)) return nullptr;
    BYTE* bits = nullptr;
    auto skin = NewSkin({static_cast<LONG>(png.Width()), static_cast<LONG>(png.Height())}, &bits);
    if (!skin || !png.DecodeInto(bits)) return nullptr;
    return skin;
}

std::unique_ptr<CSkinBitmap> DecodePng(UINT id) {
    DWORD length = 0;
    const BYTE* bytes = ResourceBytes(id, "PNG", &length);
    if (!bytes) return nullptr;
    if (auto skin = DecodePlainPng(bytes, length)) return skin;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImageBytes(bytes, length);
    if (!image) return nullptr;
    const SIZE size = {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    BYTE* bits = nullptr;
    auto skin = NewSkin(size, &bits);
    if (!skin) return nullptr;
    CopyPremultiplied(image.get(), size, bits);
    return skin;
}

std::unique_ptr<CSkinBitmap> Decode(const SkinKey& key) {
    if (key.first == SkinKind::kPng) return DecodePng(key.second);
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(key.second, &size);
    return bitmap ? std::make_unique<CSkinBitmap>(bitmap, size) : nullptr;
}

// Every skin requested so far. An entry exists from the moment one thread
// has taken on its decoding; it is ready once the result is in.
class CStore {
public:
    // True when the caller is the first to ask and must decode the skin.
    bool Claim(const SkinKey& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.emplace(key, Entry()).second;
    }

    void Fill(const SkinKey& key, std::unique_ptr<CSkinBitmap> skin) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Entry& entry = entries_[key];
            entry.skin = std::move(skin);
            entry.ready = true;
        }
        ready_.notify_all();
    }

    // The claimed skin once it is decoded (null when it could not be).
    const CSkinBitmap* Wait(const SkinKey& key) {
        std::unique_lock<std::mutex> lock(mutex_);
        Entry& entry = entries_[key];
        ready_.wait(lock, [&entry] { return entry.ready; });
        return entry.skin.get();
    }

private:
    struct Entry {
        bool ready = false;
        std::unique_ptr<CSkinBitmap> skin;
    };

    std::mutex mutex_;
    std::condition_variable ready_;
    std::map<SkinKey, Entry> entries_;
};

CStore& Store() {
    static CStore store;
    return store;
}

const CSkinBitmap* GetSkin(const SkinKey& key) {
    if (Store().Claim(key)) Store().Fill(key, Decode(key));
    return Store().Wait(key);
}

}  // namespace

const CSkinBitmap* GetPngSkin(UINT id) { return GetSkin({SkinKind::kPng, id}); }

const CSkinBitmap* GetBitmapSkin(UINT id) { return GetSkin({SkinKind::kBitmap, id}); }

CSkinPreload::CSkinPreload(const std::vector<UINT>& bitmapIds, const std::vector<UINT>& pngIds,
                           const std::vector<CImageResource>& warmUpImages) {
    std::vector<SkinKey> claimed;
    for (UINT id : bitmapIds) {
        if (Store().Claim({SkinKind::kBitmap, id})) claimed.push_back({SkinKind::kBitmap, id});
    }
    for (UINT id : pngIds) {
        if (Store().Claim({SkinKind::kPng, id})) claimed.push_back({SkinKind::kPng, id});
    }
    if (claimed.empty() && warmUpImages.empty()) return;
    auto decodeAll = [claimed] {
        for (const SkinKey& key : claimed) Store().Fill(key, Decode(key));
    };
    try {
        worker_ = std::thread([decodeAll, warmUpImages] {
            decodeAll();
            for (const CImageResource& image : warmUpImages) LoadImageResource(image.id, image.type);
        });
    } catch (...) {
        decodeAll();  // the warm-up only saves time: without a thread there is none to save
    }
}

CSkinPreload::~CSkinPreload() {
    if (worker_.joinable()) worker_.join();
}
