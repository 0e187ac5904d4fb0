/*
 * Wraps a page browser as the tip area's page host; without a browser it does nothing.
 */
#include "tip_browser_host.h"

CUTipBrowserHost::~CUTipBrowserHost() {
    if (browser_) browser_->Destroy();
}

bool CUTipBrowserHost::Create(HWND parent, const RECT& area) {
    browser_ = CreatePageBrowser();
    if (browser_ && browser_->Create(parent, area, this)) return true;
    // With no browser, Create returns false so the area paints its own text.
    browser_.reset();
    return false;
}

void CUTipBrowserHost::Navigate(const std::wstring& url) {
    if (browser_) browser_->Navigate(url);
}
