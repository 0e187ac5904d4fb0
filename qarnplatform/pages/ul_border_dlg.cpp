/*
 * Opens a skinned frame with a 6-pixel bottom edge at a size set beforehand, centred on a visible,
 * non-minimised owner or else on the work area. Initialisation makes the band controls, resizes,
 * centres, creates the content and lays everything out once. Every WM_SIZE lays out again, and
 * every point of its own surface counts as caption.
 */
#include "ul_border_dlg.h"

CUlBorderDlg::CUlBorderDlg(UINT templateId, HWND parent) : CSkinnedFrame(templateId, parent, 6) {}

void CUlBorderDlg::SetFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

BOOL CUlBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // What the frame's creation gives it: the band's button and label.
    CreateBandControls();
    // This placement uses the template's client width. The explicit OnSize at the end places the
    // controls again at the final width.
    PlaceBandControls(GetClientRect().right);

    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frameWidth_, frameHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    // Centred on the owner, or on the work area without one.
    RECT area = {};
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT frame = GetWindowRect();
    // For a work area 1920 wide and a frame 400 wide, the left edge becomes (1920 - 400) / 2 =
    // 760.
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (!GetContentWindow()) CreateContentPage();
    RECT client = GetClientRect();
    // Laid out by hand because the WM_SIZE from the resize above came before the content existed.
    OnSize(client.right, client.bottom);
    return TRUE;
}

void CUlBorderDlg::OnSize(int width, int height) {
    PlaceBandControls(width);
    if (!GetContentWindow() && m_hWnd) CreateContentPage();
    PlaceContent(width, height);
}

LRESULT CUlBorderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        LRESULT result = CSkinnedFrame::WindowProc(message, wParam, lParam);
        // The base handles WM_SIZE first. The layout then uses the new client size carried in
        // lParam.
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_NCHITTEST:
        // Any point of the frame's own surface drags the window.
        return HTCAPTION;
    default:
        break;
    }
    return CSkinnedFrame::WindowProc(message, wParam, lParam);
}
