// The page container's rule with a fake browser: which page shows after
// each navigation event of the content page, the load timer, the refresh
// link, events of frames inside the document, and the gate in front of
// window.external and of top-level navigation.
#include <gtest/gtest.h>

#include "detail_windows.h"
#include "fake_page_browser.h"
#include "page_address.h"
#include "page_resource.h"
#include "page_test_support.h"
#include "ul_web_ct_dlg.h"
#include "ul_web_pages.h"
#include "web/script_dispatch.h"

namespace {

using page_test::ServiceUrl;

class PageContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        page_test::UseTestHosts();
        container_.reset(new CMaterialDetailDlg(parent_.hwnd()));
        container_->SetUrl("http://client.tovemar.test:8081/detail/5330120312345601");
        container_->SetTitleWnd(titles_.hwnd());
        ASSERT_TRUE(container_->Create());
        container_->MoveWindow(0, 0, 600, 400);
        container_->ShowWindow(SW_SHOW);
    }

    FakePageBrowser* Browser(CUlDHtmlDialog* page) { return factory_.ForWindow(page->m_hWnd); }
    FakePageBrowser* Content() { return Browser(container_->GetContentPage()); }

    // Which page shows: 0 content, 1 error, 2 loading, -1 none or several.
    int Showing() {
        int shown = -1, count = 0;
        CUlDHtmlDialog* pages[] = {container_->GetContentPage(), container_->GetErrorPage(),
                                   container_->GetLoadingPage()};
        for (int i = 0; i < 3; ++i) {
            if (pages[i] && pages[i]->IsWindowVisible()) {
                shown = i;
                ++count;
            }
        }
        return count == 1 ? shown : -1;
    }
    // TRUE when the load timer was running (the check stops it).
    BOOL LoadTimerWasRunning() { return ::KillTimer(container_->m_hWnd, CUlWebCtDlg::TIMER_PAGE_LOAD); }

    FakeBrowserFactory factory_;
    page_test::ParentWindow parent_;
    page_test::FakeMainWindow titles_;
    std::unique_ptr<CMaterialDetailDlg> container_;
};

TEST_F(PageContainerTest, StartLoadsEachPageItsResourceAndTheContentItsAddress) {
    ASSERT_NE(nullptr, Content());
    EXPECT_EQ((std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_MATERIAL_DETAIL_PAGE),
                                         ServiceUrl(L"/detail/5330120312345601")}),
              Content()->navigations);
    EXPECT_EQ(std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_ERROR_PAGE)},
              Browser(container_->GetErrorPage())->navigations);
    EXPECT_EQ(std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_LOADING_PAGE)},
              Browser(container_->GetLoadingPage())->navigations);
    EXPECT_EQ(0, Showing());
}

TEST_F(PageContainerTest, EmptyAddressStaysOnTheResource) {
    CCourseDetailDlg other(parent_.hwnd());
    ASSERT_TRUE(other.Create());
    EXPECT_EQ(std::vector<std::wstring>{HtmlResourceUrl(IDR_HTML_COURSE_DETAIL_PAGE)},
              factory_.ForWindow(other.GetContentPage()->m_hWnd)->navigations);
}

TEST_F(PageContainerTest, NavigationEventsChooseThePage) {
    const std::wstring url = ServiceUrl(L"/detail/5330120312345601");
    ASSERT_TRUE(Content()->BeforeNavigate(url));
    EXPECT_EQ(2, Showing());
    Content()->events->OnNavigateComplete(url, true);  // code 3 changes no page
    EXPECT_EQ(2, Showing());
    Content()->events->OnDocumentComplete(url, true);
    EXPECT_EQ(0, Showing());
    EXPECT_FALSE(LoadTimerWasRunning());

    ASSERT_TRUE(Content()->BeforeNavigate(url));
    EXPECT_TRUE(Content()->NavigateError(url));  // the browser's own error page is cancelled
    EXPECT_EQ(1, Showing());
    EXPECT_FALSE(LoadTimerWasRunning());

    // A late document-complete shows the content again.
    Content()->events->OnDocumentComplete(url, true);
    EXPECT_EQ(0, Showing());

    ::SendMessageA(container_->m_hWnd, WM_CONTENT_PAGE_EVENT, 4, 0);
    EXPECT_EQ(0, Showing());
}

