// The update dialog's tip page: dialog 145, a child without frame that
// hosts the page browser (platformkit/web). It first shows its HTML
// resource 146, a grey placeholder whose two hidden buttons "ButtonOK" and
// "ButtonCancel" are tied to OK and Cancel, then the update server's tip
// page. The browser's host flags (no 3-D border, flat scroll bars) are set
// again after every navigation.
//
// Without a browser (none can be made on a machine without an HTML engine)
// the page paints a short notice of its own; the update dialog's buttons
// work either way.
#pragma once

#include <memory>
#include <string>

#include "web/page_browser.h"
#include "window/dialog.h"

class CHtmlDlg : public CDialog, private IPageBrowserEvents {
public:
    // DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_FLAT_SCROLLBAR.
    static constexpr DWORD kHostFlags = 0x84;

    explicit CHtmlDlg(HWND parent);
    ~CHtmlDlg() override;

    // Creates the page as a child of its parent in the rectangle (parent
    // client coordinates), showing resource 146. False when the window
    // cannot be made.
    bool CreateIn(const RECT& area);
    // Does nothing for an empty address or without a browser.
    void Navigate(const std::wstring& url);

    // Null before the window exists or when no browser could be made.
    IPageBrowser* GetBrowser() const { return browser_.get(); }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The notice shown while there is no browser.
    void DoPaint(HDC dc) override;
    // What a click on "ButtonOK" and "ButtonCancel" runs.
    void OnOK() override;
    void OnCancel() override;

private:
    // IPageBrowserEvents
    void OnBeforeNavigate(const std::wstring&, bool, bool*) override {}
    void OnNavigateComplete(const std::wstring& url, bool isTop) override;
    void OnDocumentComplete(const std::wstring& url, bool isTop) override;
    // The browser's own error page shows in the page's area.
    void OnNavigateError(const std::wstring&, bool, long, bool*) override {}
    IDispatch* GetExternal() override { return nullptr; }  // the tip page calls nothing of ours
    bool IsBrowserKeyHandled(const MSG&) override { return false; }

    void ReleaseBrowser();

    std::unique_ptr<IPageBrowser> browser_;
    HFONT font_ = nullptr;
};
