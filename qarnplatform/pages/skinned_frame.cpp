/*
 * Paints a popup frame's band and edges from one skin bitmap and keeps three child windows: the
 * content, the close button and the title label. A subclass calls CreateBandControls once its
 * window exists, then PlaceBandControls and PlaceContent with the client size whenever it lays
 * out. The edge widths are shared with those subclasses. WindowProc takes the paint and title
 * messages, and at WM_DESTROY it tears the children down. The destructor repeats that teardown for
 * a window that is still alive.
 */
#include "skinned_frame.h"

#include "page_messages.h"
#include "page_resource.h"
#include "resource.h"
#include "skin_button.h"

namespace {

// The title label's place in the band.
constexpr int kTitleLeft = 20, kTitleTop = 2, kTitleWidth = 200, kTitleHeight = 18;

}  // namespace

// The button is made at zero size and then subclassed. If subclassing fails, the raw window is
// destroyed so that no unowned child stays on the frame.
std::unique_ptr<CButtonST> CreateBandButton(HWND frame, const char* text, UINT id, UINT hoverBitmap,
                                            UINT normalBitmap) {
    HWND window = ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, frame,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ResourceModule(), nullptr);
    if (!window) return nullptr;
    std::unique_ptr<CButtonST> button(new CButtonST());
    if (!button->SubclassWindow(window)) {
        ::DestroyWindow(window);
        return nullptr;
    }
    SetUpSkinButton(button.get(), hoverBitmap, normalBitmap);
    return button;
}

CSkinnedFrame::CSkinnedFrame(UINT templateId, HWND parent, int bottomEdge)
    : CDialog(templateId, parent), bottomEdge_(bottomEdge) {}

CSkinnedFrame::~CSkinnedFrame() {
    // The window goes first, then DestroyChildren runs. That is harmless after WM_DESTROY has
    // already emptied the pointers, because every step checks for null and a live window.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CSkinnedFrame::SetTitle(const std::string& title) {
    // The text is kept even while no label exists. CreateBandControls builds the label from
    // title_, so a title set before creation still shows.
    title_ = title;
    if (titleLabel_ && titleLabel_->m_hWnd) titleLabel_->SetText(title);
}

void CSkinnedFrame::CreateBandControls() {
    if (!closeButton_)
        closeButton_ = CreateBandButton(m_hWnd, "Close", IDC_BORDER_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    if (!titleLabel_) {
        titleLabel_.reset(new CLabel());
        RECT empty = {0, 0, 0, 0};
        if (titleLabel_->Create(title_, WS_CHILD | WS_VISIBLE, empty, m_hWnd, IDC_BORDER_TITLE)) {
            titleLabel_->SetTextColor(RGB(255, 255, 255)).SetTransparent(TRUE);
        } else {
            // A label whose window failed is dropped, so later calls see null and a later
            // CreateBandControls tries again.
            titleLabel_.reset();
        }
    }
}

void CSkinnedFrame::PlaceBandControls(int width) {
    if (closeButton_ && closeButton_->m_hWnd)
        closeButton_->MoveWindow(width - kCloseButtonWidth, 2, kCloseButtonWidth, kCloseButtonHeight, TRUE);
    if (titleLabel_ && titleLabel_->m_hWnd) titleLabel_->MoveWindow(kTitleLeft, kTitleTop, kTitleWidth, kTitleHeight, TRUE);
}

void CSkinnedFrame::PlaceContent(int width, int height) {
    if (!content_ || !content_->m_hWnd) return;
    content_->ShowWindow(SW_SHOW);
    // For a 400 by 300 client area and a bottom edge of 6, the content lies at (3, 22) with size
    // 394 by 272.
    content_->MoveWindow(leftEdge_, topEdge_, width - leftEdge_ - rightEdge_, height - topEdge_ - bottomEdge_, TRUE);
}

BOOL CSkinnedFrame::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_BORDER_CLOSE) {
        // The close button ends the dialog through OnOK, so closing the frame behaves like
        // confirming it.
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(id, code, control);
}

void CSkinnedFrame::DoPaint(HDC dc) {
    RECT client = GetClientRect();
    const int width = client.right, height = client.bottom;
    SIZE skin = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(IDB_BORDER_FRAME_SKIN, &skin);
    // Without the skin nothing is painted, and no memory DC is made.
    if (!bitmap) return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ previousBitmap = ::SelectObject(source, bitmap);
    // HALFTONE stretching requires the brush origin to be reset afterwards, which the next call
    // does. Each strip keeps its thickness from the skin and stretches only along the edge.
    int previousMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    // The four edge strips, each stretched from the same strip of the skin;
    // the content window covers the inside.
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

void CSkinnedFrame::DestroyChildren() {
    // The content is destroyed first, then the close button, then the label. Windows already gone
    // are skipped, so a second call is harmless.
    for (CWnd* child : {content_.get(), static_cast<CWnd*>(closeButton_.get()), static_cast<CWnd*>(titleLabel_.get())}) {
        if (child && child->m_hWnd && ::IsWindow(child->m_hWnd)) ::DestroyWindow(child->m_hWnd);
    }
    content_.reset();
    closeButton_.reset();
    titleLabel_.reset();
}

LRESULT CSkinnedFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Transparent controls of the band draw the skin under them through
    // WM_PRINTCLIENT.
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kPrintClientMessage, &painted)) return painted;
    switch (message) {
    case WM_SET_FRAME_TITLE:
        // The text is copied into title_ before returning because the pointer is valid only during
        // the call. A null wParam clears the title.
        SetTitle(wParam ? reinterpret_cast<const char*>(wParam) : "");
        return 0;
    case WM_DESTROY: {
        // The base sees WM_DESTROY first, while the children are still windows, and only then are
        // they destroyed and their objects freed.
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        DestroyChildren();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