TEST_F(PageContainerTest, StartingNavigationSetsTheTimerAndItsEndStopsLoading) {
    ASSERT_TRUE(Content()->BeforeNavigate(ServiceUrl(L"/a")));
    ASSERT_TRUE(Content()->BeforeNavigate(ServiceUrl(L"/b")));  // one timer, set again
    EXPECT_TRUE(LoadTimerWasRunning());
    ::SendMessageA(container_->m_hWnd, WM_TIMER, CUlWebCtDlg::TIMER_PAGE_LOAD, 0);
    EXPECT_EQ(1, Content()->stops);
    EXPECT_EQ(1, Showing());
    ::SendMessageA(container_->m_hWnd, WM_TIMER, 7, 0);  // other timers: nothing
    EXPECT_EQ(1, Content()->stops);
}

TEST_F(PageContainerTest, EventsOfFramesInsideTheDocumentChangeNothing) {
    const std::wstring frame = L"http://ads.example/frame";
    EXPECT_TRUE(Content()->BeforeNavigate(frame, false));  // frames are not the page's to refuse
    EXPECT_TRUE(Content()->NavigateError(frame, false));   // but never show the browser's error page
    Content()->events->OnDocumentComplete(frame, false);
    EXPECT_EQ(0, Showing());
    EXPECT_FALSE(LoadTimerWasRunning());
}

TEST_F(PageContainerTest, RefreshLinkNavigatesTheContentAgain) {
    FakePageBrowser* error = Browser(container_->GetErrorPage());
    error->topUrl = HtmlResourceUrl(IDR_HTML_ERROR_PAGE);
    IDispatch* external = container_->GetErrorPage()->GetExternal();
    size_t before = Content()->navigations.size();
    EXPECT_EQ(S_OK, CallScriptFunction(external, L"DoRefresh", {}));
    ASSERT_EQ(before + 1, Content()->navigations.size());
    EXPECT_EQ(ServiceUrl(L"/detail/5330120312345601"), Content()->navigations.back());

    ::SendMessageA(container_->m_hWnd, WM_PAGE_REFRESH_REQUEST, 0, 0);
    EXPECT_EQ(before + 1, Content()->navigations.size());

    // A document from elsewhere in the error page's browser reaches nothing.
    error->topUrl = L"http://elsewhere.example/";
    EXPECT_EQ(E_ACCESSDENIED, CallScriptFunction(external, L"DoRefresh", {}));
    EXPECT_EQ(before + 1, Content()->navigations.size());
    external->Release();
}

TEST_F(PageContainerTest, TopLevelNavigationAwayFromThePlatformIsCancelled) {
    EXPECT_FALSE(Content()->BeforeNavigate(L"http://elsewhere.example/"));
    EXPECT_EQ(0, Showing());
    EXPECT_FALSE(LoadTimerWasRunning());
}

TEST_F(PageContainerTest, SizingMovesEveryPageAndItsBrowser) {
    container_->MoveWindow(0, 0, 500, 300);
    for (CUlDHtmlDialog* page : {container_->GetContentPage(), container_->GetErrorPage(), container_->GetLoadingPage()}) {
        RECT rect = page->GetRectInParent();
        EXPECT_EQ(0, rect.left);
        EXPECT_EQ(500, rect.right);
        EXPECT_EQ(300, rect.bottom);
        EXPECT_EQ(500, Browser(page)->rect.right);
    }
}

TEST_F(PageContainerTest, ContentWindowTextFollowsTheDocumentTitle) {

    Content()->title = L"素材详情";
    Content()->events->OnNavigateComplete(ServiceUrl(L"/d"), true);
    EXPECT_EQ("素材详情", container_->GetContentPage()->GetWindowText());
    Content()->title.clear();
    Content()->events->OnNavigateComplete(ServiceUrl(L"/d"), true);
    EXPECT_EQ("", container_->GetContentPage()->GetWindowText());
}

