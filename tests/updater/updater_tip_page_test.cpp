// The update dialog's tip page with a browser that records what the page
// asks of it (no HTML engine here): where the page sits, where it goes, its
// host flags after every navigation, and its placeholder's OK and Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fake_page_browser.h"
#include "html_dlg.h"
#include "resource.h"
#include "updater_dlg.h"

namespace {

class TipBrowser : public FakePageBrowser {
public:
    bool Navigate(const std::wstring& url) override {
        // Records the flags before the base navigation runs, so each entry shows what the page had
        // set before that load began.
        flagsAtNavigation.push_back(hostFlags);
        return FakePageBrowser::Navigate(url);
    }
    void SetHostFlags(DWORD flags) override { hostFlags = flags; }
    // Keyed by element id, so binding the same id again replaces the handler. It always reports
    // success.
    bool BindElementClick(const std::wstring& id, std::function<void()> onClick) override {
        clicks[id] = onClick;
        return true;
    }

    DWORD hostFlags = 0;
    std::vector<DWORD> flagsAtNavigation;
    std::map<std::wstring, std::function<void()>> clicks;
};

// Every page made while it lives gets a TipBrowser.
class TipBrowsers {
public:
    // Each page made while this object lives gets a TipBrowser. Its raw pointer is kept in made
    // while the page takes ownership through the unique_ptr, so the pointers dangle once their
    // page is destroyed.
    TipBrowsers() {
        SetPageBrowserFactory([this] {
            auto* browser = new TipBrowser();
            made.push_back(browser);
            return std::unique_ptr<IPageBrowser>(browser);
        });
    }
    // Clears the factory so that pages made after this object is gone do not use TipBrowsers.
    ~TipBrowsers() { SetPageBrowserFactory(nullptr); }
    std::vector<TipBrowser*> made;  // owned by their pages
};

RECT PlaceInParent(HWND child) {
    RECT box;
    GetWindowRect(child, &box);
    // With two points, MapWindowPoints converts both corners of the screen rectangle into the
    // parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// The dialog of the test below; its checks run inside the dialog's modal
// loop, once the dialog is up.
CUPDaterDlg* g_dialog = nullptr;
// Set by the timer callback once the checks have run, so the test can tell that they ran before
// the modal loop ended.
bool g_checked = false;

void CheckTipPage() {
    CHtmlDlg* page = g_dialog->TipPage();
    const RECT place = PlaceInParent(page->m_hWnd);
    EXPECT_EQ(g_dialog->Window(), GetParent(page->m_hWnd));
    // This matches the rectangle {4, 26, 372, 224} that the other tests give CreateIn: width 372 -
    // 4 = 368 and height 224 - 26 = 198.
    EXPECT_EQ(4, place.left);
    EXPECT_EQ(26, place.top);
    EXPECT_EQ(368, place.right - place.left);
    EXPECT_EQ(198, place.bottom - place.top);
    EXPECT_TRUE(IsWindowVisible(page->m_hWnd));
    EXPECT_EQ(static_cast<UINT>(IDD_HTML_DLG), page->GetTemplateId());

    // The cast holds only because the test's TipBrowsers installed the factory before the dialog
    // made its page.
    auto* browser = static_cast<TipBrowser*>(page->GetBrowser());
    ASSERT_NE(nullptr, browser);
    // The placeholder first, then the tip page on the list's host; the
    // flags are in place before anything loads.
    EXPECT_EQ((std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_TIP_PLACEHOLDER),
                                         L"http://updates.example:8080/client/updatetip/"}),
              browser->navigations);
    // The same flag value is recorded at both navigations, so the page set it before the
    // placeholder loaded, not only afterwards.
    EXPECT_EQ((std::vector<DWORD>{0x84, 0x84}), browser->flagsAtNavigation);
    // The browser fills the page.
    EXPECT_EQ(368, browser->rect.right - browser->rect.left);
    EXPECT_EQ(198, browser->rect.bottom - browser->rect.top);

    // Each navigation sets the flags again, whatever happened to them.
    for (const std::wstring& url : {HtmlResourceUrl(IDR_HTML_TIP_PLACEHOLDER),
                                    std::wstring(L"http://updates.example:8080/client/updatetip/")}) {
        browser->hostFlags = 0;
        browser->Load(url);
        EXPECT_EQ(0x84u, browser->hostFlags) << url;
    }
    browser->hostFlags = 0;
    // The false argument passes a navigation that is not the page's own, and the page must leave
    // the flags alone for it.
    browser->events->OnNavigateComplete(L"http://ads.example/frame", false);
    EXPECT_EQ(0u, browser->hostFlags) << "a frame's navigation is not the page's";
}

// A thread timer with no window. It is dispatched by whatever message loop the thread runs,
// including the dialog's modal loop, every 50 ms until the tip page exists.
void CALLBACK CheckTipPageOnce(HWND, UINT, UINT_PTR id, DWORD) {
    // A tick that is already queued after KillTimer is caught by g_checked, so the checks run
    // once.
    if (g_checked || !g_dialog->TipPage()) return;
    KillTimer(nullptr, id);
    g_checked = true;
    CheckTipPage();
    // Clicking Later ends the modal ShowPreview, which lets the test continue past it.
    PostMessageW(g_dialog->Window(), WM_COMMAND, MAKEWPARAM(IDC_LATER, BN_CLICKED), 0);
}

