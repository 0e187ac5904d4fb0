// The pages' HTML click maps, with a fake document: which page classes
// carry the map of "ButtonOK" and "ButtonCancel", that a click reaches the
// handler the map names, and that a click after the page has gone runs
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "course_web_dlg.h"
#include "detail_windows.h"
#include "fake_html_document.h"
#include "fake_page_browser.h"
#include "material_data_root.h"
#include "material_web_dlg.h"
#include "page_resource.h"
#include "page_test_support.h"

namespace {

// Download manager that refuses every download and ignores notify windows, so the store page can
// be given managers without any real download work; AddDownload always answers FALSE.
class NoDownloads : public IMaterialDownloads {
public:
    BOOL AddDownload(const std::string&, const std::string&) override { return FALSE; }
    void CancelDownload(const std::string&) override {}
    void AddNotifyWindow(HWND) override {}
    void RemoveNotifyWindow(HWND) override {}
};

// Install manager with no effect: every call is ignored, and the task and status calls answer 0.
class NoInstalls : public IMaterialInstalls {
public:
    void SetOwnerPage(HWND) override {}
    void SetMainWindow(HWND) override {}
    void AddNotifyWindow(HWND) override {}
    void RemoveNotifyWindow(HWND) override {}
    int AddInstallTask(const std::string&, const std::string&) override { return 0; }
    int NotifyStatus(const std::string&, int) override { return 0; }
    void QueueUninstall(const std::string&) override {}
};

// Records which handler a click reached.
class RecordingPage : public CCommonErrWebDlg {
public:
    // The vector is not owned and must outlive every click that can reach this page.
    RecordingPage(HWND parent, std::vector<std::string>* calls) : CCommonErrWebDlg(parent), calls_(calls) {}

protected:
    // Neither override calls the base handler, so a click only records its name and the page stays
    // up for the later documents.
    void OnOK() override { calls_->push_back("OnOK"); }
    void OnCancel() override { calls_->push_back("OnCancel"); }

private:
    std::vector<std::string>* calls_;
};

class ClickMapTest : public ::testing::Test {
protected:
    // Called before each test so that every page built here uses the test hosts.
    void SetUp() override { page_test::UseTestHosts(); }

    // The page shows the document (a placeholder page's buttons and one
    // element of no map), and the document completes.
    void Show(CUlDHtmlDialog* page, FakeHtmlDocument* document, bool isTop = true) {
        // Elements are added before the document-complete event because the page binds its map at
        // that point, and Bind fails for an id that is not in the document.
        for (const wchar_t* id : {L"ButtonOK", L"ButtonCancel", L"Other"}) document->AddElement(id);
        // The browser is found by the page's window, so the page must already be created; an
        // ASSERT in this void helper only returns from Show, and the caller's later checks still
        // run.
        FakePageBrowser* browser = factory_.ForWindow(page->m_hWnd);
        ASSERT_NE(nullptr, browser);
        browser->document = document;
        // The address is the page's own HTML resource; isTop false stands for a frame's document,
        // for which the second test expects no handlers.
        browser->events->OnDocumentComplete(HtmlResourceUrl(page->GetHtmlResourceId()), isTop);
    }

