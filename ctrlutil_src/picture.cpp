/*
 * Keeps one decoded GDI+ bitmap and draws it scaled into a rectangle. The bitmap can come from
 * memory, a resource, a file or a COM stream. Each loader, unless the same resource is already
 * shown, frees the current picture and goes through LoadFromBytes, which rejects sizes above
 * kMaxBytes, so a failed load leaves the picture empty. CPictureStatic wraps this in a static
 * control that repaints after each load, relays mouse messages to a tooltip and opens link_ on a
 * click while a link is active.
 */
#include "picture.h"

#include <vector>

#include "window/shell_open.h"

BOOL CPicture::LoadFromBytes(const void* bytes, size_t size) {
    Free();
    // Free runs first, so every early return leaves no picture and no remembered resource.
    if (!bytes || size == 0 || size > kMaxBytes) return FALSE;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImageBytes(bytes, size);
    // An image with zero width or height is rejected.
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) {
        return FALSE;
    }
    // Decode now: a picture whose data ends early fails here, not at the
    // first paint.
    auto decoded = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(image->GetWidth()),
                                                     static_cast<INT>(image->GetHeight()), PixelFormat32bppARGB);
    // The picture kept is this 32-bit ARGB copy, drawn from image, so it holds its own pixels
    // after image is gone.
    if (decoded->GetLastStatus() != Gdiplus::Ok) return FALSE;
    {
        Gdiplus::Graphics graphics(decoded.get());
        if (graphics.DrawImage(image.get(), 0, 0, static_cast<INT>(image->GetWidth()),
                               static_cast<INT>(image->GetHeight())) != Gdiplus::Ok) {
            return FALSE;
        }
    }
    image_ = std::move(decoded);
    return TRUE;
}

BOOL CPicture::LoadFromResource(UINT id, const char* type) {
    // A resource never changes: the picture of the one shown is kept.
    if (image_ && resourceId_ == id && resourceType_ == type) return TRUE;
    Free();
    HINSTANCE module = ResourceModule();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    // A failed lock passes null, which LoadFromBytes rejects. The id and type are recorded only
    // after a successful load.
    if (!LoadFromBytes(bytes, ::SizeofResource(module, found))) return FALSE;
    resourceId_ = id;
    resourceType_ = type;
    return TRUE;
}

BOOL CPicture::LoadFromFile(const std::string& path) {
    Free();
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    std::vector<char> bytes;
    // Empty files and files over kMaxBytes are refused before reading, and a short read also
    // fails.
    BOOL read = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
                static_cast<unsigned long long>(size.QuadPart) <= kMaxBytes;
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
               got == bytes.size();
    }
    ::CloseHandle(file);
    return read ? LoadFromBytes(bytes.data(), bytes.size()) : FALSE;
}

BOOL CPicture::Load(IStream* stream) {
    Free();
    if (!stream) return FALSE;
    std::vector<char> bytes;
    char chunk[4096];
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(chunk, sizeof(chunk), &got);
        if (FAILED(hr)) return FALSE;
        // Reads in 4096-byte chunks until the stream returns no bytes or S_FALSE. The total is
        // checked before each append, so the buffer never grows past kMaxBytes.
        if (got == 0) break;
        if (bytes.size() + got > kMaxBytes) return FALSE;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (hr == S_FALSE) break;
    }
    return LoadFromBytes(bytes.data(), bytes.size());
}

void CPicture::Render(HDC dc, RECT destination) const {
    if (!image_ || !dc) return;
    // An empty or inverted rectangle draws the image at its natural size from the rectangle's
    // top-left corner.
    if (destination.right <= destination.left || destination.bottom <= destination.top) {
        SIZE size = GetImageSize();
        destination.right = destination.left + size.cx;
        destination.bottom = destination.top + size.cy;
    }
    Gdiplus::Graphics graphics(dc);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(image_.get(), static_cast<INT>(destination.left), static_cast<INT>(destination.top),
                       static_cast<INT>(destination.right - destination.left),
                       static_cast<INT>(destination.bottom - destination.top));
}

SIZE CPicture::GetImageSize() const {
    if (!image_) return SIZE{0, 0};
    return SIZE{static_cast<LONG>(image_->GetWidth()), static_cast<LONG>(image_->GetHeight())};
}

void CPicture::Free() {
    image_.reset();
    resourceId_ = 0;
    resourceType_.clear();
}

void CPictureStatic::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

// Invalidates with erase even when the load failed, so a cleared picture disappears from the
// control.
BOOL CPictureStatic::Shown(BOOL loaded) {
    if (m_hWnd) Invalidate(TRUE);
    return loaded;
}

BOOL CPictureStatic::LoadFromResource(UINT id, const char* type) { return Shown(picture_.LoadFromResource(id, type)); }
BOOL CPictureStatic::LoadFromFile(const std::string& path) { return Shown(picture_.LoadFromFile(path)); }
BOOL CPictureStatic::Load(IStream* stream) { return Shown(picture_.Load(stream)); }

void CPictureStatic::DoPaint(HDC dc) {
    if (!picture_.IsEmpty()) picture_.Render(dc, GetClientRect());
}

LRESULT CPictureStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tooltip sees every mouse message before any other handling.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) tooltip_.Relay(m_hWnd, message, wParam, lParam);
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage, &painted)) return painted;
    switch (message) {
    case WM_MOUSEMOVE: {
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // The tooltip is updated only when the mouse has actually moved.
        if (at.x != lastMouse_.x || at.y != lastMouse_.y) {
            tooltip_.Update();
            lastMouse_ = at;
        }
        if (!tracking_) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
            tracking_ = ::TrackMouseEvent(&track);
        }
        // The cursor is set here on each move because WM_SETCURSOR returns TRUE below without
        // setting one.
        if (HasActiveLink()) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        break;
    }
    case WM_MOUSELEAVE:
        tracking_ = FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        break;
    case WM_SETCURSOR:
        return TRUE;
    case WM_LBUTTONDOWN:
        // A press opens link_ only while HasActiveLink reports a link.
        if (HasActiveLink()) OpenWebAddress(link_);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
