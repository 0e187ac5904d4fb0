#include "window/translucent_dialog.h"

#include <cstring>

namespace {

constexpr int kContentInset = 10;

// The image's pixels, premultiplied as a layered window expects them, into a
// top-down 32-bit section of the same size. The rows are copied as GDI+ hands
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

}  // namespace

CStandardDialog::CStandardDialog(UINT templateId, CWnd* frame, COLORREF colorKey)
    : CDialog(templateId, frame), colorKey_(colorKey) {}

BOOL CStandardDialog::OnInitDialog() {
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, colorKey_, 255, LWA_COLORKEY);
    return TRUE;
}

void CStandardDialog::CloseThroughFrame(UINT command) {
    HWND frame = GetFrameHandle();
    if (!frame) return;
    ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    ::SendMessageA(frame, WM_CLOSE, 0, 0);
}

void CStandardDialog::OnOK() { CloseThroughFrame(IDOK); }
void CStandardDialog::OnCancel() { CloseThroughFrame(IDCANCEL); }

BOOL CStandardDialog::IsDragPoint(POINT) const { return TRUE; }

LRESULT CStandardDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        HWND frame = GetFrameHandle();
        if (frame && IsDragPoint(point)) {
            // The non-client press carries its position in screen coordinates.
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            ::PostMessageA(frame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return Default();
    }
    if (message == WM_PRINTCLIENT) {
        // Controls drawn over the content ask for its background this way.
        SendMessage(WM_ERASEBKGND, wParam, 0);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

CTranslucentDialog::CTranslucentDialog(UINT templateId, UINT skinId, CWnd* parent)
    : CDialog(templateId, parent), skin_(LoadImageResource(skinId, "PNG")) {}

CTranslucentDialog::CTranslucentDialog(UINT templateId, UINT skinId, HWND parent)
    : CDialog(templateId, parent), skin_(LoadImageResource(skinId, "PNG")) {}

CTranslucentDialog::~CTranslucentDialog() {
    // The content goes first: it is owned by the frame's window.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    content_.reset();
}

void CTranslucentDialog::BuildContent() { content_.reset(CreateStandardDialog()); }

SIZE CTranslucentDialog::GetSkinSize() const {
    SIZE size = {0, 0};
    if (skin_) {
        size.cx = static_cast<LONG>(skin_->GetWidth());
        size.cy = static_cast<LONG>(skin_->GetHeight());
    }
    return size;
}

RECT CTranslucentDialog::GetContentRect() const {
    SIZE skin = GetSkinSize();
    RECT rect = {kContentInset, kContentInset, skin.cx - kContentInset, skin.cy - kContentInset};
    return rect;
}

BOOL CTranslucentDialog::OnInitDialog() {
    ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_CHILD, WS_POPUP);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, WS_EX_LAYERED);

    SIZE skin = GetSkinSize();
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left + ((work.right - work.left) - skin.cx) / 2;
    int y = work.top + ((work.bottom - work.top) - skin.cy) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, skin.cx, skin.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UpdateView();

    if (content_ && content_->Create()) {
        PlaceContent();
        content_->ShowWindow(SW_SHOWNA);
    }
    return FALSE;
}

void CTranslucentDialog::PlaceContent() {
    if (!content_ || !content_->m_hWnd) return;
    RECT frame = GetWindowRect();
    ::SetWindowPos(content_->m_hWnd, nullptr, frame.left + kContentInset, frame.top + kContentInset, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTranslucentDialog::UpdateView() {
    if (!m_hWnd || !skin_) return;
    SIZE size = GetSkinSize();
    if (size.cx <= 0 || size.cy <= 0) return;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ previous = ::SelectObject(memory, dib);
        CopyPremultiplied(skin_.get(), size, static_cast<BYTE*>(bits));
        RECT frame = GetWindowRect();
        POINT position = {frame.left, frame.top};
        POINT source = {0, 0};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::UpdateLayeredWindow(m_hWnd, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
        ::SelectObject(memory, previous);
        ::DeleteObject(dib);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

LRESULT CTranslucentDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE: {
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        PlaceContent();
        return result;
    }
    case WM_ACTIVATE:
        // The keyboard belongs to the content.
        if (LOWORD(wParam) != WA_INACTIVE && content_ && content_->m_hWnd &&
            content_->IsWindowVisible()) {
            ::SetActiveWindow(content_->m_hWnd);
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (content_ && content_->m_hWnd) ::ShowWindow(content_->m_hWnd, wParam ? SW_SHOWNA : SW_HIDE);
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
