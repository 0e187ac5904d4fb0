// window.external for page scripts: an IDispatch that answers a fixed table
// of named methods. Each argument reaches the method as text, as the page's
// script gave it (numbers and booleans turned into their text). A call that
// does not fit (unknown name, wrong argument count, named arguments, an
// argument without a text form) is answered with its COM error and runs
// nothing; a method that throws is answered with DISP_E_EXCEPTION.
//
// Pages outlive their scripts' references only sometimes: Detach empties the
// table, after which every call is refused, so a late call from a script
// never reaches a destroyed page.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

struct ScriptMethod {
    std::wstring name;  // matched without regard to case
    size_t argCount;
    std::function<void(const std::vector<std::wstring>& args)> run;
};

class CScriptDispatch final : public IDispatch {
public:
    // allowed is asked before every call; a refused call answers
    // E_ACCESSDENIED. Starts with one reference, for the creator.
    CScriptDispatch(std::vector<ScriptMethod> methods, std::function<bool()> allowed);

    void Detach();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

private:
    ~CScriptDispatch() = default;

    std::vector<ScriptMethod> methods_;
    std::function<bool()> allowed_;
    LONG references_ = 1;
};

// Calls the script function name of a document's script object with text
// arguments (given in their natural order). E_INVALIDARG without a script
// object, the lookup's error when the function is missing.
HRESULT CallScriptFunction(IDispatch* script, const std::wstring& name, const std::vector<std::wstring>& args,
                           VARIANT* result = nullptr);
