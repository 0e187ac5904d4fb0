#include "web/page_browser.h"

#include <cwchar>
#include <vector>

#include "web/web_browser_host.h"

namespace {

PageBrowserFactory& Factory() {
    static PageBrowserFactory factory;
    return factory;
}

std::wstring ModulePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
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

namespace {

// The module path as the res protocol wants it: percent-encoded, so that
// its backslashes, blanks and "#" stay part of the file name.
std::wstring EncodeModulePath(const std::wstring& path) {
    std::wstring out;
    for (wchar_t c : path) {
        switch (c) {
        case L'\\': out += L"%5C"; break;
        case L' ': out += L"%20"; break;
        case L'#': out += L"%23"; break;
        case L'%': out += L"%25"; break;
        default: out += c; break;
        }
    }
    return out;
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// An address in one form for comparing: percent escapes decoded, "/" read
// as "\\", lower case (file names compare without regard to case).
std::wstring Normalized(const std::wstring& url) {
    std::wstring out;
    for (size_t i = 0; i < url.size(); ++i) {
        wchar_t c = url[i];
        if (c == L'%' && i + 2 < url.size() && HexValue(url[i + 1]) >= 0 && HexValue(url[i + 2]) >= 0) {
            c = static_cast<wchar_t>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2]));
            i += 2;
        }
        if (c == L'/') c = L'\\';
        out += static_cast<wchar_t>(::towlower(c));
    }
    return out;
}

}  // namespace

// A numbered resource of the default type (RT_HTML): "#" and the number.
std::wstring HtmlResourceUrl(UINT id) { return L"res://" + EncodeModulePath(ModulePath()) + L"/#" + std::to_wstring(id); }

bool IsOwnResourceUrl(const std::wstring& url) {
    std::wstring prefix = Normalized(L"res://" + ModulePath() + L"/");
    std::wstring normalized = Normalized(url);
    return normalized.size() > prefix.size() && normalized.compare(0, prefix.size(), prefix) == 0;
}
