/*
 * Hosts the WebBrowser ActiveX control in a parent window and turns its events into
 * IPageBrowserEvents calls. Create makes the control, gives it a Site as client site, activates it
 * in place and advises the Site on DWebBrowserEvents2. Destroy undoes these steps, disconnecting
 * the Site first so that the page gets no event during the teardown. The Site is the container
 * object the control talks to: it supplies the parent window, the rectangle, the host UI flags,
 * window.external and key filtering, and it tells top-level events from frame events by comparing
 * IUnknown identities. The other members query the control or its current HTML document on each
 * call and keep no document reference between calls.
 */
#include "web/web_browser_host.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <ole2.h>

namespace {

// The IUnknown identity of a COM object, for comparing two references.
IUnknown* Identity(IUnknown* object) {
    // Asking for IID_IUnknown gives the same pointer for every interface of one object, so
    // identities can be compared where interface pointers cannot. The caller owns the returned
    // reference, and null input gives null.
    IUnknown* identity = nullptr;
    if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

std::wstring VariantText(const VARIANT* value) {
    if (!value) return std::wstring();
    const VARIANT* plain = value;
    // An event argument may arrive as a reference to a VARIANT; one level of that wrapping is
    // removed.
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) plain = value->pvarVal;
    // Anything other than a BSTR or a reference to one, or a null BSTR, reads as empty.
    if (plain->vt == VT_BSTR && plain->bstrVal) return std::wstring(plain->bstrVal, ::SysStringLen(plain->bstrVal));
    if (plain->vt == (VT_BYREF | VT_BSTR) && plain->pbstrVal && *plain->pbstrVal)
        return std::wstring(*plain->pbstrVal, ::SysStringLen(*plain->pbstrVal));
    return std::wstring();
}

long VariantNumber(const VARIANT* value) {
    if (!value) return 0;
    VARIANT converted;
    ::VariantInit(&converted);
    long number = 0;
    // A value without an integer form reads as 0.
    if (SUCCEEDED(::VariantChangeType(&converted, const_cast<VARIANT*>(value), 0, VT_I4))) number = converted.lVal;
    ::VariantClear(&converted);
    return number;
}

// The pointer is borrowed, with no AddRef, so it lives only as long as the event's arguments.
IDispatch* VariantDispatch(const VARIANT* value) {
    if (!value) return nullptr;
    if (value->vt == VT_DISPATCH) return value->pdispVal;
    if (value->vt == (VT_BYREF | VT_DISPATCH) && value->ppdispVal) return *value->ppdispVal;
    return nullptr;
}

// The argument at position (counted from the first) of an event whose
// arguments arrive last first.
const VARIANT* EventArgument(const DISPPARAMS* params, UINT position) {
    if (!params || !params->rgvarg || position >= params->cArgs) return nullptr;
    // With 7 arguments, position 1 (the URL) is rgvarg[5] and position 6 (Cancel) is rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - position];
}

void SetCancel(const VARIANT* flag, bool cancel) {
    // Only a by-reference bool can carry the answer back to the browser; any other argument is
    // left alone.
    if (flag && flag->vt == (VT_BYREF | VT_BOOL) && flag->pboolVal) *flag->pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

// The container side of the browser. One COM object with one reference
// count serves all its interfaces; the host lets go of it in Destroy, and
// after that it forwards nothing.
class CWebBrowserHost::Site final : public IOleClientSite,
                              public IOleInPlaceSite,
                              public IOleInPlaceFrame,
                              public IDocHostUIHandler,
                              public IDispatch {
public:
    Site(HWND parent, IPageBrowserEvents* events) : parent_(parent), events_(events) {}

    // Keeps the browser's IUnknown identity with a reference of its own, releasing any earlier
    // one; IsTop compares event sources against it.
    void SetBrowser(IUnknown* browser) {
        if (browserIdentity_) browserIdentity_->Release();
        browserIdentity_ = Identity(browser);
    }
    // After this, Invoke, TranslateAccelerator and GetExternal find no events object and do
    // nothing, even while the control still holds references to the site.
    void Disconnect() {
        events_ = nullptr;
        SetBrowser(nullptr);
    }
    void SetRect(const RECT& rect) { rect_ = rect; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        // Each interface maps to the base that implements it. IOleWindow and IOleInPlaceUIWindow
        // are reached through the interfaces derived from them, and DWebBrowserEvents2 is answered
        // by the IDispatch base that Create advises.
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *object = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame))
            *object = static_cast<IOleInPlaceFrame*>(this);
        else if (IsEqualIID(riid, IID_IDocHostUIHandler))
            *object = static_cast<IDocHostUIHandler*>(this);
        else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_DWebBrowserEvents2))
            *object = static_cast<IDispatch*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG left = ::InterlockedDecrement(&references_);
        // The identity reference goes first so that the deleted site does not keep the browser
        // object alive.
        if (left == 0) {
            SetBrowser(nullptr);
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override {
        // The control makes its window as a child of this one.
        if (!window) return E_POINTER;
        *window = parent_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        // The frame out-parameter carries a reference, so it is AddRef'd. No separate document
        // window is offered.
        if (frame) {
            *frame = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
        }
        if (document) *document = nullptr;
        // Position and clip both come from the last SetRect, so Move must update it for the
        // control's later calls.
        if (position) *position = rect_;
        if (clip) *clip = rect_;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = parent_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: the page has no menus or
    // tool bars of the browser's.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE: the frame has no accelerators of its own, so keys stay with the control.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
        // S_OK tells the control that the menu was handled, so it shows none of its own.
        return S_OK;  // no context menu in the program's pages
    }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!info) return E_POINTER;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DIALOG;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override {
        return S_OK;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID*, DWORD) override {
        // S_OK means the page handled the key and the control must not act on it; S_FALSE lets the
        // control go on.
        return msg && events_ && events_->IsBrowserKeyHandled(*msg) ? S_OK : S_FALSE;
    }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override {
        if (target) *target = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetExternal(IDispatch** external) override {
        // The reference from the events side passes to the control. S_FALSE with null tells the
        // control there is no external object.
        if (!external) return E_POINTER;
        *external = events_ ? events_->GetExternal() : nullptr;
        return *external ? S_OK : S_FALSE;
    }
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override {
        // S_FALSE without a translation leaves every address as given.
        if (translated) *translated = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** result) override {
        if (result) *result = nullptr;
        return S_FALSE;
    }

    // IDispatch: the browser's DWebBrowserEvents2.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        // A disconnected site ignores events but still answers the browser with success.
        if (!events_) return S_OK;
        // Keeps the site alive while a handler destroys the page.
        AddRef();
        switch (id) {
        case DISPID_BEFORENAVIGATE2: {  // (browser, URL, Flags, Target, PostData, Headers, Cancel)
            bool cancel = false;
            // Argument 0 is the browser or frame that raised the event; argument 1 is the URL.
            events_->OnBeforeNavigate(VariantText(EventArgument(params, 1)), IsTop(EventArgument(params, 0)),
                                      &cancel);
            // Cancel is written only when the handler asks for it, so otherwise the browser's own
            // value stands.
            if (cancel) SetCancel(EventArgument(params, 6), true);
            break;
        }
        case DISPID_NAVIGATECOMPLETE2:  // (browser, URL)
            events_->OnNavigateComplete(VariantText(EventArgument(params, 1)), IsTop(EventArgument(params, 0)));
            break;
        case DISPID_DOCUMENTCOMPLETE:  // (browser, URL)
            events_->OnDocumentComplete(VariantText(EventArgument(params, 1)), IsTop(EventArgument(params, 0)));
            break;
        case DISPID_NAVIGATEERROR: {  // (browser, URL, Frame, StatusCode, Cancel)
            bool cancel = false;
            // StatusCode is argument 3, read as a long.
            events_->OnNavigateError(VariantText(EventArgument(params, 1)), IsTop(EventArgument(params, 0)),
                                     VariantNumber(EventArgument(params, 3)), &cancel);
            // Written either way, so the browser shows its error page unless the handler
            // cancelled.
            SetCancel(EventArgument(params, 4), cancel);
            break;
        }
        default:
            break;
        }
        // This balances the AddRef above. If the handler ran Destroy, this may be the last
        // reference and delete the site, so no member is touched after it.
        Release();
        return S_OK;
    }

