/*
 * Ties a click on a document's element to a C++ function. ConnectElementClick finds the element
 * through the document's own getElementById, then sets the element's onclick property to the
 * handler, normally a CElementClickSink. The document then invokes the sink with DISPID_VALUE on
 * each click, and the sink runs its stored function until Detach empties it. Both helpers resolve
 * names at run time with GetIDsOfNames, so no type library is needed.
 */
#include "web/element_clicks.h"

namespace {

// GetIDsOfNames takes an array of writable name pointers, so the constant name is copied into a
// buffer of its own.
HRESULT IdOfName(IDispatch* object, const wchar_t* name, DISPID* id) {
    std::wstring copy = name;
    LPOLESTR names[] = {&copy[0]};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, id);
}

// The element with the id, with a reference for the caller, or null.
HRESULT ElementById(IDispatch* document, const std::wstring& id, IDispatch** element) {
    *element = nullptr;
    DISPID method = DISPID_UNKNOWN;
    HRESULT found = IdOfName(document, L"getElementById", &method);
    if (FAILED(found)) return found;
    VARIANT argument;
    ::VariantInit(&argument);
    argument.vt = VT_BSTR;
    // The BSTR belongs to argument and is freed by the VariantClear after the call.
    argument.bstrVal = ::SysAllocStringLen(id.data(), static_cast<UINT>(id.size()));
    // One positional argument and no named ones; the fields are rgvarg, rgdispidNamedArgs, cArgs,
    // cNamedArgs.
    DISPPARAMS params = {&argument, nullptr, 1, 0};
    VARIANT result;
    ::VariantInit(&result);
    HRESULT called = document->Invoke(method, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result,
                                      nullptr, nullptr);
    ::VariantClear(&argument);
    // A missing element comes back as a success code with a null or non-dispatch result, so
    // *element stays null. The AddRef keeps a reference for the caller after the VariantClear
    // below releases the result's own.
    if (SUCCEEDED(called) && result.vt == VT_DISPATCH && result.pdispVal) {
        *element = result.pdispVal;
        (*element)->AddRef();
    }
    ::VariantClear(&result);
    return called;
}

}  // namespace

CElementClickSink::CElementClickSink(std::function<void()> run) : run_(std::move(run)) {}

// Only IUnknown and IDispatch are offered, and both give the same pointer.
STDMETHODIMP CElementClickSink::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CElementClickSink::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

// The object deletes itself when the last reference goes, which is why the destructor is private
// and the object must be made with new.
STDMETHODIMP_(ULONG) CElementClickSink::Release() {
    LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CElementClickSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CElementClickSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

// No names resolve, because the document only calls the default member.
STDMETHODIMP CElementClickSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    if (!ids) return E_POINTER;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CElementClickSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                       UINT*) {
    if (result) ::VariantInit(result);
    // Only a method call of the default member counts as a click; a property get, a put or any
    // other member is refused.
    if (id != DISPID_VALUE || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    // The handler may end the page, which detaches this sink: run a copy.
    std::function<void()> run = run_;
    if (run) run();
    return S_OK;
}

HRESULT ConnectElementClick(IDispatch* document, const std::wstring& id, IDispatch* handler) {
    if (!document || !handler) return E_INVALIDARG;
    IDispatch* element = nullptr;
    HRESULT found = ElementById(document, id, &element);
    if (FAILED(found)) return found;
    // The lookup succeeded but found nothing, so the caller gets S_FALSE rather than an error.
    if (!element) return S_FALSE;
    DISPID onclick = DISPID_UNKNOWN;
    HRESULT outcome = IdOfName(element, L"onclick", &onclick);
    if (SUCCEEDED(outcome)) {
        VARIANT value;
        ::VariantInit(&value);
        value.vt = VT_DISPATCH;
        value.pdispVal = handler;  // the element takes its own reference
        DISPID named = DISPID_PROPERTYPUT;
        // IDispatch requires a property put to name its single argument DISPID_PROPERTYPUT.
        DISPPARAMS params = {&value, &named, 1, 1};
        outcome = element->Invoke(onclick, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                  nullptr, nullptr);
    }
    // Releases the reference that ElementById added, whether or not the onclick lookup or the put
    // succeeded.
    element->Release();
    return outcome;
}
