// Shows a page window for a few seconds so that a person can look at it
// (scripts/page_screenshots.sh captures the screen). No HTML engine is
// needed: the pages paint their plain renderings.
//   page_gallery.exe <name> [milliseconds]
// names: detail-error, detail-loading, detail-content (the detail frame);
//        store-error, store-loading (the store's container in a frame of the
//        main window's page area, with its install state strip);
//        noborder, noborder-max (the resizable frame, and maximised)
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "detail_windows.h"
#include "material_data_root.h"
#include "material_task_events.h"
#include "material_web_dlg.h"
#include "mt_db_tab_helper.h"
#include "mtstateinfodlg.h"
#include "page_messages.h"
#include "page_resource.h"
#include "ul_no_border_dlg.h"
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

const char kTitle[] = "素材详情 - 水彩笔刷";

// The resizable frame with a detail container inside, as a detail window
// would use it.
class GalleryNoBorderFrame : public CUlNoBorderDlg {
public:
    GalleryNoBorderFrame() : CUlNoBorderDlg(IDD_MT_DETAIL_FRAME, nullptr) {}

protected:
    BOOL CreateContentPage() override {
        std::unique_ptr<CMaterialDetailDlg> container(new CMaterialDetailDlg(m_hWnd));
        container->SetUrl("http://client.tovemar.example/client/tool/detail/5330120312345601");
        container->SetTitleWnd(m_hWnd);
        if (!container->Create()) return FALSE;
        SetContentWindow(std::move(container));
        return TRUE;
    }
};

DWORD g_closeAt = 0;
WPARAM g_event = kPageNavigateFailed;
bool g_maximise = false;
bool g_shown = false;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    auto* frame = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    if (!frame) return;
    if (!g_shown) {
        g_shown = true;
        ::SendMessageA(frame->m_hWnd, WM_SET_FRAME_TITLE, reinterpret_cast<WPARAM>(kTitle), 0);
        if (auto* resizable = dynamic_cast<CUlNoBorderDlg*>(frame)) {
            // Centred on the 1280 x 1024 screen at the detail windows' size.
            resizable->MoveWindow(194, 228, kDetailFrameWidth, kDetailFrameHeight);
            if (g_maximise) resizable->ToggleMaximized();
        }
        auto* skinned = dynamic_cast<CSkinnedFrame*>(frame);
        if (CWnd* content = skinned ? skinned->GetContentWindow() : nullptr)
            ::SendMessageA(content->m_hWnd, WM_CONTENT_PAGE_EVENT, g_event, 0);
    }
    if (::GetTickCount() >= g_closeAt) frame->EndDialog(IDOK);
}

// The store's container in a frame the size of the main window's page area
// (708 x 458, centred on the screen), with a few materials recorded and a
// download at 37%.
void ShowStore(unsigned ms) {
    MaterialDataRoot root("page_gallery_store");
    int serial = 10;
    for (int status : {kMtStatusInstalled, kMtStatusInstalled, kMtStatusUninstalling, kMtStatusInstalled})
        CMtDbDlTabHelper().SetStatus("53301203123456" + std::to_string(serial++), status);
    HWND frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 286, 283, 708, 458,
                                   nullptr, nullptr, nullptr, nullptr);
    {
        CUMaterialWebDlg store(frame);
        store.SetOwnerWnd(frame);
        if (!store.Create()) return;
        store.MoveWindow(0, 0, 708, 458);
        store.ShowWindow(SW_SHOW);
        ::SendMessageA(store.m_hWnd, WM_CONTENT_PAGE_EVENT, g_event, 0);
        // Two downloads wait and a third runs, as the download manager
        // reports them to the strip.
        CMtDbDlTabHelper().SetStatus("5330120312345620", kMtStatusWaiting);
        CMtDbDlTabHelper().SetStatus("5330120312345621", kMtStatusWaiting);
        if (CWnd* strip = store.GetStateDialog()) {
            std::string id = "5330120312345620";
            ::SendMessageA(strip->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadQueued, reinterpret_cast<LPARAM>(&id));
            tagDlStepParam step{4000, 1480, "5330120312345622"};
            ::SendMessageA(strip->m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadProgress,
                           reinterpret_cast<LPARAM>(&step));
        }
        const DWORD end = ::GetTickCount() + ms;
        ::SetTimer(nullptr, 0, 100, nullptr);  // wakes the loop to look at the clock
        RunMessageLoopUntil([&] { return ::GetTickCount() >= end; });
    }
    ::DestroyWindow(frame);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc > 1 ? argv[1] : "detail-error";
    unsigned ms = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3000;
    CGdiplusSession gdiplus;
    SetPageBrowserFactory([] { return std::unique_ptr<IPageBrowser>(new NoBrowser()); });
    if (name == "detail-loading" || name == "store-loading") g_event = kPageNavigateStarting;
    if (name == "detail-content") g_event = kPageDocumentComplete;
    if (name.compare(0, 6, "store-") == 0) {
        ShowStore(ms);
        return 0;
    }
    g_closeAt = ::GetTickCount() + ms;
    ::SetTimer(nullptr, 0, 100, &Tick);
    if (name.compare(0, 8, "noborder") == 0) {
        g_maximise = name == "noborder-max";
        GalleryNoBorderFrame frame;
        frame.DoModal();
        return 0;
    }
    CMtDetailMainDlg frame;
    frame.SetUrl("http://client.tovemar.example/client/tool/detail/5330120312345601");
    frame.DoModal();
    return 0;
}
