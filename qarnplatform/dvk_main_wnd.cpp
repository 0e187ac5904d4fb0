/*
 * Builds the main window's content dialog and the translucent frame around it. The content loads
 * its icon and title font, fits itself to the frame's content area, and paints a light body with a
 * blue band holding the icon and brand name from WM_ERASEBKGND. The registered show-running-copy
 * message brings frame and content back together. The frame builds its content when constructed,
 * and RunMainWindow runs the pair modally.
 */
#include "dvk_main_wnd.h"

#include "process_utils.h"
#include "resource.h"

namespace {

// LoadStringA cuts off text longer than 255 characters; a missing id leaves the zeroed buffer, so
// the result is empty.
std::string LoadStringResource(UINT id) {
    char text[256] = {};
    ::LoadStringA(ResourceModule(), id, text, sizeof text);
    return text;
}

const COLORREF kBodyColour = RGB(246, 250, 253);
const COLORREF kBandColour = RGB(34, 112, 196);
// The band runs across the full width; the 48-pixel icon sits at y = (98 - 48) / 2 = 25, centred
// in it.
const int kBandHeight = 98;

}  // namespace

CDVKMainWnd::CDVKMainWnd(CWnd* frame) : CStandardDialog(IDD_MAINWND, frame) {
    // The icon is loaded with LR_SHARED, so the system owns it: the destructor frees the font but
    // never destroys the icon.
    icon_ = static_cast<HICON>(::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(IDI_DRAVIK), IMAGE_ICON, 0, 0,
                                            LR_DEFAULTSIZE | LR_SHARED));
}

CDVKMainWnd::~CDVKMainWnd() {
    // The window is destroyed here, while the object is still whole.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (titleFont_) ::DeleteObject(titleFont_);
}

BOOL CDVKMainWnd::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    SetWindowText(LoadStringResource(IDS_MAINWND_TITLE));

    // The content fills the frame's content area.
    if (auto* frame = dynamic_cast<CTranslucentDialog*>(CWnd::FromHandlePermanent(GetFrameHandle()))) {
        RECT area = frame->GetContentRect();
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A height of -28 asks for a 28-pixel character height. If creation fails, Paint falls back to
    // DEFAULT_GUI_FONT.
    titleFont_ = ::CreateFontA(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "微软雅黑");
    return TRUE;
}

void CDVKMainWnd::ShowPairWhole() {
    HWND frame = GetFrameHandle();
    if (!frame) return;
    // SW_SHOW alone does not undo minimising, so an iconic frame is restored first.
    if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
    ::ShowWindow(frame, SW_SHOW);  // the frame shows its content with it
    // SW_SHOWNA shows the content without taking activation, which stays with the frame brought
    // forward next.
    ShowWindow(SW_SHOWNA);
    ::SetForegroundWindow(frame);
}

void CDVKMainWnd::Paint(HDC dc) {
    RECT client = GetClientRect();
    HBRUSH body = ::CreateSolidBrush(kBodyColour);
    ::FillRect(dc, &client, body);
    ::DeleteObject(body);
    RECT band = {0, 0, client.right, kBandHeight};
    HBRUSH bandBrush = ::CreateSolidBrush(kBandColour);
    ::FillRect(dc, &band, bandBrush);
    ::DeleteObject(bandBrush);
    if (icon_) ::DrawIconEx(dc, 24, (kBandHeight - 48) / 2, icon_, 48, 48, 0, nullptr, DI_NORMAL);

    HGDIOBJ oldFont = ::SelectObject(dc, titleFont_ ? titleFont_ : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    // The title starts at x = 88, to the right of the icon's 24 + 48 = 72, and is centred
    // vertically in the band.
    RECT title = {88, 0, client.right, kBandHeight};
    const std::string brand = LoadStringResource(IDS_BRAND_NAME);
    ::DrawTextA(dc, brand.c_str(), -1, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(dc, oldFont);
}

LRESULT CDVKMainWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The != 0 test keeps a zero result from the getter from matching WM_NULL.
    if (message == GetShowRunningCopyMessage() && message != 0) {
        ShowPairWhole();
        return 0;
    }
    switch (message) {
    case WM_ERASEBKGND:
        Paint(reinterpret_cast<HDC>(wParam));
        // Returning TRUE marks the background as erased, so Paint is the only background drawing.
        return TRUE;
    case WM_CTLCOLORSTATIC:
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(40, 52, 64));
        // A null brush leaves static controls without a background, so the body or band shows
        // through behind their text.
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    default:
        break;
    }
    return CStandardDialog::WindowProc(message, wParam, lParam);
}

CDVKMainWndProxy::CDVKMainWndProxy(HWND parent) : CTranslucentDialog(IDD_MAINWND_FRAME, IDR_PNG_MAINWND, parent) {
    BuildContent();
}

CStandardDialog* CDVKMainWndProxy::CreateStandardDialog() { return new CDVKMainWnd(this); }

BOOL CDVKMainWndProxy::OnInitDialog() {
    BOOL result = CTranslucentDialog::OnInitDialog();  // the focus stays with the content
    // The frame takes the brand name as its title; the content keeps IDS_MAINWND_TITLE.
    SetWindowText(LoadStringResource(IDS_BRAND_NAME));
    return result;
}

void RunMainWindow() {
    // The frame lives on this stack and DoModal returns only when the pair ends.
    CDVKMainWndProxy frame(nullptr);
    frame.DoModal();
}
