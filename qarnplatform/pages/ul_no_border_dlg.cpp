/*
 * Runs a borderless skinned frame with a 5-pixel bottom edge that the user can resize, drag and
 * maximise. Its own hit test marks the corners and edges as sizing zones and everything else as
 * caption. A press on an edge becomes the system's SC_SIZE command, and the cursor is chosen by
 * zone. The maximise button and a double click on the band both toggle maximized_, which also
 * picks the button's bitmaps. The maximised size is held to the work area.
 */
#include "ul_no_border_dlg.h"

#include "page_resource.h"

namespace {

// These are the eight edge and corner codes, from HTLEFT (10) to HTBOTTOMRIGHT (17).
bool IsSizingEdge(UINT hitTest) { return hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT; }

// The size command of an edge: SC_SIZE plus the edge's code, left 1, right
// 2, top 3, top-left 4, top-right 5, bottom 6, bottom-left 7, bottom-right 8.
WPARAM SizeCommand(UINT hitTest) { return SC_SIZE + (hitTest - HTLEFT + 1); }

}  // namespace

CUlNoBorderDlg::CUlNoBorderDlg(UINT templateId, HWND parent) : CSkinnedFrame(templateId, parent, 5) {}

CUlNoBorderDlg::~CUlNoBorderDlg() {
    // Through this class's WM_DESTROY, which frees the maximise button.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// The window rectangle and the point are both in screen coordinates. Corners are tested first
// against the wider corner grip, then the four edges against the edge grip. Any other point,
// inside included, is caption, so the frame's own surface drags it.
LRESULT CUlNoBorderDlg::HitTest(const RECT& window, POINT point) {
    const bool left = point.x < window.left + kCornerGrip, right = point.x >= window.right - kCornerGrip;
    const bool top = point.y < window.top + kCornerGrip, bottom = point.y >= window.bottom - kCornerGrip;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (point.x < window.left + kEdgeGrip) return HTLEFT;
    if (point.x >= window.right - kEdgeGrip) return HTRIGHT;
    if (point.y < window.top + kEdgeGrip) return HTTOP;
    if (point.y >= window.bottom - kEdgeGrip) return HTBOTTOM;
    return HTCAPTION;
}

UINT CUlNoBorderDlg::GetMaxButtonNormalBitmap() const {
    return maximized_ ? IDB_FRAME_RESTORE_NORMAL : IDB_FRAME_MAX_NORMAL;
}

UINT CUlNoBorderDlg::GetMaxButtonHoverBitmap() const {
    return maximized_ ? IDB_FRAME_RESTORE_HOVER : IDB_FRAME_MAX_HOVER;
}

void CUlNoBorderDlg::ShowMaxButtonBitmaps() {
    if (!maxButton_) return;
    // Light grey is the transparent colour of both images. Invalidating makes the new pair show at
    // once.
    maxButton_->SetBitmaps(GetMaxButtonHoverBitmap(), RGB(192, 192, 192), GetMaxButtonNormalBitmap(),
                           RGB(192, 192, 192));
    maxButton_->Invalidate(TRUE);
}

void CUlNoBorderDlg::ToggleMaximized() {
    // The flag flips before ShowWindow so that the bitmaps chosen next match the new state. The
    // resize that ShowWindow causes lays the frame out again through WM_SIZE.
    maximized_ = !maximized_;
    ShowWindow(maximized_ ? SW_MAXIMIZE : SW_SHOWNORMAL);
    ShowMaxButtonBitmaps();
    CWnd* content = GetContentWindow();
    if (maximized_ && content && content->m_hWnd) {
        // The content repaints at its new size at once.
        ::RedrawWindow(content->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

BOOL CUlNoBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The content is created before the band controls, unlike the bordered frame.
    if (!GetContentWindow()) CreateContentPage();
    CreateBandControls();
    if (!maxButton_)
        maxButton_ = CreateBandButton(m_hWnd, "Max", IDC_BORDER_MAXIMIZE, GetMaxButtonHoverBitmap(),
                                      GetMaxButtonNormalBitmap());
    RECT client = GetClientRect();
    OnSize(client.right, client.bottom);
    return TRUE;
}

void CUlNoBorderDlg::OnSize(int width, int height) {
    PlaceContent(width, height);
    // The edge strips stretch with the frame: all four are painted again.
    const RECT strips[] = {{0, 0, width, topEdge_},
                           {0, 0, leftEdge_, height},
                           {width - rightEdge_, 0, width, height},
                           {0, height - bottomEdge_, width, height}};
    // Passing TRUE erases the background before each strip is repainted.
    for (const RECT& strip : strips) ::InvalidateRect(m_hWnd, &strip, TRUE);
    PlaceBandControls(width);
    if (maxButton_ && maxButton_->m_hWnd)
        maxButton_->MoveWindow(width - 60, 2, kMaxButtonWidth, kMaxButtonHeight, TRUE);
}

BOOL CUlNoBorderDlg::OnSetCursor(HWND window, UINT hitTest) {
    // Only for the frame's own surface: a child under the pointer (the
    // page, a link) keeps its own cursor.
    if (window != m_hWnd) return FALSE;
    LPCSTR cursor = nullptr;
    switch (hitTest) {
    case HTCLIENT:
    case HTCAPTION:
    case HTSYSMENU:
    case HTMENU: cursor = IDC_ARROW; break;
    case HTTOP:
    case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTLEFT:
    case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    // Other codes, such as HTERROR or HTNOWHERE, keep the default cursor handling.
    default: return FALSE;
    }
    ::SetCursor(::LoadCursorA(nullptr, cursor));
    return TRUE;
}

BOOL CUlNoBorderDlg::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
    case IDC_BORDER_MAXIMIZE:
        ToggleMaximized();
        return TRUE;
    case IDC_BORDER_THIRD:
        return TRUE;  // the band has no third button
    default:
        return CSkinnedFrame::OnCommand(id, code, control);
    }
}

LRESULT CUlNoBorderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        LRESULT result = CSkinnedFrame::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_NCHITTEST: {
        // The values are cast to signed shorts so that coordinates left of or above the primary
        // monitor stay negative.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return HitTest(GetWindowRect(), point);
    }
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
        break;
    case WM_NCLBUTTONDOWN:
        if (IsSizingEdge(static_cast<UINT>(wParam))) {
            // SC_SIZE plus the edge code starts the system's sizing loop as if the frame had a
            // real border; for example HTBOTTOMRIGHT (17) gives SC_SIZE + 8. Returning 0 keeps the
            // default handling from also starting a drag.
            SendMessage(WM_SYSCOMMAND, SizeCommand(static_cast<UINT>(wParam)), lParam);
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK: {
        RECT window = GetWindowRect();
        // Only a double click within the top 22 pixels of the window (topEdge_) toggles. Because
        // the inside also hit-tests as caption, double clicks lower down reach here too and are
        // passed on.
        if (static_cast<short>(HIWORD(lParam)) < window.top + topEdge_) {
            ToggleMaximized();
            return 0;
        }
        break;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT area = {};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        // Maximising fills the work area, not the whole screen. A work area of (0, 0, 1920, 1040)
        // gives a 1920 by 1040 window at (0, 0).
        info->ptMaxSize = {area.right - area.left, area.bottom - area.top};
        info->ptMaxPosition = {area.left, area.top};
        info->ptMinTrackSize = {kMinTrackWidth, kMinTrackHeight};
        return 0;
    }
    case WM_DESTROY:
        // The base's teardown covers only the content, close button and label, so the maximise
        // button is destroyed and freed here.
        if (maxButton_ && maxButton_->m_hWnd && ::IsWindow(maxButton_->m_hWnd)) ::DestroyWindow(maxButton_->m_hWnd);
        maxButton_.reset();
        break;
    default:
        break;
    }
    return CSkinnedFrame::WindowProc(message, wParam, lParam);
}
