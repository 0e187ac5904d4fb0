// A browser for page tests: records what the page asks of it and lets the
// test raise the browser's events as a real one would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fake_html_document.h"
#include "web/page_browser.h"

class FakePageBrowser : public IPageBrowser {
public:
    ~FakePageBrowser() override;  // leaves the factory's list
    bool Create(HWND parent, const RECT& rect, IPageBrowserEvents* events) override;
    void Destroy() override;
    bool Navigate(const std::wstring& url) override;
    void Stop() override { ++stops; }
    void Move(const RECT& rect) override { this->rect = rect; }
    std::wstring GetTopDocumentUrl() const override { return topUrl; }
    std::wstring GetDocumentTitle() const override { return title; }
    IDispatch* GetScriptObject() override;
    // Ties the click to the element of the document set below.
    bool BindElementClick(const std::wstring& id, std::function<void()> onClick) override;
    bool TranslateKey(MSG*) override { return false; }
    HWND GetWindow() const override { return nullptr; }

    // A whole top-level load of the address: before-navigate (which the
    // page may cancel), navigate-complete, document-complete. False when
    // the page cancelled it.
    bool Load(const std::wstring& url);
    bool BeforeNavigate(const std::wstring& url, bool isTop = true);
    bool NavigateError(const std::wstring& url, bool isTop = true);  // true when cancelled

    IPageBrowserEvents* events = nullptr;
    HWND parent = nullptr;
    RECT rect = {0, 0, 0, 0};
    std::vector<std::wstring> navigations;
    int stops = 0;
    bool destroyed = false;
    std::wstring topUrl;
    std::wstring title;
    IDispatch* script = nullptr;          // not owned
    FakeHtmlDocument* document = nullptr;  // not owned
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // false once destroyed
};

// Installs itself as the page browser factory for its lifetime and keeps
// every browser it made, in creation order.
class FakeBrowserFactory {
public:
    FakeBrowserFactory();
    ~FakeBrowserFactory();
    std::vector<FakePageBrowser*> browsers;  // owned by their pages; live ones only
    // The browser whose page is the window, or null.
    FakePageBrowser* ForWindow(HWND page) const;
};
