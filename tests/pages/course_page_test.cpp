// The tutorial list's "openDetailPage" through the real bridge, driven by
// the stand-in's page script: points are settled before a tutorial opens,
// an empty or foreign address opens nothing and costs nothing.
#include <gtest/gtest.h>

#include "course_web_dlg.h"
#include "detail_windows.h"
#include "fake_page_browser.h"
#include "jscript_page.h"
#include "page_test_support.h"

namespace {

// A tutorial detail address on the test service host; the cases that open expect exactly this text
// to reach the opener.
const std::string kDetail = "http://client.tovemar.test:8081/client/course/detail/77";

class CoursePageTest : public ::testing::Test {
protected:
    // The opener is replaced before the page exists, so any detail the page opens lands in opened_
    // and not in a window; every open must be of the course kind.
    void SetUp() override {
        page_test::UseTestHosts();
        SetDetailWindowOpener([this](DetailKind kind, const std::string& url) {
            EXPECT_EQ(kCourseDetail, kind);
            opened_.push_back(url);
        });
        courses_.reset(new CUCourseWebDlg(parent_.hwnd()));
        ASSERT_TRUE(courses_->Create());
        page_ = courses_->GetCoursePage();
        ASSERT_NE(nullptr, page_);
        page_->SetNotifyWnd(main_.hwnd());
        // The browser's top address is set to the service's course list before any script runs.
        factory_.ForWindow(page_->m_hWnd)->topUrl = page_test::ServiceUrl(L"/client/course/list/");
        // The reference from GetExternal is released as soon as the script page has been built on
        // it.
        IDispatch* external = page_->GetExternal();
        script_.reset(new JScriptPage(external));
        external->Release();
        ASSERT_TRUE(script_->Run(page_test::PageScript())) << script_->LastError();
    }
    // The script goes before the pages it calls into, and the opener is reset last so that a later
    // test cannot reach this fixture's opened_.
    void TearDown() override {
        script_.reset();
        courses_.reset();
        SetDetailWindowOpener(nullptr);
    }

    // Builds a one-item courseItems array with id 77 and runs courseClick(0) on it, passing the
    // address through EncodePageText first; the result says whether the script ran, not whether
    // anything opened.
    bool OpenCourse(const std::string& points, const std::string& address) {
        std::string items = "var courseItems = [{id: '77', points: '" + points + "', detail: '" +
                            page_test::EncodePageText(address) + "'}];";
        return script_->Run(items + "courseClick(0);");
    }

    FakeBrowserFactory factory_;
    page_test::ParentWindow parent_;
    page_test::FakeMainWindow main_;
    page_test::BoxRecorder boxes_;
    std::unique_ptr<CUCourseWebDlg> courses_;
    CUCourseNagWwbDlg* page_ = nullptr;
    std::unique_ptr<JScriptPage> script_;
    std::vector<std::string> opened_;
};

// Points of "0" skip the pay request entirely.
TEST_F(CoursePageTest, PriceZeroOpensWithoutAskingTheMainWindow) {
    ASSERT_TRUE(OpenCourse("0", kDetail));
    EXPECT_TRUE(main_.received.empty());
    EXPECT_EQ(std::vector<std::string>{kDetail}, opened_);
}

TEST_F(CoursePageTest, OtherPricesArePaidFirst) {
    struct Case {
        const char* points;
        int asked;
        LRESULT answer;
        bool opens;
    } cases[] = {{"20", 20, 0, true}, {"00", 0, 0, true}, {"0.0", 0, 0, true}, {"20", 20, -1, false}};
    for (const Case& c : cases) {
        // Reset for each case, because main_ and opened_ carry over across the loop.
        main_.received.clear();
        opened_.clear();
        main_.payAnswer = c.answer;
        ASSERT_TRUE(OpenCourse(c.points, kDetail));
        ASSERT_EQ(1u, main_.received.size()) << c.points;
        EXPECT_EQ(WM_PAY_POINTS_REQUEST, main_.received[0].message);
        EXPECT_EQ(static_cast<WPARAM>(kPayForCourse), main_.received[0].wParam);
        EXPECT_EQ("77", main_.received[0].id);
        EXPECT_EQ("course", main_.received[0].kind);
        EXPECT_EQ(c.asked, main_.received[0].points);
        EXPECT_EQ(c.opens, !opened_.empty()) << c.points;
    }
}

TEST_F(CoursePageTest, AnAddressThatCannotShowCostsNothing) {
    // An empty address and one on a host other than the service's; neither asks for points nor
    // opens, and each shows one message box.
    for (const std::string& address : {std::string(), std::string("http://elsewhere.example/course/77")}) {
        ASSERT_TRUE(OpenCourse("20", address));
    }
    EXPECT_TRUE(main_.received.empty());
    EXPECT_TRUE(opened_.empty());
    // One box per address, both with the same text.
    EXPECT_EQ((std::vector<std::string>{"无法显示该页面！", "无法显示该页面！"}), boxes_.texts);
}

TEST_F(CoursePageTest, TooFewFieldsAndEndLoadPageDoNothing) {
    // Only two comma-separated fields reach openDetailPage, so nothing is asked, opened or shown;
    // finishCoursePage has no visible effect either.
    ASSERT_TRUE(script_->Run("window.external.openDetailPage('77,20')"));
    ASSERT_TRUE(script_->Run("finishCoursePage()"));
    EXPECT_TRUE(main_.received.empty());
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(boxes_.texts.empty());
}

}  // namespace
