// The tutorial list: its container and content page. Opening a tutorial
// ("openDetailPage") may cost points, which the main window takes; the
// tutorial opens in the tutorial detail window. The page keeps no state.
#pragma once

#include <string>
#include <vector>

#include "ul_web_ct_dlg.h"
#include "ul_web_pages.h"

class CUCourseErrWebDlg : public CUlErrWebDlg {
public:
    explicit CUCourseErrWebDlg(HWND parent);

protected:
    std::vector<PageMethod> GetPageMethods() override;
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
};

class CUCourseNagWwbDlg : public CUlNagWebDlg {
public:
    explicit CUCourseNagWwbDlg(HWND parent);

    // The main window, target of WM_PAY_POINTS_REQUEST.
    void SetNotifyWnd(HWND requestWindow) { requestWnd_ = requestWindow; }

    // Script methods. fields: the tutorial id, its price and its detail
    // address (Base64 of the URL-encoded text), separated by commas.
    void openDetailPage(const std::string& fields);
    void endLoadPage() {}

protected:
    std::vector<PageMethod> GetPageMethods() override;

private:
    // 0 when the points are settled: a price of exactly "0" costs nothing.
    LRESULT RequestPayPoints(const std::string& id, const std::string& points);

    HWND requestWnd_ = nullptr;
};

class CUCourseWebDlg : public CUlWebCtDlg {
public:
    explicit CUCourseWebDlg(HWND parent = nullptr);
    CUCourseNagWwbDlg* GetCoursePage() const;

protected:
    void CreateContentPage() override;
    void CreateErrorPage() override;
    void CreateProcessPage() override;
};
