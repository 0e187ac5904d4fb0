/*
 * Implements the content, error and loading pages, each naming at construction the message it
 * reports to its parent with. The content page turns a navigation that cannot start into a
 * kPageNavigateFailed report, which the container answers with its error page. The error page's
 * refresh link, either an HTML page method or a bitmap button, becomes WM_PAGE_REFRESH_REQUEST
 * with wParam 1 sent to the parent. For their plain renderings, PaintPlainPage of the error and
 * loading pages draws the page with GDI using the layout constants below.
 */
#include "ul_web_pages.h"

#include "page_messages.h"
#include "page_resource.h"
#include "text_encoding.h"
#include "window/gdiplus_image.h"

namespace {

// The look of the HTML error and loading pages, for their plain renderings.
const COLORREF kErrorBackground = RGB(0xF7, 0xFD, 0xFF);
const COLORREF kLoadingBackground = RGB(0xE9, 0xF7, 0xFC);
const COLORREF kPageText = RGB(0x66, 0x66, 0x66);
// Vertical layout in client pixels: error picture at 100, its text at 100 + 120 + 10 = 230,
// refresh button at 100 + 120 + 36 = 256; loading text at 196 and its bar at 196 + 24 = 220.
const int kErrorBlockTop = 100;
const int kErrorPictureWidth = 160, kErrorPictureHeight = 120;
const int kRefreshWidth = 91, kRefreshHeight = 30;
const int kLoadingBlockTop = 196;
const int kLoadingBarWidth = 187, kLoadingBarHeight = 6;

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
    // The brush is created per call and deleted after use, so nothing is kept between paints.
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// A line of page text centred on the client width, 13 pixels high.
void DrawCentredText(HDC dc, const RECT& client, int top, const std::string& text) {
    // A negative height selects by character height, 13 pixels; the font is created and deleted on
    // each call.
    HFONT font = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    // The previous font is selected back before the new one is deleted, since a font still
    // selected into a DC must not be deleted.
    HGDIOBJ previous = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kPageText);
    // A 20-pixel box across the client width, e.g. top 230 on an 800-wide client gives {0, 230,
    // 800, 250}; without DT_VCENTER the text sits at its top.
    RECT line = {client.left, top, client.right, top + 20};
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::DeleteObject(font);
}

}  // namespace

CUlNagWebDlg::CUlNagWebDlg(UINT templateId, UINT htmlResourceId, HWND parent)
    : CUlDHtmlDialog(templateId, htmlResourceId, parent) {
    // Reports from this page, such as the failed navigation below, use WM_CONTENT_PAGE_EVENT, the
    // message CUlWebCtDlg::WindowProc dispatches.
    SetNotifyMessage(WM_CONTENT_PAGE_EVENT);
}

// The address is converted from ANSI to a wide string for the browser; the failure report reaches
// the container as kPageNavigateFailed, which also stops its load timer.
void CUlNagWebDlg::NavigateToUrl() {
    // Without a browser (no HTML engine on the machine) the navigation
    // fails at once, and the container shows its error page.
    if (!GetBrowser() || !GetBrowser()->Navigate(AnsiToWide(GetPageUrl()))) NotifyParent(kPageNavigateFailed);
}

void CUlNagWebDlg::StopLoading() {
    // Without a browser there is nothing to stop.
    if (GetBrowser()) GetBrowser()->Stop();
}

// No click entries for the base page kinds; the common pages override this with OkCancelClickMap.
std::vector<CUlDHtmlDialog::ClickEntry> CUlNagWebDlg::GetClickMap() { return {}; }
std::vector<CUlDHtmlDialog::ClickEntry> CUlErrWebDlg::GetClickMap() { return {}; }
std::vector<CUlDHtmlDialog::ClickEntry> CUlProcessWebDlg::GetClickMap() { return {}; }

CUlErrWebDlg::CUlErrWebDlg(UINT templateId, UINT htmlResourceId, HWND parent)
    : CUlDHtmlDialog(templateId, htmlResourceId, parent) {
    SetNotifyMessage(WM_ERROR_PAGE_EVENT);
}

void CUlErrWebDlg::DoRefresh() {
    // SendMessage, so the container's new navigation starts before DoRefresh returns; without a
    // window the request is skipped.
    if (m_hWnd) ::SendMessageA(GetParent(), WM_PAGE_REFRESH_REQUEST, 1, 0);
}

std::vector<CUlDHtmlDialog::PageMethod> CUlErrWebDlg::GetPageMethods() {
    // Exposes DoRefresh to the HTML page under that name with no arguments; the argument vector is
    // ignored.
    return {{"DoRefresh", 0, [this](const std::vector<std::string>&) { DoRefresh(); }}};
}

