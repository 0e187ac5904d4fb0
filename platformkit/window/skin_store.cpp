#include "window/skin_store.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "window/gdiplus_image.h"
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

std::unique_ptr<CSkinBitmap> DecodePng(UINT id) {
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImageResource(id, "PNG");
    if (!image) return nullptr;
    const SIZE size = {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return nullptr;
    auto skin = std::make_unique<CSkinBitmap>(dib, size);  // owns the section from here on
    if (!bits) return nullptr;
    CopyPremultiplied(image.get(), size, static_cast<BYTE*>(bits));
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

CSkinPreload::CSkinPreload(const std::vector<UINT>& bitmapIds, const std::vector<UINT>& pngIds) {
    std::vector<SkinKey> claimed;
    for (UINT id : bitmapIds) {
        if (Store().Claim({SkinKind::kBitmap, id})) claimed.push_back({SkinKind::kBitmap, id});
    }
    for (UINT id : pngIds) {
        if (Store().Claim({SkinKind::kPng, id})) claimed.push_back({SkinKind::kPng, id});
    }
    if (claimed.empty()) return;
    auto decodeAll = [claimed] {
        for (const SkinKey& key : claimed) Store().Fill(key, Decode(key));
    };
    try {
        worker_ = std::thread(decodeAll);
    } catch (...) {
        decodeAll();
    }
}

CSkinPreload::~CSkinPreload() {
    if (worker_.joinable()) worker_.join();
}
