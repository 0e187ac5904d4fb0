// The three kinds of page a container shows (content, error, loading) and
// the error and loading pages every container uses unless it has its own.
#pragma once

#include "window/button_st.h"
#include "ul_dhtml_dialog.h"

// A content page: shows the remote page at its address.
class CUlNagWebDlg : public CUlDHtmlDialog {
public:
    CUlNagWebDlg(UINT templateId, UINT htmlResourceId, HWND parent);
    // Navigates the browser to the page address; a navigation that cannot
    // start is reported as failed.
    void NavigateToUrl();
    void StopLoading();

protected:
    std::vector<ClickEntry> GetClickMap() override;  // empty
};

// An error page: its refresh link ("DoRefresh") asks the container to load
// the content page again. Without a browser it paints the same page itself.
class CUlErrWebDlg : public CUlDHtmlDialog {
public:
    CUlErrWebDlg(UINT templateId, UINT htmlResourceId, HWND parent);
    // SendMessage(parent, WM_PAGE_REFRESH_REQUEST, 1, 0).
    void DoRefresh();

protected:
    std::vector<PageMethod> GetPageMethods() override;
    std::vector<ClickEntry> GetClickMap() override;  // empty
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintPlainPage(HDC dc, const RECT& client) override;

private:
    void PlaceRefreshButton();
    CButtonST refresh_;
};

// A loading page.
class CUlProcessWebDlg : public CUlDHtmlDialog {
public:
    CUlProcessWebDlg(UINT templateId, UINT htmlResourceId, HWND parent);

protected:
    std::vector<ClickEntry> GetClickMap() override;  // empty
    void PaintPlainPage(HDC dc, const RECT& client) override;
};

// The default error and loading pages of a container, and the loading page
// of the store and tutorial containers; each with the OK and Cancel click
// map.
class CCommonErrWebDlg : public CUlErrWebDlg {
public:
    explicit CCommonErrWebDlg(HWND parent);

protected:
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
};

class CCommonProcessWebDlg : public CUlProcessWebDlg {
public:
    explicit CCommonProcessWebDlg(HWND parent);

protected:
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
};

class CWebProgress : public CUlProcessWebDlg {
public:
    explicit CWebProgress(HWND parent);

protected:
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
};
