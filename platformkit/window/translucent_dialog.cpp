/*
 * Builds the two-window dialog. CTranslucentDialog is a borderless layered popup sized to its PNG
 * skin and centred in the work area. CStandardDialog is the colour-keyed content window, placed
 * kContentInset pixels inside the frame. The frame's OnInitDialog creates and places the content,
 * paints the skin with UpdateLayeredWindow, then shows the content, and WM_MOVE and WM_SHOWWINDOW
 * keep the content following the frame. Presses on the content are posted to the frame as caption
 * presses so the pair drags together, and the content's OK and Cancel are passed to the frame.
 */
#include "window/translucent_dialog.h"

#include "window/skin_store.h"

namespace {

constexpr int kContentInset = 10;

// The size the skin's PNG header declares; (0, 0) without a skin.
SIZE SkinSizeOf(UINT skinId) {
    SIZE size = {0, 0};
    // Reset on failure so nothing a failed read left in size is used. A zero size then centres a 0
    // x 0 frame, and GetContentRect gives (10, 10, -10, -10).
    if (!ReadPngResourceSize(skinId, &size)) size = SIZE{0, 0};
    return size;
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
        // The short casts keep negative coordinates negative: LOWORD of -1 is 65535, which short
        // reads back as -1.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        HWND frame = GetFrameHandle();
        // The caption press is posted, not sent, so the frame handles it after this handler
        // returns. The content still gets its own press through Default.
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
    : CDialog(templateId, parent), skinId_(skinId), skinSize_(SkinSizeOf(skinId)) {}

CTranslucentDialog::CTranslucentDialog(UINT templateId, UINT skinId, HWND parent)
    : CDialog(templateId, parent), skinId_(skinId), skinSize_(SkinSizeOf(skinId)) {}

CTranslucentDialog::~CTranslucentDialog() {
    // The content goes first: it is owned by the frame's window.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    content_.reset();
}

void CTranslucentDialog::BuildContent() { content_.reset(CreateStandardDialog()); }

RECT CTranslucentDialog::GetContentRect() const {
    SIZE skin = GetSkinSize();
    // With a 300 x 200 skin, the content rectangle is (10, 10, 290, 190).
    RECT rect = {kContentInset, kContentInset, skin.cx - kContentInset, skin.cy - kContentInset};
    return rect;
}

BOOL CTranslucentDialog::OnInitDialog() {
    // Removes the template's caption, border and child bits so that the frame is a bare popup
    // whose window rectangle is exactly the skin size set below.
    ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_CHILD, WS_POPUP);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, WS_EX_LAYERED);

    SIZE skin = GetSkinSize();
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centred: a 1920 x 1040 work area at (0, 0) and a 400 x 300 skin give x = 760 and y = 370.
    int x = work.left + ((work.right - work.left) - skin.cx) / 2;
    int y = work.top + ((work.bottom - work.top) - skin.cy) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, skin.cx, skin.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // The skin's picture goes on after the content is made (both are hidden
    // until now), so a skin still being decoded elsewhere has that long.
    const bool contentMade = content_ && content_->Create();
    if (contentMade) PlaceContent();
    UpdateView();
    if (contentMade) content_->ShowWindow(SW_SHOWNA);
    // FALSE leaves focus unset here; WM_ACTIVATE passes activation on to the content.
    return FALSE;
}

void CTranslucentDialog::PlaceContent() {
    // Only the content's top-left moves, to the frame corner plus kContentInset in screen
    // coordinates, because the content is a popup; its size is kept.
    if (!content_ || !content_->m_hWnd) return;
    RECT frame = GetWindowRect();
    ::SetWindowPos(content_->m_hWnd, nullptr, frame.left + kContentInset, frame.top + kContentInset, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTranslucentDialog::UpdateView() {
    if (!m_hWnd) return;
    const CSkinBitmap* skin = GetPngSkin(skinId_);
    // With no skin (a missing resource or a failed decode), this returns without calling
    // UpdateLayeredWindow.
    if (!skin) return;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // The shared skin is selected into a private memory DC only for this call and selected out
    // before returning, as the store requires; it is never deleted here.
    HGDIOBJ previous = ::SelectObject(memory, skin->bitmap);
    RECT frame = GetWindowRect();
    POINT position = {frame.left, frame.top};
    // The layered picture takes the decoded bitmap's size, and its position is the frame's current
    // corner, so the frame does not move.
    SIZE size = skin->size;
    POINT source = {0, 0};
    // Constant alpha 255 with AC_SRC_ALPHA applies each pixel's own alpha, which is why the skin
    // is premultiplied.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWnd, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

LRESULT CTranslucentDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE: {
        // The content is moved after the frame's own handling, reading the frame's rectangle as it
        // stands then.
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
        // A nonzero wParam shows the content without activating it; hiding the frame hides the
        // content as well.
        if (content_ && content_->m_hWnd) ::ShowWindow(content_->m_hWnd, wParam ? SW_SHOWNA : SW_HIDE);
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
