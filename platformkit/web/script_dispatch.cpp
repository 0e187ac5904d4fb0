/*
 * Carries calls both ways between C++ and page script. For incoming calls, GetIDsOfNames maps a
 * name to its table position plus one. Invoke then checks the id, the flags, the argument count
 * and the allowed predicate, turns each argument into text and runs a copy of the method. For
 * outgoing calls, CallScriptFunction looks up a script function by name and passes text arguments
 * as BSTRs in reversed order. Detach empties the table, so ids handed out earlier fall outside the
 * valid range.
 */
#include "web/script_dispatch.h"

#include <cwchar>

namespace {

// Dispatch ids are table positions plus one: 0 is DISPID_VALUE.
DISPID IdOfPosition(size_t position) { return static_cast<DISPID>(position + 1); }

// The argument's text, or false when it has none. By-reference arguments
// (which scripts hardly give) are read through their reference.
bool ArgumentText(const VARIANT& argument, std::wstring* text) {
    VARIANT converted;
    ::VariantInit(&converted);
    // VARIANT_ALPHABOOL turns booleans into words rather than numbers. A null BSTR in the result
    // reads as empty text.
    if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(&argument), VARIANT_ALPHABOOL, VT_BSTR)))
        return false;
    *text = converted.bstrVal ? std::wstring(converted.bstrVal, ::SysStringLen(converted.bstrVal)) : std::wstring();
    ::VariantClear(&converted);
    return true;
}

}  // namespace

CScriptDispatch::CScriptDispatch(std::vector<ScriptMethod> methods, std::function<bool()> allowed)
    : methods_(std::move(methods)), allowed_(std::move(allowed)) {}

void CScriptDispatch::Detach() {
    methods_.clear();
    allowed_ = nullptr;
}

STDMETHODIMP CScriptDispatch::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CScriptDispatch::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CScriptDispatch::Release() {
    LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CScriptDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CScriptDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

// Only names[0] is a member name; any further names are parameter names.
STDMETHODIMP CScriptDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    // Asking for no names writes nothing and succeeds.
    if (count == 0) return S_OK;
    HRESULT outcome = S_OK;
    ids[0] = DISPID_UNKNOWN;
    for (size_t i = 0; i < methods_.size(); ++i) {
        // The first case-insensitive match wins, so a later table entry with a duplicate name
        // cannot be reached by name.
        if (names[0] && _wcsicmp(names[0], methods_[i].name.c_str()) == 0) {
            ids[0] = IdOfPosition(i);
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN) outcome = DISP_E_UNKNOWNNAME;
    // The methods have no named parameters.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // Any parameter name makes the whole lookup fail even when the member is found, though
        // ids[0] still holds the member's id.
        outcome = DISP_E_UNKNOWNNAME;
    }
    return outcome;
}

STDMETHODIMP CScriptDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argError) {
    if (result) ::VariantInit(result);
    // Ids are positions plus one, so the valid range is 1 to the table size. After Detach the
    // table is empty and every id fails here.
    if (id < 1 || static_cast<size_t>(id) > methods_.size()) return DISP_E_MEMBERNOTFOUND;
    // Scripts call a method with DISPATCH_METHOD, often together with
    // DISPATCH_PROPERTYGET; a property put is no call.
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    // Null params counts as no arguments.
    UINT given = params ? params->cArgs : 0;
    if (params && params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
    if (given > 0 && !params->rgvarg) return E_INVALIDARG;
    // This check comes before the method is copied, so a refused call runs nothing. A detached
    // dispatch has no predicate and is refused the same way.
    if (!allowed_ || !allowed_()) return E_ACCESSDENIED;
    // The table may change while the method runs (a page that goes away
    // detaches it): run a copy.
    ScriptMethod method = methods_[static_cast<size_t>(id) - 1];
    // The count must match exactly: a method with argCount 2 called with one argument answers
    // DISP_E_BADPARAMCOUNT.
    if (given != method.argCount) return DISP_E_BADPARAMCOUNT;

    std::vector<std::wstring> args(given);
    for (UINT i = 0; i < given; ++i) {
        // The last argument comes first in the array.
        UINT position = given - 1 - i;
        if (!ArgumentText(params->rgvarg[position], &args[i])) {
            // argError is the index into rgvarg, counted from the last argument, as IDispatch
            // expects. With three arguments, a failure on the first one (i = 0) reports 2.
            if (argError) *argError = position;
            return DISP_E_TYPEMISMATCH;
        }
    }
    try {
        if (method.run) method.run(args);
    } catch (...) {
        // No exception crosses the COM boundary, and EXCEPINFO is left unfilled.
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}

HRESULT CallScriptFunction(IDispatch* script, const std::wstring& name, const std::vector<std::wstring>& args,
                           VARIANT* result) {
    if (!script) return E_INVALIDARG;
    // A writable copy is needed for the name array that GetIDsOfNames takes.
    std::wstring nameCopy = name;
    LPOLESTR names[] = {&nameCopy[0]};
    DISPID id = DISPID_UNKNOWN;
    HRESULT found = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(found)) return found;

    // The arguments {a, b, c} end up as values {c, b, a}.
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // Scripts want the last argument first.
        VARIANT& value = values[args.size() - 1 - i];
        ::VariantInit(&value);
        value.vt = VT_BSTR;
        // Each BSTR belongs to its VARIANT and is freed by the loop after the call.
        value.bstrVal = ::SysAllocStringLen(args[i].data(), static_cast<UINT>(args[i].size()));
    }
    // Without arguments the array is null and the count is zero.
    DISPPARAMS params = {values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT ignored;
    ::VariantInit(&ignored);
    // Without a caller's result, the script's return value lands in ignored and is cleared here. A
    // caller's result is left for the caller to clear.
    HRESULT outcome = script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params,
                                     result ? result : &ignored, nullptr, nullptr);
    ::VariantClear(&ignored);
    for (VARIANT& value : values) ::VariantClear(&value);
    return outcome;
}
