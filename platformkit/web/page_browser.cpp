/*
 * Chooses which page browser every page gets and builds the addresses of the program's own HTML
 * resources. A process-wide factory, replaced through SetPageBrowserFactory, takes the place of
 * the default WebBrowser control host. Both resource helpers build on the running executable's
 * full path.
 */
#include "web/page_browser.h"

#include <cwchar>
#include <vector>

#include "web/web_browser_host.h"

namespace {

// A function-local static exists from its first use, whatever order static objects are initialised
// in.
PageBrowserFactory& Factory() {
    static PageBrowserFactory factory;
    return factory;
}

std::wstring ModulePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    // A path that does not fit is truncated and its length equals the buffer size, so the buffer
    // doubles (260, 520, 1040, ...) until the length is smaller. A length of zero means failure
    // and gives an empty path.
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

void SetPageBrowserFactory(PageBrowserFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IPageBrowser> CreatePageBrowser() {
    if (Factory()) return Factory()();
    return std::unique_ptr<IPageBrowser>(new CWebBrowserHost());
}

std::wstring HtmlResourceUrl(UINT id) { return L"res://" + ModulePath() + L"/" + std::to_wstring(id); }

bool IsOwnResourceUrl(const std::wstring& url) {
    std::wstring prefix = L"res://" + ModulePath() + L"/";
    // An address no longer than the prefix names no resource, so at least one character must
    // follow the prefix.
    if (url.size() <= prefix.size()) return false;
    // File names compare without regard to case; the browser may also
    // write the path with "/" in place of "\".
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t a = url[i] == L'/' ? L'\\' : url[i];
        wchar_t b = prefix[i] == L'/' ? L'\\' : prefix[i];
        if (::towlower(a) != ::towlower(b)) return false;
    }
    return true;
}
