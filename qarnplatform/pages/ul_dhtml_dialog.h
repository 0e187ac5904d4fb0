// The embedded web page dialog: a child dialog that hosts a browser (the
// page host of platformkit/web), first shows an HTML resource of the
// program, reports the top-level document's navigation events to its parent
// window, and offers page scripts its script methods as window.external.
//
// Page scripts reach the program only while the page shows a trusted
// document (page_address.h); a top-level navigation anywhere else is
// cancelled before it starts.
//
// Each class has its own HTML click map (GetClickMap; not inherited): when
// a top-level document is complete, the browser ties the map's elements to
// the page's click handlers, for as long as the browser lives. The base's
// map sends "ButtonOK" to OnOK and "ButtonCancel" to OnCancel, the buttons
// of the placeholder pages.
//
// Without a browser (none can be made on a machine without an HTML engine)
// the page paints a plain rendering of its own (PaintPlainPage); its events
// then come from nowhere and the container shows what it last chose.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "web/page_browser.h"
#include "window/dialog.h"

class CScriptDispatch;

class CUlDHtmlDialog : public CDialog, public IPageBrowserEvents {
public:
    // A page without notification message reports nothing.
    static constexpr UINT kNoNotifyMessage = 0xFFFFFFFF;

    CUlDHtmlDialog(UINT templateId, UINT htmlResourceId, HWND parent);
    ~CUlDHtmlDialog() override;

    void SetPageUrl(const std::string& url) { pageUrl_ = url; }
    const std::string& GetPageUrl() const { return pageUrl_; }
    UINT GetHtmlResourceId() const { return htmlResourceId_; }

    // SendMessage(parent, notification message, code, 0), when the page has
    // a notification message.
    void NotifyParent(WPARAM code);

    // The page's browser, null before the window exists or when none could
    // be made.
    IPageBrowser* GetBrowser() const { return browser_.get(); }

    // TRUE while the top-level document is one whose scripts may call the
    // page's script methods.
    virtual BOOL IsExternalDispatchSafe();

    // Calls a script function of the document with text arguments (in
    // their natural order). The page's script object comes from its browser.
    HRESULT CallPageFunction(const std::string& name, const std::vector<std::string>& args);
    static HRESULT CallPageFunction(IDispatch* script, const std::string& name,
                                    const std::vector<std::string>& args);

    // Script methods: name, argument count, what it does with the texts.
    struct PageMethod {
        std::string name;
        size_t argCount;
        std::function<void(const std::vector<std::string>& args)> run;
    };
    // window.external of the page, with a reference for the caller.
    IDispatch* GetExternal() override;

    // One entry of a click map: a click on the element with the id runs
    // the function.
    struct ClickEntry {
        std::string elementId;
        std::function<void()> run;
    };

    // IPageBrowserEvents
    void OnBeforeNavigate(const std::wstring& url, bool isTop, bool* cancel) override;
    void OnNavigateComplete(const std::wstring& url, bool isTop) override;
    void OnDocumentComplete(const std::wstring& url, bool isTop) override;
    void OnNavigateError(const std::wstring& url, bool isTop, long status, bool* cancel) override;
    bool IsBrowserKeyHandled(const MSG& msg) override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void SetNotifyMessage(UINT message) { notifyMessage_ = message; }
    // The document's title becomes the page's window text at each
    // top-level navigate-complete and document-complete.
    void SetUseHtmlTitle(bool use) { useHtmlTitle_ = use; }

    // The page's script methods; each class returns its own table.
    virtual std::vector<PageMethod> GetPageMethods();
    // The page's click map. A class without a map of its own returns an
    // empty one rather than its base's.
    virtual std::vector<ClickEntry> GetClickMap();
    // "ButtonOK" to OnOK and "ButtonCancel" to OnCancel, for the classes
    // that carry that map.
    std::vector<ClickEntry> OkCancelClickMap();

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Without a browser: the plain page.
    void DoPaint(HDC dc) override;
    // The page's look when it has no browser.
    virtual void PaintPlainPage(HDC dc, const RECT& client);

private:
    void ReleaseBrowser();
    // The click map onto the document now shown.
    void ConnectClickMap();

    UINT htmlResourceId_;
    std::string pageUrl_;
    UINT notifyMessage_ = kNoNotifyMessage;
    bool useHtmlTitle_ = false;
    std::unique_ptr<IPageBrowser> browser_;
    CScriptDispatch* external_ = nullptr;
};
