/*
 * The update dialog's tip page as a child dialog: the browser is made in OnInitDialog, follows the
 * dialog's size, and is let go on WM_DESTROY or in the destructor, whichever comes first. When no
 * browser exists, the paint path draws a fixed notice instead. Clicks on the page's two buttons
 * reach OnOK and OnCancel through bindings made after each top-level document loads.
 */
#include "html_dlg.h"

#include "resource.h"

CHtmlDlg::CHtmlDlg(HWND parent) : CDialog(IDD_HTML_DLG, parent) {}

CHtmlDlg::~CHtmlDlg() {
    ReleaseBrowser();
    // The browser is let go first, so DestroyWindow finds it null when WM_DESTROY arrives; the
    // font outlives the window because DoPaint may still use it.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);  // while this is still a CHtmlDlg
    if (font_) ::DeleteObject(font_);
}

bool CHtmlDlg::CreateIn(const RECT& area) {
    if (!Create()) return false;
    // The browser is sized after the dialog is moved, so it fills the final client area.
    MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    if (browser_) browser_->Move(GetClientRect());
    ShowWindow(SW_SHOW);
    return true;
}

BOOL CHtmlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    browser_ = CreatePageBrowser();
    if (browser_ && browser_->Create(m_hWnd, GetClientRect(), this)) {
        browser_->SetHostFlags(kHostFlags);
        browser_->Navigate(HtmlResourceUrl(IDR_HTML_TIP_PLACEHOLDER));
    } else {
        // A browser that could not be created is dropped, so every later check of browser_ sees
        // null and the notice is painted.
        browser_.reset();
    }
    return TRUE;
}

void CHtmlDlg::Navigate(const std::wstring& url) {
    if (browser_ && !url.empty()) browser_->Navigate(url);
}

void CHtmlDlg::OnNavigateComplete(const std::wstring&, bool isTop) {
    // Each document reads the flags anew.
    if (isTop && browser_) browser_->SetHostFlags(kHostFlags);
}

void CHtmlDlg::OnDocumentComplete(const std::wstring&, bool isTop) {
    if (!isTop || !browser_) return;
    // Bound again for each top-level document, since a new document brings new elements.
    browser_->BindElementClick(L"ButtonOK", [this] { OnOK(); });
    browser_->BindElementClick(L"ButtonCancel", [this] { OnCancel(); });
}

void CHtmlDlg::OnOK() { CDialog::OnOK(); }
void CHtmlDlg::OnCancel() { CDialog::OnCancel(); }

LRESULT CHtmlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    // Only while there is no browser are the paint messages named by the flags handled here,
    // returning their own result; otherwise they go on to the dialog.
    if (!browser_ && HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage, &painted)) return painted;
    switch (message) {
        case WM_SIZE:
            if (browser_) browser_->Move(GetClientRect());
            break;
        case WM_DESTROY:
            ReleaseBrowser();
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CHtmlDlg::DoPaint(HDC dc) {
    RECT client = GetClientRect();
    HBRUSH back = ::CreateSolidBrush(RGB(246, 250, 253));
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    if (!font_) {
        // Made once on first paint and kept until the destructor; if creation fails, the stock
        // font below is used.
        font_ = ::CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    }
    HGDIOBJ oldFont = ::SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(40, 52, 64));
    // Shrinking by 18 and 24 leaves side margins of 18 pixels and top and bottom margins of 24
    // pixels.
    RECT text = client;
    ::InflateRect(&text, -18, -24);
    ::DrawTextW(dc, L"发现新版本！\n\n新版本修正了已知问题并改进了使用体验。\n点击“升级”立即下载新版本，点击“稍后”下次再提醒。",
                -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
}

void CHtmlDlg::ReleaseBrowser() {
    // Reached from both WM_DESTROY and the destructor; the second call finds browser_ null and
    // returns.
    if (!browser_) return;
    browser_->Destroy();
    browser_.reset();
}
