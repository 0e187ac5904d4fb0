// The tip page in the program's embedded browser (the WebBrowser control
// through the page host). Its own error page shows when the page cannot be
// loaded; without a browser at all the tip area shows its own text.
#pragma once

#include <memory>

#include "tip_page_area.h"
#include "web/page_browser.h"

class CUTipBrowserHost : public ITipPageHost, private IPageBrowserEvents {
public:
    CUTipBrowserHost() = default;
    ~CUTipBrowserHost() override;

    bool Create(HWND parent, const RECT& area) override;
    void Navigate(const std::wstring& url) override;

private:
    void OnBeforeNavigate(const std::wstring&, bool, bool*) override {}
    void OnNavigateComplete(const std::wstring&, bool) override {}
    void OnDocumentComplete(const std::wstring&, bool) override {}
    void OnNavigateError(const std::wstring&, bool, long, bool*) override {}
    IDispatch* GetExternal() override { return nullptr; }  // the tip page calls nothing of ours
    bool IsBrowserKeyHandled(const MSG&) override { return false; }

    std::unique_ptr<IPageBrowser> browser_;
};