    // Declared first, so it is built before and destroyed after the factory and the parent window.
    MaterialDataRoot root_{"clickmap"};
    // Installs the fake browser factory for the fixture's lifetime, so pages created in a test get
    // browsers that ForWindow can find.
    FakeBrowserFactory factory_;
    page_test::ParentWindow parent_;
};

TEST_F(ClickMapTest, EachPageClassCarriesItsOwnMap) {
    CUMaterialWebDlg store(parent_.hwnd());
    store.SetManagersForPage(std::unique_ptr<IMaterialDownloads>(new NoDownloads()),
                             std::unique_ptr<IMaterialInstalls>(new NoInstalls()));
    CUCourseWebDlg course(parent_.hwnd());
    CMaterialDetailDlg materialDetail(parent_.hwnd());
    CCourseDetailDlg courseDetail(parent_.hwnd());
    // The four containers are created first because their page accessors are read in the case
    // table, and each case asserts that its page is non-null.
    for (CUlWebCtDlg* container : std::vector<CUlWebCtDlg*>{&store, &course, &materialDetail, &courseDetail})
        ASSERT_TRUE(container->Create());
    // Base classes built straight from resource ids, to tell which class in the hierarchy binds
    // the map.
    CUlDHtmlDialog family(IDD_MATERIAL_NAG_PAGE, IDR_HTML_MATERIAL_PAGE, parent_.hwnd());
    CUlNagWebDlg contentBase(IDD_MATERIAL_NAG_PAGE, IDR_HTML_MATERIAL_PAGE, parent_.hwnd());
    CUlErrWebDlg errorBase(IDD_COMMON_ERR_PAGE, IDR_HTML_ERROR_PAGE, parent_.hwnd());
    CUlProcessWebDlg loadingBase(IDD_COMMON_PROCESS_PAGE, IDR_HTML_LOADING_PAGE, parent_.hwnd());
    for (CUlDHtmlDialog* page : std::vector<CUlDHtmlDialog*>{&family, &contentBase, &errorBase, &loadingBase})
        ASSERT_TRUE(page->Create());

    // hasMap says whether ButtonOK and ButtonCancel both get handlers when the page's document
    // completes.
    struct Case {
        const char* name;
        CUlDHtmlDialog* page;
        bool hasMap;
    } cases[] = {
        {"CUlDHtmlDialog", &family, true},
        {"CUlNagWebDlg", &contentBase, false},
        {"CUlErrWebDlg", &errorBase, false},
        {"CUlProcessWebDlg", &loadingBase, false},
        {"CMaterialNagWebDlg", store.GetContentPage(), true},
        {"CMaterialErrWebDlg", store.GetErrorPage(), true},
        {"CWebProgress", store.GetLoadingPage(), true},
        {"CUCourseNagWwbDlg", course.GetContentPage(), false},
        {"CUCourseErrWebDlg", course.GetErrorPage(), true},
        {"CWebProgress of the tutorials", course.GetLoadingPage(), true},
        {"CMtDetailNagWebDlg", materialDetail.GetContentPage(), false},
        {"CCommonErrWebDlg", materialDetail.GetErrorPage(), true},
        {"CCommonProcessWebDlg", materialDetail.GetLoadingPage(), true},
        {"CCrDetailNagWebDlg", courseDetail.GetContentPage(), true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.page) << c.name;
        FakeHtmlDocument document;
        // A fresh document for each case; it is a local, so it lives only for this iteration.
        Show(c.page, &document);
        EXPECT_EQ(c.hasMap, document.HasHandler(L"ButtonOK")) << c.name;
        EXPECT_EQ(c.hasMap, document.HasHandler(L"ButtonCancel")) << c.name;
        // Other is never in a map, so a page that bound every element would fail here.
        EXPECT_FALSE(document.HasHandler(L"Other")) << c.name;
        if (c.hasMap) {
            // The page's OnOK: a page has no modal loop, so it only marks
            // the dialog as ending.
            EXPECT_TRUE(document.Click(L"ButtonOK")) << c.name;
            EXPECT_TRUE(c.page->IsModalEnding()) << c.name;
        }
        // The browser's pointer is cleared before the local document is destroyed at the end of
        // the iteration, so no later bind reaches a freed document.
        factory_.ForWindow(c.page->m_hWnd)->document = nullptr;
    }
}

TEST_F(ClickMapTest, ButtonsReachTheirHandlersWhileThePageLives) {
    std::vector<std::string> calls;
    // Held in a unique_ptr so the test can destroy the page partway through and then click.
    std::unique_ptr<RecordingPage> page(new RecordingPage(parent_.hwnd(), &calls));
    ASSERT_TRUE(page->Create());
    FakeHtmlDocument first;
    Show(page.get(), &first);
    EXPECT_TRUE(first.Click(L"ButtonOK"));
    EXPECT_TRUE(first.Click(L"ButtonCancel"));
    // Other exists but has no handler, so Click answers false and calls stays at two entries.
    EXPECT_FALSE(first.Click(L"Other"));
    EXPECT_EQ((std::vector<std::string>{"OnOK", "OnCancel"}), calls);

    // A frame's document gets no handlers.
    FakeHtmlDocument frame;
    Show(page.get(), &frame, false);
    EXPECT_FALSE(frame.HasHandler(L"ButtonOK"));

    // Each new document gets them again.
    FakeHtmlDocument second;
    // Binds again for the new document; first keeps its own handlers, which are not checked
    // further.
    Show(page.get(), &second);
    EXPECT_TRUE(second.Click(L"ButtonCancel"));
    EXPECT_EQ("OnCancel", calls.back());

    // A click after the page has gone reaches nothing.
    page.reset();
    // Destroying the page destroys its browser, whose destructor turns the shared alive flag
    // false; Click sees the flag and returns false without running the stored handler.
    EXPECT_FALSE(second.Click(L"ButtonOK"));
    // Three calls: OnOK and OnCancel from the first document and OnCancel from the second; the
    // click after the page was gone added nothing.
    EXPECT_EQ(3u, calls.size());
}

}  // namespace
