#include "jscript_page.h"

#include <activscp.h>

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

std::string Utf8(const wchar_t* text, size_t length) {
    if (!text || length == 0) return std::string();
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], bytes, nullptr, nullptr);
    return out;
}

}  // namespace

class JScriptPage::Site final : public IActiveScriptSite {
public:
    explicit Site(IDispatch* external) : external_(external) {
        if (external_) external_->AddRef();
    }
    std::string lastError;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IActiveScriptSite)) {
            *object = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) {
            if (external_) external_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP GetLCID(LCID* lcid) override {
        if (lcid) *lcid = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override {
        if (info) *info = nullptr;
        if (item) *item = nullptr;
        if (!name || wcscmp(name, L"external") != 0 || !external_) return TYPE_E_ELEMENTNOTFOUND;
        if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
            *item = external_;
            external_->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetDocVersionString(BSTR* version) override {
        if (version) *version = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError* error) override {
        EXCEPINFO info = {};
        if (error && SUCCEEDED(error->GetExceptionInfo(&info))) {
            lastError = info.bstrDescription ? Utf8(info.bstrDescription, ::SysStringLen(info.bstrDescription))
                                             : std::string("script error");
            ::SysFreeString(info.bstrSource);
            ::SysFreeString(info.bstrDescription);
            ::SysFreeString(info.bstrHelpFile);
        } else {
            lastError = "script error";
        }
        return S_OK;
    }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }

private:
    ~Site() = default;
    IDispatch* external_;
    LONG references_ = 1;
};

JScriptPage::JScriptPage(IDispatch* external) {
    CLSID jscript = {};
    if (FAILED(::CLSIDFromProgID(L"JScript", &jscript))) return;
    if (FAILED(::CoCreateInstance(jscript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                  reinterpret_cast<void**>(&engine_)))) {
        engine_ = nullptr;
        return;
    }
    site_ = new Site(external);
    if (FAILED(engine_->SetScriptSite(site_)) ||
        FAILED(engine_->QueryInterface(__uuidof(IActiveScriptParse), reinterpret_cast<void**>(&parse_)))) {
        parse_ = nullptr;
        return;
    }
    parse_->InitNew();
    if (external) engine_->AddNamedItem(L"external", SCRIPTITEM_ISVISIBLE);
    engine_->SetScriptState(SCRIPTSTATE_CONNECTED);
    if (!Run(external ? "var window = {external: external};" : "var window = {};")) {
        parse_->Release();
        parse_ = nullptr;
    }
}

JScriptPage::~JScriptPage() {
    if (parse_) parse_->Release();
    if (engine_) {
        engine_->Close();
        engine_->Release();
    }
    if (site_) site_->Release();
}

bool JScriptPage::Run(const std::string& code) {
    if (!parse_) return false;
    site_->lastError.clear();
    EXCEPINFO info = {};
    std::wstring text = Wide(code);
    HRESULT outcome = parse_->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &info);
    lastError_ = site_->lastError;
    if (FAILED(outcome) && lastError_.empty()) lastError_ = "ParseScriptText failed";
    return SUCCEEDED(outcome) && lastError_.empty();
}

std::string JScriptPage::Eval(const std::string& expression) {
    if (!parse_) return std::string();
    site_->lastError.clear();
    VARIANT value;
    ::VariantInit(&value);
    EXCEPINFO info = {};
    std::wstring text = Wide(expression);
    HRESULT outcome = parse_->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION,
                                              &value, &info);
    lastError_ = site_->lastError;
    std::string result;
    VARIANT converted;
    ::VariantInit(&converted);
    if (SUCCEEDED(outcome) && SUCCEEDED(::VariantChangeType(&converted, &value, 0, VT_BSTR)) && converted.bstrVal)
        result = Utf8(converted.bstrVal, ::SysStringLen(converted.bstrVal));
    ::VariantClear(&converted);
    ::VariantClear(&value);
    return result;
}

IDispatch* JScriptPage::GetScriptDispatch() {
    IDispatch* dispatch = nullptr;
    if (engine_ && FAILED(engine_->GetScriptDispatch(nullptr, &dispatch))) dispatch = nullptr;
    return dispatch;
}
