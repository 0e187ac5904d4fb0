#include "ul_dhtml_dialog.h"

#include "page_address.h"
#include "page_messages.h"
#include "text_encoding.h"
#include "web/script_dispatch.h"

CUlDHtmlDialog::CUlDHtmlDialog(UINT templateId, UINT htmlResourceId, HWND parent)
    : CDialog(templateId, parent), htmlResourceId_(htmlResourceId) {}

CUlDHtmlDialog::~CUlDHtmlDialog() {
    ReleaseBrowser();
    if (external_) {
        external_->Detach();
        external_->Release();
        external_ = nullptr;
    }
}

void CUlDHtmlDialog::NotifyParent(WPARAM code) {
    if (notifyMessage_ == kNoNotifyMessage || !m_hWnd) return;
    ::SendMessageA(GetParent(), notifyMessage_, code, 0);
}

BOOL CUlDHtmlDialog::IsExternalDispatchSafe() {
    return browser_ && IsTrustedPageAddress(browser_->GetTopDocumentUrl());
}

HRESULT CUlDHtmlDialog::CallPageFunction(const std::string& name, const std::vector<std::string>& args) {
    if (!browser_) return E_FAIL;
    IDispatch* script = browser_->GetScriptObject();
    if (!script) return E_FAIL;
    HRESULT outcome = CallPageFunction(script, name, args);
    script->Release();
    return outcome;
}

HRESULT CUlDHtmlDialog::CallPageFunction(IDispatch* script, const std::string& name,
                                         const std::vector<std::string>& args) {
    std::vector<std::wstring> wide;
    for (const std::string& arg : args) wide.push_back(AnsiToWide(arg));
    return CallScriptFunction(script, AnsiToWide(name), wide);
}

std::vector<CUlDHtmlDialog::PageMethod> CUlDHtmlDialog::GetPageMethods() { return {}; }

std::vector<CUlDHtmlDialog::ClickEntry> CUlDHtmlDialog::GetClickMap() { return OkCancelClickMap(); }

std::vector<CUlDHtmlDialog::ClickEntry> CUlDHtmlDialog::OkCancelClickMap() {
    return {{"ButtonOK", [this] { OnOK(); }}, {"ButtonCancel", [this] { OnCancel(); }}};
}

void CUlDHtmlDialog::ConnectClickMap() {
    if (!browser_) return;
    // An element the document lacks is left out. The handlers run only while
    // the browser lives, and the page releases it before it goes.
    for (const ClickEntry& entry : GetClickMap()) browser_->BindElementClick(AnsiToWide(entry.elementId), entry.run);
}

IDispatch* CUlDHtmlDialog::GetExternal() {
    if (!external_) {
        std::vector<ScriptMethod> methods;
        for (PageMethod& method : GetPageMethods()) {
            auto run = method.run;
            methods.push_back({AnsiToWide(method.name), method.argCount, [run](const std::vector<std::wstring>& args) {
                                   // Page texts reach the program in its ANSI code page.
                                   std::vector<std::string> ansi;
                                   for (const std::wstring& arg : args) ansi.push_back(WideToAnsi(arg));
                                   if (run) run(ansi);
                               }});
        }
        external_ = new CScriptDispatch(std::move(methods), [this] { return IsExternalDispatchSafe() != FALSE; });
    }
    external_->AddRef();
    return external_;
}

BOOL CUlDHtmlDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    browser_ = CreatePageBrowser();
    if (browser_ && browser_->Create(m_hWnd, GetClientRect(), this)) {
        browser_->Navigate(HtmlResourceUrl(htmlResourceId_));
    } else {
        browser_.reset();
    }
    return TRUE;
}

void CUlDHtmlDialog::ReleaseBrowser() {
    if (!browser_) return;
    browser_->Destroy();
    browser_.reset();
}

void CUlDHtmlDialog::OnBeforeNavigate(const std::wstring& url, bool isTop, bool* cancel) {
    if (!isTop) return;
    if (!IsTrustedPageAddress(url)) {
        // Links and redirects away from the platform do not load in the
        // program's windows, where their scripts would reach the program.
        if (cancel) *cancel = true;
        return;
    }
    NotifyParent(kPageNavigateStarting);
}

void CUlDHtmlDialog::OnNavigateComplete(const std::wstring&, bool isTop) {
    if (!isTop) return;
    if (useHtmlTitle_ && browser_) SetWindowText(WideToAnsi(browser_->GetDocumentTitle()));
    NotifyParent(kPageNavigateComplete);
}

void CUlDHtmlDialog::OnDocumentComplete(const std::wstring&, bool isTop) {
    if (!isTop) return;
    ConnectClickMap();
    // The title is often known only once the document is complete.
    if (useHtmlTitle_ && browser_) SetWindowText(WideToAnsi(browser_->GetDocumentTitle()));
    NotifyParent(kPageDocumentComplete);
}

void CUlDHtmlDialog::OnNavigateError(const std::wstring&, bool isTop, long, bool* cancel) {
    // The browser's own error page never shows; the container shows ours.
    if (cancel) *cancel = true;
    if (isTop) NotifyParent(kPageNavigateFailed);
}

bool CUlDHtmlDialog::IsBrowserKeyHandled(const MSG& msg) {
    // F5 would reload the page behind the container's back.
    return msg.message == WM_KEYDOWN && msg.wParam == VK_F5;
}

BOOL CUlDHtmlDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
        // Straight to the page: the dialog rules would end the dialog.
        ::TranslateMessage(msg);
        ::DispatchMessageA(msg);
        return TRUE;
    }
    if (browser_ && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        HWND window = browser_->GetWindow();
        if (window && (msg->hwnd == window || ::IsChild(window, msg->hwnd)) && browser_->TranslateKey(msg))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CUlDHtmlDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a browser the plain page covers the whole client area.
    LRESULT painted = 0;
    if (!browser_ &&
        HandlePaintMessages(message, wParam, kPaintMessage | kPrintClientMessage | kNoEraseMessage, &painted))
        return painted;
    switch (message) {
    case WM_SIZE: {
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        if (browser_) {
            browser_->Move(GetClientRect());
        } else {
            // The plain page is laid out on the whole client area: all of
            // it is painted again, not only what the new size uncovers.
            Invalidate(FALSE);
        }
        return result;
    }
    case WM_DESTROY:
        ReleaseBrowser();
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CUlDHtmlDialog::DoPaint(HDC dc) { PaintPlainPage(dc, GetClientRect()); }

void CUlDHtmlDialog::PaintPlainPage(HDC dc, const RECT& client) {
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}
