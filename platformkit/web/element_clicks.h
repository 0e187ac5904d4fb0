// Clicks on elements of a page's document, for a page's click map: the
// element with a given id gets an onclick handler, an IDispatch that the
// document calls (DISPID_VALUE) on each click and that runs the map's
// function. Only the document's script interface is used (getElementById
// and the onclick property), so any document object that offers those two
// will do.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>

class CElementClickSink final : public IDispatch {
public:
    // Starts with one reference, for the creator.
    explicit CElementClickSink(std::function<void()> run);

    // Clicks from here on run nothing (the document may keep its reference
    // after the page has gone).
    void Detach() { run_ = nullptr; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch: the call of DISPID_VALUE is the click; it answers S_OK,
    // the handler's success, whatever arguments the document passes.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

private:
    ~CElementClickSink() = default;

    std::function<void()> run_;
    LONG references_ = 1;
};

// Makes handler the onclick handler of the document's element with the id.
// S_OK when it is set; S_FALSE when the document has no such element; else
// the error of the document's calls.
HRESULT ConnectElementClick(IDispatch* document, const std::wstring& id, IDispatch* handler);
