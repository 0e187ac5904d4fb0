/*
 * Implements the bordered skinned frame. OnInitDialog makes the band's close button and title
 * label, sizes the frame to the stored frame size, centres it, and makes the content page. After
 * that, OnSize keeps the close button at the right edge and the content filling the inside.
 * DestroyChildren runs at WM_DESTROY and again in the destructor, and the second run finds nothing
 * left to destroy.
 */
#include "ul_border_dlg.h"

#include "frame_parts.h"
#include "page_messages.h"
#include "page_resource.h"
#include "resource.h"

CUlBorderDlg::CUlBorderDlg(UINT templateId, HWND parent) : CDialog(templateId, parent) {}

CUlBorderDlg::~CUlBorderDlg() {
    // The window goes first, then the child objects; each step checks whether there is anything
    // left to destroy.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CUlBorderDlg::SetFrameSize(int width, int height) {
    // Only stored here; the size is applied by OnInitDialog, so a call after initialisation does
    // not resize the frame.
    frameWidth_ = width;
    frameHeight_ = height;
}

void CUlBorderDlg::SetTitle(const std::string& title) {
    title_ = title;
    // Before the label exists, only the text is kept, and CreateTitleLabel takes it from title_.
    if (titleLabel_ && titleLabel_->m_hWnd) titleLabel_->SetText(title);
}

RECT CUlBorderDlg::GetContentRect() const {
    RECT client = GetClientRect();
    // With the default edges and a 400 by 300 client area, this gives (3, 22, 397, 294).
    return {leftEdge_, topEdge_, client.right - rightEdge_, client.bottom - bottomEdge_};
}

void CUlBorderDlg::CreateCloseButton() {
    // Made once; a later call keeps the existing button.
    if (!closeButton_)
        closeButton_ = CreateBandButton(m_hWnd, "Close", IDC_BORDER_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
}

void CUlBorderDlg::CreateTitleLabel() {
    if (!titleLabel_) titleLabel_ = CreateBandTitle(m_hWnd, title_, IDC_BORDER_TITLE);
}

BOOL CUlBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // What the frame's creation gives it: the band's button and label.
    CreateCloseButton();
    CreateTitleLabel();
    RECT client = GetClientRect();
    if (closeButton_)
        closeButton_->MoveWindow(client.right - kCloseButtonWidth, 2, kCloseButtonWidth, kCloseButtonHeight, TRUE);
    if (titleLabel_) titleLabel_->MoveWindow(kBandTitleLeft, kBandTitleTop, kBandTitleWidth, kBandTitleHeight, TRUE);

    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frameWidth_, frameHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    // Centred on the owner, or on the work area without one.
    RECT area = {};
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner has no useful rectangle, so the work area is used instead.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT frame = GetWindowRect();
    // Centring example: on a work area from 0 to 1920, a 400-wide frame gets left = 0 + (1920 -
    // 400) / 2 = 760.
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (!content_) CreateContentPage();
    client = GetClientRect();
    // Lays out the children once for the final client size, because the SetWindowPos calls may
    // have run before the content existed.
    OnSize(client.right, client.bottom);
    return TRUE;
}

void CUlBorderDlg::OnSize(int width, int height) {
    if (closeButton_ && closeButton_->m_hWnd)
        closeButton_->MoveWindow(width - kCloseButtonWidth, 2, kCloseButtonWidth, kCloseButtonHeight, TRUE);
    // Creates the content lazily, in case the subclass could not make it during OnInitDialog.
    if (!content_ && m_hWnd) CreateContentPage();
    if (content_ && content_->m_hWnd) {
        content_->ShowWindow(SW_SHOW);
        // With a 400 by 300 client area and edges 3, 22, 3 and 6, the content is placed at (3, 22)
        // with size 394 by 272.
        content_->MoveWindow(leftEdge_, topEdge_, width - leftEdge_ - rightEdge_, height - topEdge_ - bottomEdge_,
                             TRUE);
    }
}

BOOL CUlBorderDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_BORDER_CLOSE) {
        // The close button ends the dialog as an OK.
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(id, code, control);
}

void CUlBorderDlg::Paint(HDC dc) {
    RECT client = GetClientRect();
    // The edges are passed in the order top, left, right, bottom.
    PaintFrameEdges(dc, client.right, client.bottom, {topEdge_, leftEdge_, rightEdge_, bottomEdge_});
}

void CUlBorderDlg::DestroyChildren() {
    // Each child window is destroyed while its object still exists, and the objects are released
    // afterwards. A repeated call therefore finds only null pointers.
    for (CWnd* child : {content_.get(), static_cast<CWnd*>(closeButton_.get()), static_cast<CWnd*>(titleLabel_.get())}) {
        if (child && child->m_hWnd && ::IsWindow(child->m_hWnd)) ::DestroyWindow(child->m_hWnd);
    }
    content_.reset();
    closeButton_.reset();
    titleLabel_.reset();
}

LRESULT CUlBorderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        // The base handler runs first, then the children are laid out for the new client size
        // taken from lParam.
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint = {};
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        Paint(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // Transparent controls of the band draw the skin under them.
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_NCHITTEST:
        // Any point of the frame's own surface drags the window.
        return HTCAPTION;
    case WM_SET_FRAME_TITLE:
        // A null wParam clears the title.
        SetTitle(wParam ? reinterpret_cast<const char*>(wParam) : "");
        return 0;
    case WM_DESTROY: {
        // The children are released after the base handling, so that their windows are gone before
        // the objects are freed.
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        DestroyChildren();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
