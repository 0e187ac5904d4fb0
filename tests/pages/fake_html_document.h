// A document object for click-map tests, as far as the page dialogs use
// one: getElementById finds the elements added to it, an element keeps the
// onclick handler set on it, and Click() calls that handler as a browser
// does on a click (DISPID_VALUE as a method, no arguments).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

class FakeHtmlDocument final : public IDispatch {
public:
    FakeHtmlDocument() = default;
    ~FakeHtmlDocument();
    FakeHtmlDocument(const FakeHtmlDocument&) = delete;
    FakeHtmlDocument& operator=(const FakeHtmlDocument&) = delete;

    void AddElement(const std::wstring& id);
    // Whether the element has an onclick handler.
    bool HasHandler(const std::wstring& id) const;
    // Fires a click on the element: the handler's answer, S_FALSE when the
    // element has no handler or does not exist.
    HRESULT Click(const std::wstring& id);

    // IUnknown: the test owns the object; references are not counted.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // IDispatch: "getElementById" (DISPID 1) only.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

    class Element;

private:
    std::map<std::wstring, Element*> elements_;
};
