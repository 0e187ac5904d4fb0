/*
 * Owner-drawn button that paints one of four bitmaps (normal, hover, pressed, disabled) over a
 * copy of the parent's background, with an optional centred caption on top. Images come either
 * from files, which are decoded at once and handed to TakeImages, or from resource ids, whose
 * sizes are read now and whose pixels ImageOf decodes on the first draw that needs them. Both
 * loaders keep the set only when all four are present, and Draw refuses to paint without a full
 * set. FitToImages then either resizes the window to the normal image or takes the image size from
 * the window. The parent background is copied once into background_, at the first colour request
 * or draw.
 */
#include "pngbutton.h"

CPngButton::~CPngButton() = default;

void CPngButton::PreSubclassWindow() { MakeOwnerDrawn(); }

// Each look counts as present when it holds a decoded bitmap or a resource id still waiting to be
// decoded. A look whose lazy decode failed holds neither, so from then on this is FALSE and Draw
// paints nothing.
BOOL CPngButton::HasImages() const {
    for (int i = 0; i < 4; ++i) {
        if (!images_[i] && !pendingIds_[i]) return FALSE;
    }
    return TRUE;
}

void CPngButton::ForgetImages() {
    for (int i = 0; i < 4; ++i) {
        images_[i].reset();
        pendingIds_[i] = 0;
    }
}

// With autoSize and a full set, the window keeps its position and takes the normal image's size,
// for example 64x32. Otherwise the images are stretched to the window: an 80x24 window gives
// imageSize_ 80x24.
void CPngButton::FitToImages(SIZE normalSize, BOOL autoSize) {
    // Before the window exists nothing is measured and imageSize_ keeps its old value.
    if (!m_hWnd) return;
    windowRect_ = GetRectInParent();
    // An incomplete set always takes the else branch, so the zero size that the loaders pass for a
    // missing normal image is never applied to the window.
    if (autoSize && HasImages()) {
        imageSize_ = normalSize;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, imageSize_.cx, imageSize_.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // windowRect_ is updated by hand because it was read before SetWindowPos moved the edges.
        windowRect_.right = windowRect_.left + imageSize_.cx;
        windowRect_.bottom = windowRect_.top + imageSize_.cy;
    } else {
        imageSize_.cx = windowRect_.right - windowRect_.left;
        imageSize_.cy = windowRect_.bottom - windowRect_.top;
    }
    Invalidate();
}

void CPngButton::TakeImages(std::unique_ptr<Gdiplus::Bitmap> images[4], BOOL autoSize) {
    // Completeness is checked before ForgetImages, so an incomplete set still clears the old
    // images.
    bool complete = true;
    for (int i = 0; i < 4; ++i) complete = complete && images[i] != nullptr;
    ForgetImages();
    // When the set is incomplete nothing is moved, the caller's array keeps its bitmaps and frees
    // them itself.
    for (int i = 0; i < 4; ++i) images_[i] = complete ? std::move(images[i]) : nullptr;
    SIZE normalSize = {0, 0};
    if (images_[kNormal]) {
        normalSize.cx = static_cast<LONG>(images_[kNormal]->GetWidth());
        normalSize.cy = static_cast<LONG>(images_[kNormal]->GetHeight());
    }
    FitToImages(normalSize, autoSize);
}

BOOL CPngButton::LoadFromResources(UINT normal, UINT hover, UINT pressed, UINT disabled, BOOL autoSize) {
    // Only the headers are read here; each image is decoded when a draw
    // first needs it, so a window shows without decoding the looks (hover,
    // pressed) that nobody sees yet.
    const UINT ids[4] = {normal, hover, pressed, disabled};
    SIZE sizes[4] = {};
    bool complete = true;
    // The && stops at the first resource whose size cannot be read; the later sizes stay zero.
    for (int i = 0; i < 4; ++i) complete = complete && ReadPngResourceSize(ids[i], &sizes[i]);
    ForgetImages();
    if (complete) {
        for (int i = 0; i < 4; ++i) pendingIds_[i] = ids[i];
    }
    FitToImages(sizes[kNormal], autoSize);
    return HasImages();
}

Gdiplus::Bitmap* CPngButton::ImageOf(Look look) {
    // The pending id is cleared even when the decode succeeds, because from then on the bitmap
    // itself marks the look as present.
    if (!images_[look] && pendingIds_[look]) {
        images_[look] = LoadImageResource(pendingIds_[look]);
        // An image that does not decode is not tried again; it draws nothing.
        pendingIds_[look] = 0;
    }
    return images_[look].get();
}

BOOL CPngButton::LoadFromFiles(const std::string& normal, const std::string& hover, const std::string& pressed,
                               const std::string& disabled, BOOL autoSize) {
    // Any empty path drops the current images but leaves the window size and imageSize_ as they
    // were.
    if (normal.empty() || hover.empty() || pressed.empty() || disabled.empty()) {
        ::OutputDebugStringA("\r\nError -- PngButton picture path is null");
        ForgetImages();
        return FALSE;
    }
    std::unique_ptr<Gdiplus::Bitmap> images[4] = {LoadImageFile(normal), LoadImageFile(hover),
                                                  LoadImageFile(pressed), LoadImageFile(disabled)};
    TakeImages(images, autoSize);
    return HasImages();
}

