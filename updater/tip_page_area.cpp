/*
 * The tip area is a plain child window. If an attached host can create its page inside it, the
 * page covers it; otherwise the area paints a fixed notice. The page address is built from the
 * version list's address, keeping its scheme, host and port.
 */
#include "tip_page_area.h"

namespace {

const wchar_t kAreaClass[] = L"KestrinUpdateTipArea";
const wchar_t kTipPath[] = L"/client/updatetip/";

}  // namespace

CUTipPageArea::~CUTipPageArea() {
    if (font_) DeleteObject(font_);
}

std::wstring CUTipPageArea::TipPageUrl(const std::wstring& listUrl) {
    size_t scheme = listUrl.find(L"://");
    if (scheme == std::wstring::npos) return std::wstring();
    size_t hostStart = scheme + 3;
    size_t hostEnd = listUrl.find_first_of(L"/?#", hostStart);
    std::wstring host = listUrl.substr(hostStart, hostEnd == std::wstring::npos ? std::wstring::npos : hostEnd - hostStart);
    // A host holding "@" is refused as well as an empty one.
    if (host.empty() || host.find(L'@') != std::wstring::npos) return std::wstring();
    return listUrl.substr(0, hostStart) + host + kTipPath;
}

bool CUTipPageArea::Create(HWND parent, const RECT& area) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    WNDCLASSW windowClass = {};
    // The class is registered only once per module instance, even when several areas are created.
    if (!GetClassInfoW(instance, kAreaClass, &windowClass)) {
        windowClass.lpfnWndProc = &CUTipPageArea::Proc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kAreaClass;
        RegisterClassW(&windowClass);
    }
    window_ = CreateWindowExW(0, kAreaClass, L"", WS_CHILD | WS_VISIBLE, area.left, area.top, area.right - area.left,
                              area.bottom - area.top, parent, nullptr, instance, this);
    if (!window_) return false;
    font_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    if (host_) {
        // The host gets the area's whole client rectangle, in the area's own coordinates.
        RECT inner = {0, 0, area.right - area.left, area.bottom - area.top};
        // A host that fails leaves hostShown_ false; Create still returns true, since the area
        // itself exists.
        hostShown_ = host_->Create(window_, inner);
    }
    return true;
}

void CUTipPageArea::Navigate(const std::wstring& url) {
    url_ = url;
    if (hostShown_ && !url.empty()) host_->Navigate(url);
    // Repainting is needed because Paint depends on whether a page is shown.
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK CUTipPageArea::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages before WM_NCCREATE find no object and go to the default procedure.
    auto* self = reinterpret_cast<CUTipPageArea*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && self) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        self->Paint(dc, client);
        EndPaint(window, &paint);
        return 0;
    }
    // Background erasing is skipped because Paint fills the whole client area itself.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}

void CUTipPageArea::Paint(HDC dc, const RECT& client) {
    HBRUSH back = CreateSolidBrush(RGB(246, 250, 253));
    FillRect(dc, &client, back);
    DeleteObject(back);
    // With a page shown, only the background is filled; the host's window lies over it.
    if (hostShown_) return;
    HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(40, 52, 64));
    RECT text = client;
    InflateRect(&text, -18, -24);
    DrawTextW(dc, L"发现新版本！\n\n新版本修正了已知问题并改进了使用体验。\n点击“升级”立即下载新版本，点击“稍后”下次再提醒。",
              -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}
