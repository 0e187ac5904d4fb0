/*
 * Fake browsers record what a page asks of them and raise its events when the test asks, while a
 * factory installed for the test's lifetime makes the browsers and lists the live ones. A
 * browser's alive flag is shared with the document handlers it binds; Destroy and the destructor
 * turn it false, so clicks after that run nothing. The factory is reached through one global, so
 * only one factory can be current at a time.
 */
#include "fake_page_browser.h"

#include <algorithm>

namespace {
FakeBrowserFactory* g_factory = nullptr;
}

// A browser that outlives the factory skips the list, because g_factory is then null.
FakePageBrowser::~FakePageBrowser() {
    *alive = false;
    if (!g_factory) return;
    auto& list = g_factory->browsers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool FakePageBrowser::Create(HWND parentWindow, const RECT& rectangle, IPageBrowserEvents* sink) {
    parent = parentWindow;
    rect = rectangle;
    events = sink;
    return true;
}

void FakePageBrowser::Destroy() {
    destroyed = true;
    *alive = false;
    events = nullptr;
}

bool FakePageBrowser::Navigate(const std::wstring& url) {
    navigations.push_back(url);
    return true;
}

IDispatch* FakePageBrowser::GetScriptObject() {
    if (script) script->AddRef();
    return script;
}

bool FakePageBrowser::BindElementClick(const std::wstring& id, std::function<void()> onClick) {
    // Nothing binds after Destroy has run or before the test sets a document.
    return document && !destroyed && document->Bind(id, std::move(onClick), alive);
}

bool FakePageBrowser::BeforeNavigate(const std::wstring& url, bool isTop) {
    bool cancel = false;
    if (events) events->OnBeforeNavigate(url, isTop, &cancel);
    // True when the page let the navigation go on.
    return !cancel;
}

bool FakePageBrowser::Load(const std::wstring& url) {
    // The address becomes the top URL only when the navigation is not cancelled, and both
    // completion events report a top-level document.
    if (!BeforeNavigate(url)) return false;
    topUrl = url;
    if (events) events->OnNavigateComplete(url, true);
    if (events) events->OnDocumentComplete(url, true);
    return true;
}

bool FakePageBrowser::NavigateError(const std::wstring& url, bool isTop) {
    bool cancel = false;
    if (events) events->OnNavigateError(url, isTop, 404, &cancel);
    // Unlike BeforeNavigate, true here means the page cancelled.
    return cancel;
}


FakeBrowserFactory::FakeBrowserFactory() {
    g_factory = this;
    // Each new browser is pushed onto whichever factory is current when the function runs.
    SetPageBrowserFactory([] {
        auto* browser = new FakePageBrowser();
        if (g_factory) g_factory->browsers.push_back(browser);
        return std::unique_ptr<IPageBrowser>(browser);
    });
}

FakeBrowserFactory::~FakeBrowserFactory() {
    SetPageBrowserFactory(nullptr);
    g_factory = nullptr;
}

FakePageBrowser* FakeBrowserFactory::ForWindow(HWND page) const {
    for (FakePageBrowser* browser : browsers) {
        // The first live browser made for this window; a destroyed one is skipped so that a
        // recreated page finds its new browser.
        if (browser->parent == page && !browser->destroyed) return browser;
    }
    return nullptr;
}