void CPngButton::SetCaption(const std::string& text, COLORREF color) {
    // Once set, showCaption_ stays TRUE; only an empty caption stops Draw from writing text.
    showCaption_ = TRUE;
    caption_ = text;
    captionColor_ = color;
    if (m_hWnd) Invalidate();
}

void CPngButton::SetDisabledLook(BOOL disabled) {
    disabledLook_ = disabled;
    if (m_hWnd) Invalidate();
}

CPngButton::Look CPngButton::ChooseLook(UINT itemState) const {
    // Order decides the look: disabled beats pressed, pressed beats hover. A button held down
    // under the mouse draws kPressed.
    if (disabledLook_ || (itemState & ODS_DISABLED)) return kDisabled;
    if (itemState & ODS_SELECTED) return kPressed;
    if (hover_.IsHover()) return kHover;
    return kNormal;
}

void CPngButton::SetTooltipText(const std::string& text, BOOL activate) { tooltip_.SetText(m_hWnd, text, activate); }

void CPngButton::SetTooltipText(UINT stringId, BOOL activate) { tooltip_.SetText(m_hWnd, stringId, activate); }

void CPngButton::ActivateTooltip(BOOL activate) { tooltip_.Activate(activate); }

void CPngButton::TakeBackground() {
    // The background is taken only once; later calls return while background_ holds a DC, and
    // nothing is taken before the window exists.
    if (background_.GetSafeHdc() || !m_hWnd) return;
    HWND parent = GetParent();
    HDC parentDc = ::GetDC(parent);
    RECT client = GetClientRect();
    // The copy is as large as the client area at the time of the first call.
    BOOL made = background_.Create(parentDc, client.right, client.bottom);
    ::ReleaseDC(parent, parentDc);
    if (made) PaintParentBackground(m_hWnd, background_.GetSafeHdc());
}

LRESULT CPngButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tooltip only sees mouse messages, which it needs to know when to pop up.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) tooltip_.Relay(m_hWnd, message, wParam, lParam);
    // A change of hover state repaints so ChooseLook can switch between kHover and kNormal.
    if (hover_.OnMessage(m_hWnd, message)) Invalidate();
    switch (message) {
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    case WM_ERASEBKGND:
        // Erasing is skipped because Draw covers the face with the saved background, and an erase
        // would flicker through.
        return TRUE;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CPngButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    switch (message) {
    // The colour request reaches the button before its first paint, so the parent background can
    // be copied while it is still uncovered. The 0 result means no brush is returned.
    case WM_CTLCOLORBTN:
        TakeBackground();
        *result = 0;
        return TRUE;
    case WM_DRAWITEM:
        // TRUE tells the parent the item was drawn.
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

void CPngButton::Draw(const DRAWITEMSTRUCT& item) {
    if (!HasImages()) {
        ::OutputDebugStringA("\r\nError -- PngButton pictures are not loaded");
        return;
    }
    TakeBackground();
    RECT client = GetClientRect();
    // Drawing goes through a memory DC so background and image reach the screen in one blit.
    CMemoryDC canvas(item.hDC, imageSize_.cx, imageSize_.cy);
    if (HDC memory = canvas.GetSafeHdc()) {
        ::BitBlt(memory, 0, 0, client.right, client.bottom, background_.GetSafeHdc(), 0, 0, SRCCOPY);
        DrawImageBlended(memory, ImageOf(ChooseLook(item.itemState)), 0, 0, imageSize_.cx, imageSize_.cy);
        ::BitBlt(item.hDC, 0, 0, imageSize_.cx, imageSize_.cy, memory, 0, 0, SRCCOPY);
    }

    if (showCaption_ && !caption_.empty()) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(item.hDC, caption_.c_str(), static_cast<int>(caption_.size()), &size);
        // A pressed caption moves one pixel down and right, so it appears pushed in.
        int shift = (item.itemState & ODS_SELECTED) ? 1 : 0;
        RECT text;
        // Example: an item 100 wide with text 40 wide gives left = 50 - 20 = 30.
        text.left = (item.rcItem.left + item.rcItem.right) / 2 - size.cx / 2 + shift;
        text.top = (item.rcItem.top + item.rcItem.bottom) / 2 - size.cy / 2 + shift;
        text.right = text.left + size.cx;
        text.bottom = text.top + size.cy;
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, captionColor_);
        // Disabled text is drawn greyed by DrawState instead of in captionColor_.
        if (item.itemState & ODS_DISABLED) {
            ::DrawStateA(item.hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(caption_.c_str()),
                         static_cast<WPARAM>(caption_.size()), text.left, text.top, size.cx, size.cy,
                         DST_TEXT | DSS_DISABLED);
        } else {
            ::DrawTextA(item.hDC, caption_.c_str(), static_cast<int>(caption_.size()), &text,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
}