private:
    ~Site() = default;

    // A frame's event carries the frame's own browser object, whose identity differs from the top
    // browser's. A null argument, or a site whose identity has been cleared, gives false.
    bool IsTop(const VARIANT* browser) {
        IUnknown* identity = Identity(VariantDispatch(browser));
        bool top = identity && identity == browserIdentity_;
        if (identity) identity->Release();
        return top;
    }

    HWND parent_;
    // Not owned; null after Disconnect.
    IPageBrowserEvents* events_;
    // Owned reference, released by SetBrowser and by the last Release.
    IUnknown* browserIdentity_ = nullptr;
    RECT rect_ = {0, 0, 0, 0};
    // Starts at one, for the host's reference taken in Create.
    LONG references_ = 1;
};

CWebBrowserHost::CWebBrowserHost() = default;

CWebBrowserHost::~CWebBrowserHost() { Destroy(); }

// A second call on a host that already has a control answers true and changes nothing; a null
// parent answers false.
bool CWebBrowserHost::Create(HWND parent, const RECT& rect, IPageBrowserEvents* events) {
    if (object_ || !parent) return object_ != nullptr;
    IOleObject* object = nullptr;
    // The control is made in process and asked for IOleObject, the interface used to embed it.
    if (FAILED(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&object))))
        return false;
    // The site starts with the host's one reference, which Destroy releases.
    site_ = new Site(parent, events);
    site_->SetRect(rect);
    // object_ is set before the steps that can fail, so Destroy can close and release it on
    // failure.
    object_ = object;
    RECT position = rect;
    // The order matters: the client site is set before in-place activation, which asks the site
    // for the window and rectangle, and IWebBrowser2 comes last. Any failure tears down everything
    // made so far.
    if (FAILED(object_->SetClientSite(site_)) ||
        FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, parent, &position)) ||
        FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
        Destroy();
        return false;
    }
    // The identity is set before advising, so the first events can already tell the top level from
    // frames.
    site_->SetBrowser(browser_);
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            // The outcome of Advise is not checked; Create succeeds even when no events will come.
            point->Advise(static_cast<IDispatch*>(site_), &adviseCookie_);
            point->Release();
        }
        points->Release();
    }
    // Silent mode keeps the control from showing its own dialog boxes.
    browser_->put_Silent(VARIANT_TRUE);
    // Move passes the rectangle to the activated control through IOleInPlaceObject.
    Move(rect);
    return true;
}

