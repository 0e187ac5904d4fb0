// The WebBrowser control hosted as an OLE object inside a window (the thread
// must have OLE initialised, OleInitialize, as a program with pages does): the
// client and in-place sites, the document host's user-interface handler
// (window.external, no context menu, chosen keys kept from the browser) and
// the sink of the browser's navigation events. Events reach the page only
// for as long as the host lives; each says whether it concerns the top-level
// document (the event's browser compared with ours by IUnknown).
#pragma once

#include "web/page_browser.h"

struct IOleObject;
struct IWebBrowser2;

class CWebBrowserHost : public IPageBrowser {
public:
    CWebBrowserHost();
    ~CWebBrowserHost() override;

    bool Create(HWND parent, const RECT& rect, IPageBrowserEvents* events) override;
    void Destroy() override;
    bool Navigate(const std::wstring& url) override;
    void Stop() override;
    void Move(const RECT& rect) override;
    std::wstring GetTopDocumentUrl() const override;
    std::wstring GetDocumentTitle() const override;
    IDispatch* GetScriptObject() override;
    bool TranslateKey(MSG* msg) override;
    HWND GetWindow() const override;

    class Site;

private:
    Site* site_ = nullptr;  // COM object; lives on while the browser holds it
    IOleObject* object_ = nullptr;
    IWebBrowser2* browser_ = nullptr;
    DWORD adviseCookie_ = 0;
};