BOOL CUlErrWebDlg::OnInitDialog() {
    CUlDHtmlDialog::OnInitDialog();
    // Only without a browser does the page get a real button; with one, the HTML link calls
    // DoRefresh.
    if (!GetBrowser()) {
        // The plain page's refresh link: a button with the link's pictures.
        HWND button = ::CreateWindowExA(0, "BUTTON", "刷 新", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                        kRefreshWidth, kRefreshHeight, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_REFRESH)),
                                        ResourceModule(), nullptr);
        // If subclassing fails the plain button stays and still reaches OnCommand with BN_CLICKED.
        if (button && refresh_.SubclassWindow(button)) {
            // Hover bitmap first, then normal, each with the same grey as transparent colour.
            refresh_.SetBitmaps(IDB_PAGE_REFRESH_HOVER, RGB(192, 192, 192), IDB_PAGE_REFRESH, RGB(192, 192, 192));
            refresh_.DrawBorder(FALSE);
            refresh_.DrawTransparent(TRUE);
        }
        PlaceRefreshButton();
    }
    return TRUE;
}

void CUlErrWebDlg::PlaceRefreshButton() {
    if (!refresh_.m_hWnd) return;
    RECT client = GetClientRect();
    // Centred under the error picture: on an 800-wide client left = (800 - 91) / 2 = 354, top =
    // 256.
    int left = (client.right - kRefreshWidth) / 2;
    int top = kErrorBlockTop + kErrorPictureHeight + 36;
    refresh_.MoveWindow(left, top, kRefreshWidth, kRefreshHeight, TRUE);
}

BOOL CUlErrWebDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_PAGE_REFRESH && code == BN_CLICKED) {
        DoRefresh();
        return TRUE;
    }
    return CUlDHtmlDialog::OnCommand(id, code, control);
}

LRESULT CUlErrWebDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CUlDHtmlDialog::WindowProc(message, wParam, lParam);
    // The button is re-centred after the base has handled the size; PlaceRefreshButton returns at
    // once when no button was made.
    if (message == WM_SIZE) PlaceRefreshButton();
    return result;
}

void CUlErrWebDlg::PaintPlainPage(HDC dc, const RECT& client) {
    FillColour(dc, client, kErrorBackground);
    // E.g. 800 wide: (800 - 160) / 2 = 320.
    int pictureLeft = (client.right - kErrorPictureWidth) / 2;
    // A picture that fails to load is skipped; the text is still drawn.
    if (auto picture = LoadImageResource(IDR_PNG_PAGE_ERROR))
        DrawImageBlended(dc, picture.get(), pictureLeft, kErrorBlockTop, kErrorPictureWidth, kErrorPictureHeight);
    DrawCentredText(dc, client, kErrorBlockTop + kErrorPictureHeight + 10, "页面加载异常，请刷新重试");
}

CUlProcessWebDlg::CUlProcessWebDlg(UINT templateId, UINT htmlResourceId, HWND parent)
    : CUlDHtmlDialog(templateId, htmlResourceId, parent) {
    SetNotifyMessage(WM_LOADING_PAGE_EVENT);
}

void CUlProcessWebDlg::PaintPlainPage(HDC dc, const RECT& client) {
    FillColour(dc, client, kLoadingBackground);
    DrawCentredText(dc, client, kLoadingBlockTop, "加载中，请稍后...");
    // The animated strip of the HTML page, drawn still.
    int left = (client.right - kLoadingBarWidth) / 2;
    int top = kLoadingBlockTop + 24;
    RECT track = {left, top, left + kLoadingBarWidth, top + kLoadingBarHeight};
    FillColour(dc, track, RGB(0xC8, 0xE6, 0xF5));
    RECT run = {left, top, left + kLoadingBarWidth / 3, top + kLoadingBarHeight};
    FillColour(dc, run, RGB(0x3C, 0x9A, 0xE6));
}

// The default pages CUlWebCtDlg::CreateErrorPage and CreateProcessPage build with the container as
// parent.
CCommonErrWebDlg::CCommonErrWebDlg(HWND parent)
    : CUlErrWebDlg(IDD_COMMON_ERR_PAGE, IDR_HTML_ERROR_PAGE, parent) {}

CCommonProcessWebDlg::CCommonProcessWebDlg(HWND parent)
    : CUlProcessWebDlg(IDD_COMMON_PROCESS_PAGE, IDR_HTML_LOADING_PAGE, parent) {}

// Same HTML as the common loading page, under its own dialog template.
CWebProgress::CWebProgress(HWND parent) : CUlProcessWebDlg(IDD_WEB_PROGRESS_PAGE, IDR_HTML_LOADING_PAGE, parent) {}