// Each step checks its member and clears it afterwards, so Destroy may run more than once, for
// instance from Create's failure path and again from the destructor.
void CWebBrowserHost::Destroy() {
    // Disconnecting first means that any event raised by the teardown below finds no events
    // object, as the header promises.
    if (site_) site_->Disconnect();
    // The connection point is looked up again, because Create keeps no pointer to it.
    if (browser_ && adviseCookie_) {
        IConnectionPointContainer* points = nullptr;
        if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
            IConnectionPoint* point = nullptr;
            if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
                point->Unadvise(adviseCookie_);
                point->Release();
            }
            points->Release();
        }
    }
    adviseCookie_ = 0;
    if (browser_) {
        // Any navigation in progress is stopped before the browser is let go.
        browser_->Stop();
        browser_->Release();
        browser_ = nullptr;
    }
    if (object_) {
        // Close, followed by clearing the client site, has the control drop its references to the
        // site before the host releases its own.
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
    // This may not delete the site when the control still holds a reference; the Disconnect above
    // leaves such a site doing nothing.
    if (site_) {
        site_->Release();
        site_ = nullptr;
    }
}

bool CWebBrowserHost::Navigate(const std::wstring& url) {
    if (!browser_) return false;
    // The address is owned here and freed after the call. The four empty VARIANTs leave the flags,
    // target frame, post data and headers unset.
    BSTR address = ::SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    VARIANT empty;
    ::VariantInit(&empty);
    HRESULT outcome = browser_->Navigate(address, &empty, &empty, &empty, &empty);
    ::SysFreeString(address);
    // Success means the navigation started, not that it finished; completion arrives through the
    // events.
    return SUCCEEDED(outcome);
}

void CWebBrowserHost::Stop() {
    if (browser_) browser_->Stop();
}

void CWebBrowserHost::Move(const RECT& rect) {
    // The site keeps the rectangle for the control's later GetWindowContext calls, and
    // SetObjectRects moves the control at once.
    if (site_) site_->SetRect(rect);
    if (!object_) return;
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->SetObjectRects(&rect, &rect);
        inPlace->Release();
    }
}

std::wstring CWebBrowserHost::GetTopDocumentUrl() const {
    if (!browser_) return std::wstring();
    BSTR address = nullptr;
    std::wstring url;
    // SysFreeString accepts null, so the free runs whether or not an address came back.
    if (SUCCEEDED(browser_->get_LocationURL(&address)) && address) url.assign(address, ::SysStringLen(address));
    ::SysFreeString(address);
    return url;
}

namespace {

// Returns the document with a reference for the caller, or null when the browser has no document
// or the document is not an HTML one.
IHTMLDocument2* Document(IWebBrowser2* browser) {
    if (!browser) return nullptr;
    IDispatch* dispatch = nullptr;
    if (FAILED(browser->get_Document(&dispatch)) || !dispatch) return nullptr;
    IHTMLDocument2* document = nullptr;
    dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
    dispatch->Release();
    return document;
}

}  // namespace

std::wstring CWebBrowserHost::GetDocumentTitle() const {
    IHTMLDocument2* document = Document(browser_);
    if (!document) return std::wstring();
    BSTR title = nullptr;
    std::wstring text;
    if (SUCCEEDED(document->get_title(&title)) && title) text.assign(title, ::SysStringLen(title));
    ::SysFreeString(title);
    document->Release();
    return text;
}

IDispatch* CWebBrowserHost::GetScriptObject() {
    IHTMLDocument2* document = Document(browser_);
    if (!document) return nullptr;
    IDispatch* script = nullptr;
    // A failed call may leave script unset, so it is reset to null.
    if (FAILED(document->get_Script(&script))) script = nullptr;
    document->Release();
    return script;
}

bool CWebBrowserHost::TranslateKey(MSG* msg) {
    // Only keyboard messages go to the control; any other message answers false at once.
    if (!browser_ || !msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(browser_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))))
        return false;
    // S_OK from the active object means it used the key.
    bool used = active->TranslateAccelerator(msg) == S_OK;
    active->Release();
    return used;
}

HWND CWebBrowserHost::GetWindow() const {
    // The window comes from the embedded object, so it is null before Create and after Destroy.
    if (!object_) return nullptr;
    HWND window = nullptr;
    IOleWindow* oleWindow = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&oleWindow)))) {
        oleWindow->GetWindow(&window);
        oleWindow->Release();
    }
    return window;
}
