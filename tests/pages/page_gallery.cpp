// Shows the detail frame with one of its pages for a few seconds so that a
// person can look at it (scripts/page_screenshots.sh captures the screen).
// No HTML engine is needed: the pages paint their plain renderings.
//   page_gallery.exe <name> [milliseconds]
// names: detail-error, detail-loading, detail-content
#include <windows.h>

#include <cstdlib>
#include <string>

#include "detail_windows.h"
#include "page_messages.h"
#include "window/gdiplus_image.h"

namespace {

// A browser that cannot be made, as on a machine without an HTML engine.
class NoBrowser : public IPageBrowser {
public:
    bool Create(HWND, const RECT&, IPageBrowserEvents*) override { return false; }
    void Destroy() override {}
    bool Navigate(const std::wstring&) override { return false; }
    void Stop() override {}
    void Move(const RECT&) override {}
    std::wstring GetTopDocumentUrl() const override { return std::wstring(); }
    std::wstring GetDocumentTitle() const override { return std::wstring(); }
    IDispatch* GetScriptObject() override { return nullptr; }
    bool TranslateKey(MSG*) override { return false; }
    HWND GetWindow() const override { return nullptr; }
};

DWORD g_closeAt = 0;
WPARAM g_event = kPageNavigateFailed;
bool g_shown = false;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    auto* frame = dynamic_cast<CUlBorderDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    if (!frame) return;
    if (!g_shown) {
        g_shown = true;
        ::SendMessageA(frame->m_hWnd, WM_SET_FRAME_TITLE, reinterpret_cast<WPARAM>("素材详情 - 水彩笔刷"), 0);
        if (CWnd* content = frame->GetContentWindow()) ::SendMessageA(content->m_hWnd, WM_CONTENT_PAGE_EVENT, g_event, 0);
    }
    if (::GetTickCount() >= g_closeAt) frame->EndDialog(IDOK);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc > 1 ? argv[1] : "detail-error";
    unsigned ms = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3000;
    CGdiplusSession gdiplus;
    SetPageBrowserFactory([] { return std::unique_ptr<IPageBrowser>(new NoBrowser()); });
    if (name == "detail-loading") g_event = kPageNavigateStarting;
    if (name == "detail-content") g_event = kPageDocumentComplete;
    g_closeAt = ::GetTickCount() + ms;
    ::SetTimer(nullptr, 0, 100, &Tick);
    CMtDetailMainDlg frame;
    frame.SetUrl("http://client.tovemar.example/client/tool/detail/5330120312345601");
    frame.DoModal();
    return 0;
}
