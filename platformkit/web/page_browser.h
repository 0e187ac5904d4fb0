// What a page window needs of an embedded web browser, behind a small
// interface so that the page logic runs (and is tested) without one. The
// program's browser is the WebBrowser control (CWebBrowserHost); tests put a
// fake in its place through the factory.
//
// Texts are UTF-16 so that the ANSI main program and the UTF-16 updater can
// both use the host.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>

// What the browser reports to the window that hosts it. isTop is true when
// the event concerns the top-level document, false for a frame inside it.
class IPageBrowserEvents {
public:
    virtual ~IPageBrowserEvents() = default;
    // Setting *cancel stops the navigation before it starts.
    virtual void OnBeforeNavigate(const std::wstring& url, bool isTop, bool* cancel) = 0;
    virtual void OnNavigateComplete(const std::wstring& url, bool isTop) = 0;
    virtual void OnDocumentComplete(const std::wstring& url, bool isTop) = 0;
    // Setting *cancel keeps the browser from showing its own error page.
    virtual void OnNavigateError(const std::wstring& url, bool isTop, long status, bool* cancel) = 0;
    // The object page scripts reach as window.external, with a reference
    // for the caller; null when the page offers none.
    virtual IDispatch* GetExternal() = 0;
    // A key message the browser is about to act on; true keeps the browser
    // from acting (F5's reload, for instance).
    virtual bool IsBrowserKeyHandled(const MSG& msg) = 0;
};

class IPageBrowser {
public:
    virtual ~IPageBrowser() = default;
    // Creates the browser as a child filling rect of parent's client area.
    // False when no browser can be made; the other calls then do nothing.
    virtual bool Create(HWND parent, const RECT& rect, IPageBrowserEvents* events) = 0;
    // Releases the browser; no event arrives afterwards.
    virtual void Destroy() = 0;
    virtual bool Navigate(const std::wstring& url) = 0;
    virtual void Stop() = 0;
    virtual void Move(const RECT& rect) = 0;
    // The address of the document now shown at the top level; empty when
    // none is known.
    virtual std::wstring GetTopDocumentUrl() const = 0;
    virtual std::wstring GetDocumentTitle() const = 0;
    // The document's script object with a reference for the caller, or null.
    virtual IDispatch* GetScriptObject() = 0;
    // Gives a queued key message to the browser's own keyboard handling;
    // true when the browser used it.
    virtual bool TranslateKey(MSG* msg) = 0;
    // The browser's top window, or null.
    virtual HWND GetWindow() const = 0;

    // The host's user-interface flags (DOCHOSTUIFLAG_...), which the browser
    // reads for the documents it shows; a page that wants them to stay sets
    // them again after each navigation. Until set: no 3-D border, dialog
    // look. A browser without host flags ignores them.
    virtual void SetHostFlags(DWORD flags) { (void)flags; }
    // A click on the element with this id in the document now shown runs
    // onClick (while the browser lives). False when there is no document or
    // no such element, or the browser cannot tie clicks.
    virtual bool BindElementClick(const std::wstring& id, std::function<void()> onClick) {
        (void)id;
        (void)onClick;
        return false;
    }
};

using PageBrowserFactory = std::function<std::unique_ptr<IPageBrowser>()>;

// Every page makes its browser here. An empty factory (the default) makes
// the WebBrowser control.
void SetPageBrowserFactory(PageBrowserFactory factory);
std::unique_ptr<IPageBrowser> CreatePageBrowser();

// "res://<this program's file>/<id>", the address of an HTML resource of the
// program (type 23), and whether an address is one of them.
std::wstring HtmlResourceUrl(UINT id);
bool IsOwnResourceUrl(const std::wstring& url);