TEST_F(PageContainerTest, KeysStayInThePage) {
    CUlDHtmlDialog* page = container_->GetContentPage();
    for (WPARAM key : {static_cast<WPARAM>(VK_ESCAPE), static_cast<WPARAM>(VK_RETURN)}) {
        MSG msg = {page->m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
        EXPECT_TRUE(page->PreTranslateMessage(&msg)) << key;
    }
    MSG f5 = {page->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    EXPECT_TRUE(page->IsBrowserKeyHandled(f5));
    MSG a = {page->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(page->IsBrowserKeyHandled(a));
    EXPECT_FALSE(page->PreTranslateMessage(&a));
    EXPECT_TRUE(container_->m_hWnd && ::IsWindow(container_->m_hWnd));
}

// Until every slot holds a page with its window, ShowPage leaves each page
// shown or hidden as it was.
TEST(PageSwitcher, NothingBeforeAllThreePagesExist) {
    FakeBrowserFactory browsers;
    page_test::ParentWindow parent;
    CUlWebDlgMgr::Slot content(new CCommonProcessWebDlg(parent.hwnd()));
    CUlWebDlgMgr::Slot error(new CCommonErrWebDlg(parent.hwnd()));
    CUlWebDlgMgr::Slot loading(new CWebProgress(parent.hwnd()));
    CUlWebDlgMgr::Slot missing;
    ASSERT_TRUE(content->Create());
    ASSERT_TRUE(error->Create());
    content->ShowWindow(SW_SHOW);
    auto unchanged = [&] { return content->IsWindowVisible() && !error->IsWindowVisible(); };

    CUlWebDlgMgr switcher;
    switcher.ShowPage(kShowErrorPage);  // no slots handed over
    EXPECT_TRUE(unchanged());
    switcher.SetPages(&content, &error, &missing);  // an empty slot
    switcher.ShowPage(kShowErrorPage);
    EXPECT_TRUE(unchanged());
    switcher.SetPages(&content, &error, &loading);  // a page without its window
    switcher.ShowPage(kShowErrorPage);
    switcher.ShowPage(kShowLoadingPage);
    EXPECT_TRUE(unchanged());

    // The same call switches once all three exist.
    ASSERT_TRUE(loading->Create());
    switcher.ShowPage(kShowErrorPage);
    EXPECT_FALSE(content->IsWindowVisible());
    EXPECT_TRUE(error->IsWindowVisible());
}

TEST(PageAddress, OnlyThePlatformsHostsAndTheProgramsResources) {
    page_test::UseTestHosts();
    struct Case {
        const wchar_t* url;
        bool trusted;
    } cases[] = {
        {L"http://client.tovemar.test:8081/client/tool/list/", true},
        {L"http://CLIENT.tovemar.test:8081/x", true},
        {L"http://web.tovemar.test:8080", true},
        {L"http://web.tovemar.test:8080?x=1", true},
        {L"http://client.tovemar.test:8082/", false},  // another port
        {L"http://client.tovemar.test/", false},       // port 80
        {L"https://client.tovemar.test:8081/", false},
        {L"http://user@client.tovemar.test:8081/", false},
        {L"http://client.tovemar.test:8081@evil.example/", false},
        {L"http://client.tovemar.test.evil.example:8081/", false},
        {L"http://evil.example/?client.tovemar.test:8081", false},
        {L"file:///C:/x.html", false},
        {L"javascript:alert(1)", false},
        {L"about:blank", false},
        {L"", false},
        {L"res://C:\\other.exe/111", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.trusted, IsTrustedPageAddress(std::wstring(c.url))) << c.url;
    // The program's resources, however the browser spells the file name.
    std::wstring own = HtmlResourceUrl(IDR_HTML_ERROR_PAGE);
    EXPECT_TRUE(IsTrustedPageAddress(own));
    std::wstring spelled;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own.compare(i, 3, L"%5C") == 0) {
            spelled += L'/';
            i += 2;
        } else {
            spelled += static_cast<wchar_t>(::towupper(own[i]));
        }
    }
    EXPECT_TRUE(IsTrustedPageAddress(spelled)) << spelled;
    std::wstring other = own;
    other.insert(own.find(L"/#"), L".evil");
    EXPECT_FALSE(IsTrustedPageAddress(other)) << other;
}

}  // namespace

namespace {

// A machine without a WebBrowser control: the pages paint themselves.
class NoBrowser : public FakePageBrowser {
public:
    bool Create(HWND, const RECT&, IPageBrowserEvents*) override { return false; }
};

TEST(PlainPages, WithoutABrowserTheContainerShowsItsErrorPageAndItsRefreshLink) {
    page_test::UseTestHosts();
    SetPageBrowserFactory([] { return std::unique_ptr<IPageBrowser>(new NoBrowser()); });
    page_test::ParentWindow parent;
    {
        CMaterialDetailDlg container(parent.hwnd());
        container.SetUrl("http://client.tovemar.test:8081/detail/1");
        ASSERT_TRUE(container.Create());
        container.ShowWindow(SW_SHOW);
        EXPECT_EQ(nullptr, container.GetContentPage()->GetBrowser());
        EXPECT_TRUE(container.GetErrorPage()->IsWindowVisible());
        HWND refresh = ::GetDlgItem(container.GetErrorPage()->m_hWnd, IDC_PAGE_REFRESH);
        ASSERT_NE(nullptr, refresh);
        // The refresh link tries again, fails again at once.
        ::SendMessageA(refresh, BM_CLICK, 0, 0);
        EXPECT_TRUE(container.GetErrorPage()->IsWindowVisible());
        EXPECT_FALSE(container.GetContentPage()->IsWindowVisible());
        page_test::PumpFor(50);
    }
    SetPageBrowserFactory(nullptr);
}

}  // namespace