TEST(UpdaterTipPage, TheUpdateDialogShowsTheServersTipPageInItsMiddle) {
    TipBrowsers browsers;
    CUPDaterDlg dialog(L"UPDater.exe \"C:\\Kestrin\\Dravik.exe\" \"http://updates.example:8080/client/files.xml\"");
    g_dialog = &dialog;
    g_checked = false;
    // Started before ShowPreview, because ShowPreview does not return until the dialog closes.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &CheckTipPageOnce);
    ASSERT_NE(0u, timer);
    dialog.ShowPreview(GetModuleHandleW(nullptr));
    KillTimer(nullptr, timer);
    g_dialog = nullptr;
    EXPECT_TRUE(g_checked);
    // Exactly one browser is made during the run: the tip page's.
    EXPECT_EQ(1u, browsers.made.size());
}

TEST(UpdaterTipPage, WithoutAnUpdateServerOnlyThePlaceholderShows) {
    TipBrowsers browsers;
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 376, 282, nullptr, nullptr, nullptr, nullptr);
    CUCommandLine arguments;
    // The list is given as a bare "files.xml" with no server, and the test expects only the
    // placeholder to be loaded from that.
    ASSERT_TRUE(arguments.Parse(L"UPDater.exe \"C:\\Kestrin\\Dravik.exe\" \"files.xml\""));
    {
        CHtmlDlg page(parent);
        // The same rectangle as the dialog's tip area that the first test checks.
        ASSERT_TRUE(page.CreateIn({4, 26, 372, 224}));
        page.Navigate(arguments.TipPageUrl());
        ASSERT_EQ(1u, browsers.made.size());
        EXPECT_EQ(std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_TIP_PLACEHOLDER)}, browsers.made[0]->navigations);
    }
    DestroyWindow(parent);
}

// Records what the placeholder's buttons reach.
class RecordingPage : public CHtmlDlg {
public:
    using CHtmlDlg::CHtmlDlg;
    int oks = 0;
    int cancels = 0;

protected:
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
};

TEST(UpdaterTipPage, ThePlaceholdersHiddenButtonsAreOkAndCancel) {
    TipBrowsers browsers;
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 376, 282, nullptr, nullptr, nullptr, nullptr);
    {
        RecordingPage page(parent);
        ASSERT_TRUE(page.CreateIn({4, 26, 372, 224}));
        TipBrowser* browser = browsers.made.at(0);
        // Handlers are bound only once a document has loaded. The fake's Load stands for the
        // placeholder finishing its load, and after it both buttons must be bound.
        EXPECT_TRUE(browser->clicks.empty()) << "tied only once a document is there";
        browser->Load(HtmlResourceUrl(IDR_HTML_TIP_PLACEHOLDER));
        ASSERT_EQ(2u, browser->clicks.size());
        browser->clicks.at(L"ButtonOK")();
        EXPECT_EQ(1, page.oks);
        EXPECT_EQ(0, page.cancels);
        browser->clicks.at(L"ButtonCancel")();
        EXPECT_EQ(1, page.cancels);
    }
    DestroyWindow(parent);

    // The placeholder itself: GB2312, the page's body id, both buttons hidden.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_HTML_TIP_PLACEHOLDER), MAKEINTRESOURCEW(23));
    ASSERT_NE(nullptr, found);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    const std::string html(bytes, SizeofResource(nullptr, found));
    for (const char* part : {"charset=gb2312", "<body id=\"CHtmlDlg\"",
                             "<button id=\"ButtonOK\" type=\"button\" style=\"display: none\">",
                             "<button id=\"ButtonCancel\" type=\"button\" style=\"display: none\">"}) {
        EXPECT_NE(std::string::npos, html.find(part)) << part;
    }
}

TEST(UpdaterTipPage, WithoutABrowserThePageStillStandsAndNavigatesNowhere) {
    SetPageBrowserFactory([] {
        struct NoBrowser : FakePageBrowser {
            // A browser whose Create fails. The page must then drop it, so GetBrowser returns null
            // while the window still exists.
            bool Create(HWND, const RECT&, IPageBrowserEvents*) override { return false; }
        };
        return std::unique_ptr<IPageBrowser>(new NoBrowser());
    });
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 376, 282, nullptr, nullptr, nullptr, nullptr);
    {
        CHtmlDlg page(parent);
        ASSERT_TRUE(page.CreateIn({4, 26, 372, 224}));
        EXPECT_EQ(nullptr, page.GetBrowser());
        page.Navigate(L"http://updates.example/client/updatetip/");  // nothing to do it with
        // Forces a paint with no browser present, to check that the page's own painting leaves the
        // window intact.
        UpdateWindow(page.m_hWnd);  // paints its own notice
        EXPECT_TRUE(IsWindow(page.m_hWnd));
    }
    DestroyWindow(parent);
    SetPageBrowserFactory(nullptr);
}

}  // namespace
