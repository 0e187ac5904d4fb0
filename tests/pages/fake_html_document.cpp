/*
 * A scriptable document for the tests, reached through IDispatch: a script calls getElementById to
 * get an element and sets the element's onclick to a dispatch, which the test later fires with
 * Click. The elements are owned by the document, kept in a map keyed by id, and handed out without
 * reference counting, so they stay valid only while the document lives. Each element holds a
 * counted reference on its handler, released when a new handler is set or the element is deleted.
 */
#include "fake_html_document.h"

#include <cwchar>

namespace {

// Both names get DISPID 1; they never clash because each IDispatch answers only its own single
// name.
const DISPID kGetElementById = 1;
const DISPID kOnClick = 1;

// Resolves only the first name, to id on an exact, case-sensitive match and to DISPID_UNKNOWN
// otherwise; any further names in the array are left unset.
HRESULT SingleName(LPOLESTR* names, UINT count, DISPID* ids, const wchar_t* known, DISPID id) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    ids[0] = names[0] && wcscmp(names[0], known) == 0 ? id : DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

}  // namespace

// An element: "onclick" (DISPID 1) as a property that holds a dispatch.
class FakeHtmlDocument::Element final : public IDispatch {
public:
    ~Element() {
        if (handler) handler->Release();
    }
    IDispatch* handler = nullptr;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    // Reference counting does nothing here: the document deletes its elements in its destructor,
    // whatever callers did.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return SingleName(names, count, ids, L"onclick", kOnClick);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        // Only a property put of onclick is supported; reading onclick or calling the element
        // fails.
        if (id != kOnClick || !(flags & DISPATCH_PROPERTYPUT)) return DISP_E_MEMBERNOTFOUND;
        // Exactly one argument, passed as the named DISPID_PROPERTYPUT, which is the form a
        // property put takes.
        if (!params || params->cArgs != 1 || params->cNamedArgs != 1 ||
            params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_BADPARAMCOUNT;
        // A VT_DISPATCH holding null is accepted and clears the handler.
        if (params->rgvarg[0].vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        // The old handler is released before the new one is stored, and the new one gets its own
        // reference.
        if (handler) handler->Release();
        handler = params->rgvarg[0].pdispVal;
        if (handler) handler->AddRef();
        return S_OK;
    }
};

FakeHtmlDocument::~FakeHtmlDocument() {
    // Each element releases its handler in its destructor, so deleting the elements here frees
    // every handler reference.
    for (auto& element : elements_) delete element.second;
}

void FakeHtmlDocument::AddElement(const std::wstring& id) {
    // A repeated id keeps the existing element and its handler.
    if (!elements_.count(id)) elements_[id] = new Element();
}

bool FakeHtmlDocument::HasHandler(const std::wstring& id) const {
    auto found = elements_.find(id);
    return found != elements_.end() && found->second->handler;
}

HRESULT FakeHtmlDocument::Click(const std::wstring& id) {
    auto found = elements_.find(id);
    // S_FALSE, not an error, when there is nothing to click; otherwise the result is the handler's
    // own HRESULT.
    if (found == elements_.end() || !found->second->handler) return S_FALSE;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    ::VariantInit(&result);
    // The handler is invoked as a method on DISPID_VALUE with no arguments, the way a script
    // function object is called.
    HRESULT answer = found->second->handler->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                                    &none, &result, nullptr, nullptr);
    ::VariantClear(&result);
    return answer;
}

STDMETHODIMP FakeHtmlDocument::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
}

STDMETHODIMP FakeHtmlDocument::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

STDMETHODIMP FakeHtmlDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) { return DISP_E_BADINDEX; }

STDMETHODIMP FakeHtmlDocument::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return SingleName(names, count, ids, L"getElementById", kGetElementById);
}

STDMETHODIMP FakeHtmlDocument::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO*, UINT*) {
    if (id != kGetElementById || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    // The one argument must be a BSTR; a null BSTR is looked up as the empty id.
    if (!params || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR) return DISP_E_BADPARAMCOUNT;
    if (!result) return E_POINTER;
    ::VariantInit(result);
    auto found = elements_.find(params->rgvarg[0].bstrVal ? params->rgvarg[0].bstrVal : L"");
    if (found == elements_.end()) {
        result->vt = VT_NULL;  // as a browser answers for a missing element
        return S_OK;
    }
    result->vt = VT_DISPATCH;
    // No reference is added for the caller, since elements do not count references.
    result->pdispVal = found->second;
    return S_OK;
}
