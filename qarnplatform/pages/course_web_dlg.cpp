/*
 * Builds the tutorial list's pages. The container creates each of its content, error and loading
 * pages only once, and loads the content page from the COURSE configuration value. The content
 * page's openDetailPage splits its fields, decodes and checks the address, has the main window
 * take the points, and only then opens the tutorial detail window.
 */
#include "course_web_dlg.h"

#include "base64.h"
#include "detail_windows.h"
#include "interface.h"
#include "mbcs_text.h"
#include "page_messages.h"
#include "page_request_registry.h"
#include "page_resource.h"

CUCourseErrWebDlg::CUCourseErrWebDlg(HWND parent) : CUlErrWebDlg(IDD_COURSE_ERR_PAGE, IDR_HTML_ERROR_PAGE, parent) {}

std::vector<CUlDHtmlDialog::PageMethod> CUCourseErrWebDlg::GetPageMethods() {
    std::vector<PageMethod> methods = CUlErrWebDlg::GetPageMethods();
    // testErr takes no arguments and does nothing; it only adds a name that the error page's
    // script can call.
    methods.push_back({"testErr", 0, [](const std::vector<std::string>&) {}});
    return methods;
}

CUCourseNagWwbDlg::CUCourseNagWwbDlg(HWND parent)
    : CUlNagWebDlg(IDD_COURSE_NAG_PAGE, IDR_HTML_MATERIAL_PAGE, parent) {}

std::vector<CUlDHtmlDialog::PageMethod> CUCourseNagWwbDlg::GetPageMethods() {
    return {
        {"endLoadPage", 0, [this](const std::vector<std::string>&) { endLoadPage(); }},
        {"openDetailPage", 1, [this](const std::vector<std::string>& a) { openDetailPage(a[0]); }},
    };
}

LRESULT CUCourseNagWwbDlg::RequestPayPoints(const std::string& id, const std::string& points) {
    // Only the exact text "0" skips the request. Texts such as "00" or "" are still sent, and atoi
    // turns them into 0 points.
    if (points == "0") return 0;
    // Without the main window nobody takes the points: SendPageRequest
    // refuses, and the tutorial stays shut.
    return SendPayPointsRequest(requestWnd_, kPayForCourse, "course", id, points);
}

void CUCourseNagWwbDlg::openDetailPage(const std::string& fields) {
    std::vector<std::string> parts;
    // With fewer than three fields the page stays as it is; any parts after the third are ignored.
    if (SplitString(fields, ',', &parts) < 3) return;
    std::string url;
    DecodePageText(parts[2], &url);
    // The address is checked before any points are asked for.
    if (!CheckDetailAddress(url)) return;
    // Any nonzero answer, such as the main window refusing the payment, leaves the detail window
    // unopened.
    if (RequestPayPoints(parts[0], parts[1]) != 0) return;
    OpenDetailWindow(kCourseDetail, url);
}

CUCourseWebDlg::CUCourseWebDlg(HWND parent) : CUlWebCtDlg(IDD_COURSE_WEB_CONTAINER, parent) {}

// Null when there is no content page yet, or when it is of another type.
CUCourseNagWwbDlg* CUCourseWebDlg::GetCoursePage() const { return dynamic_cast<CUCourseNagWwbDlg*>(GetContentPage()); }

void CUCourseWebDlg::CreateContentPage() {
    if (GetContentPage()) return;
    std::unique_ptr<CUlNagWebDlg> page(new CUCourseNagWwbDlg(m_hWnd));
    page->SetPageUrl(CInterface::GetConfigValue("COURSE", "COURSE"));
    AdoptContentPage(std::move(page));
}

void CUCourseWebDlg::CreateErrorPage() {
    if (!GetErrorPage()) AdoptErrorPage(std::unique_ptr<CUlDHtmlDialog>(new CUCourseErrWebDlg(m_hWnd)));
}

void CUCourseWebDlg::CreateProcessPage() {
    if (!GetLoadingPage()) AdoptProcessPage(std::unique_ptr<CUlDHtmlDialog>(new CWebProgress(m_hWnd)));
}
