#include "ul_border_dlg.h"

#include "page_messages.h"
#include "page_resource.h"
#include "resource.h"

CUlBorderDlg::CUlBorderDlg(UINT templateId, HWND parent) : CDialog(templateId, parent) {}

CUlBorderDlg::~CUlBorderDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CUlBorderDlg::SetFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

void CUlBorderDlg::SetTitle(const std::string& title) {
    title_ = title;
    if (titleLabel_ && titleLabel_->m_hWnd) titleLabel_->SetText(title);
}

RECT CUlBorderDlg::GetContentRect() const {
    RECT client = GetClientRect();
    return {leftEdge_, topEdge_, client.right - rightEdge_, client.bottom - bottomEdge_};
}

void CUlBorderDlg::CreateCloseButton() {
    if (closeButton_) return;
    HWND button = ::CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BORDER_CLOSE)), ResourceModule(),
                                    nullptr);
    if (!button) return;
    closeButton_.reset(new CButtonST());
    if (!closeButton_->SubclassWindow(button)) {
        ::DestroyWindow(button);
        closeButton_.reset();
        return;
    }
    closeButton_->SetBitmaps(IDB_CLOSE_HOVER, RGB(192, 192, 192), IDB_CLOSE_NORMAL, RGB(192, 192, 192));
    closeButton_->SizeToContent();
    closeButton_->DrawBorder(FALSE);
    closeButton_->DrawTransparent(TRUE);
}

void CUlBorderDlg::CreateTitleLabel() {
    if (titleLabel_) return;
    titleLabel_.reset(new CLabel());
    RECT empty = {0, 0, 0, 0};
    if (!titleLabel_->Create(title_, WS_CHILD | WS_VISIBLE, empty, m_hWnd, IDC_BORDER_TITLE)) {
        titleLabel_.reset();
        return;
    }
    titleLabel_->SetTextColor(RGB(255, 255, 255)).SetTransparent(TRUE);
}

BOOL CUlBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // What the frame's creation gives it: the band's button and label.
    CreateCloseButton();
    CreateTitleLabel();
    RECT client = GetClientRect();
    if (closeButton_)
        closeButton_->MoveWindow(client.right - kCloseButtonWidth, 2, kCloseButtonWidth, kCloseButtonHeight, TRUE);
    if (titleLabel_) titleLabel_->MoveWindow(20, 2, 200, 18, TRUE);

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
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (!content_) CreateContentPage();
    client = GetClientRect();
    OnSize(client.right, client.bottom);
    return TRUE;
}

void CUlBorderDlg::OnSize(int width, int height) {
    if (closeButton_ && closeButton_->m_hWnd)
        closeButton_->MoveWindow(width - kCloseButtonWidth, 2, kCloseButtonWidth, kCloseButtonHeight, TRUE);
    if (!content_ && m_hWnd) CreateContentPage();
    if (content_ && content_->m_hWnd) {
        content_->ShowWindow(SW_SHOW);
        content_->MoveWindow(leftEdge_, topEdge_, width - leftEdge_ - rightEdge_, height - topEdge_ - bottomEdge_,
                             TRUE);
    }
}

BOOL CUlBorderDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_BORDER_CLOSE) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(id, code, control);
}

void CUlBorderDlg::Paint(HDC dc) {
    RECT client = GetClientRect();
    int width = client.right, height = client.bottom;
    SIZE skin = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(IDB_BORDER_FRAME_SKIN, &skin);
    if (!bitmap) return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ previousBitmap = ::SelectObject(source, bitmap);
    int previousMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    // The four edge strips; the content window covers the inside.
    ::StretchBlt(dc, 0, 0, width, topEdge_, source, 0, 0, skin.cx, topEdge_, SRCCOPY);
    ::StretchBlt(dc, 0, 0, leftEdge_, height, source, 0, 0, leftEdge_, skin.cy, SRCCOPY);
    ::StretchBlt(dc, width - rightEdge_, 0, rightEdge_, height, source, skin.cx - rightEdge_, 0, rightEdge_, skin.cy,
                 SRCCOPY);
    ::StretchBlt(dc, 0, height - bottomEdge_, width, bottomEdge_, source, 0, skin.cy - bottomEdge_, skin.cx,
                 bottomEdge_, SRCCOPY);
    ::SetStretchBltMode(dc, previousMode);
    ::SelectObject(source, previousBitmap);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
}

void CUlBorderDlg::DestroyChildren() {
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
        SetTitle(wParam ? reinterpret_cast<const char*>(wParam) : "");
        return 0;
    case WM_DESTROY: {
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        DestroyChildren();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
