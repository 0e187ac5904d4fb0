#include "page_address.h"

#include <cwctype>

#include "text_encoding.h"
#include "web/page_browser.h"
#include "web_settings.h"

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// "host[:port]" as the settings write it, in the form HttpAuthority gives.
std::wstring SettingAuthority(const std::string& host) {
    if (host.empty()) return std::wstring();
    return HttpAuthority(L"http://" + AnsiToWide(host) + L"/");
}

}  // namespace

std::wstring HttpAuthority(const std::wstring& url) {
    static const wchar_t kScheme[] = L"http://";
    const size_t schemeLength = sizeof(kScheme) / sizeof(kScheme[0]) - 1;
    if (url.size() <= schemeLength || Lower(url.substr(0, schemeLength)) != kScheme) return std::wstring();
    size_t end = url.find_first_of(L"/?#\\", schemeLength);
    std::wstring authority = Lower(url.substr(schemeLength, end == std::wstring::npos ? std::wstring::npos
                                                                                       : end - schemeLength));
    if (authority.empty() || authority.find(L'@') != std::wstring::npos) return std::wstring();
    size_t colon = authority.find(L':');
    if (colon == std::wstring::npos) return authority + L":80";
    std::wstring port = authority.substr(colon + 1);
    if (port.empty() || port.find_first_not_of(L"0123456789") != std::wstring::npos) return std::wstring();
    return authority;
}

bool IsTrustedPageAddress(const std::wstring& url) {
    if (IsOwnResourceUrl(url)) return true;
    std::wstring authority = HttpAuthority(url);
    if (authority.empty()) return false;
    return authority == SettingAuthority(GetWebHost()) || authority == SettingAuthority(GetServiceHost());
}

bool IsTrustedPageAddress(const std::string& url) { return IsTrustedPageAddress(AnsiToWide(url)); }
