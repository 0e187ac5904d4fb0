// Address lookup, body packing and the HTTP POST shared by every request.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <vector>

#include "crypt_ini.h"
#include "des_cipher.h"
#include "interface.h"
#include "pathhelper.h"
#include "request_params.h"
#include "web_settings.h"

namespace {

const char kFormHeader[] = "Content-Type:application/x-www-form-urlencoded";
// Replies are small XML documents; a larger length is a broken or hostile
// server, not something to allocate for.
constexpr unsigned long kMaxReplyBytes = 16 * 1024 * 1024;

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

struct ParsedUrl {
    std::string host;
    std::string path;  // with the query, if any
    INTERNET_PORT port = 0;
};

// Only plain HTTP addresses are accepted: a secure address is refused
// before any traffic, as the platform's client service is plain HTTP.
bool ParseHttpUrl(const std::string& url, ParsedUrl* parsed) {
    if (url.empty()) return false;
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    char path[INTERNET_MAX_PATH_LENGTH + 1] = {};
    char extra[INTERNET_MAX_PATH_LENGTH + 1] = {};
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP || host[0] == '\0') return false;
    parsed->host = host;
    parsed->path = std::string(path[0] ? path : "/") + extra;
    parsed->port = parts.nPort;
    return true;
}

void ApplyTimeouts(HINTERNET handle) {
    RequestTimeouts timeouts = GetRequestTimeouts();
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeouts.connectMs, sizeof(DWORD));
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeouts.sendMs, sizeof(DWORD));
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeouts.receiveMs, sizeof(DWORD));
}

// Reads exactly length bytes; false when the connection ends early.
bool ReadWholeBody(HINTERNET request, unsigned long length, std::vector<char>* body) {
    body->assign(length + 1, '\0');
    unsigned long total = 0;
    while (total < length) {
        DWORD read = 0;
        if (!InternetReadFile(request, body->data() + total, length - total, &read)) return false;
        if (read == 0) return false;
        total += read;
    }
    return true;
}

}  // namespace

std::string CInterface::GetConfigValue(const std::string& section, const std::string& key) {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetConfigIniPath());
    std::string value;
    ini.ReadString(section, key, &value, "");
    return value;
}

std::string CInterface::EncodeParamList(const std::vector<std::string>& params) {
    return JoinEncodedParams(params);
}

std::string CInterface::PackParams(const std::vector<std::string>& params, int flag) {
    if (flag != 0 && flag != 1) return "";
    std::string joined = EncodeParamList(params);
    // The cipher takes at most kDesMaxPlainBytes; a longer list is refused
    // rather than sent cut.
    if (joined.size() > kDesMaxPlainBytes) return "";
    std::string hex;
    if (!joined.empty()) DesEncryptText(joined, &hex);
    return (flag == 0 ? "l=" : "p=") + hex;
}

std::string CInterface::JoinParams(const std::vector<std::string>& params) {
    std::string joined;
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) joined += '&';
        joined += params[i];
    }
    return joined;
}

int CInterface::PostRequest(const std::string& url, const std::string& body, std::string* reply) {
    ParsedUrl parsed;
    if (!ParseHttpUrl(url, &parsed)) {
        OutputDebugStringA("URL语法有错");
        return 0;
    }
    InternetHandle session(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return 0;
    ApplyTimeouts(session.get());
    InternetHandle connection(InternetConnectA(session.get(), parsed.host.c_str(), parsed.port, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return 0;
    InternetHandle request(HttpOpenRequestA(connection.get(), "POST", parsed.path.c_str(), "HTTP/1.0", nullptr,
                                            nullptr, INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD, 0));
    if (!request) return 0;
    ApplyTimeouts(request.get());
    if (!HttpSendRequestA(request.get(), kFormHeader, static_cast<DWORD>(sizeof kFormHeader - 1),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()))) {
        OutputDebugStringA("网络有故障，无法连接到远程服务器\r\n");
        return 0;
    }

    // An error page is not a reply of the service.
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != HTTP_STATUS_OK) {
        return 0;
    }
    char lengthText[512] = {};
    size = sizeof lengthText - 1;
    if (!HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &size, nullptr)) return 0;
    char* end = nullptr;
    unsigned long length = std::strtoul(lengthText, &end, 10);
    if (end == lengthText || *end != '\0' || lengthText[0] == '-' || length > kMaxReplyBytes) return 0;

    std::vector<char> text;
    if (!ReadWholeBody(request.get(), length, &text)) return 0;
    if (reply) *reply = text.data();  // up to the first zero byte
    return 1;
}

bool CInterface::SyncPost(const std::string& url, const std::string& body, std::string* reply) {
    return PostRequest(url, body, reply) == 1;
}

bool CInterface::CheckConnection(const std::string& url) {
    return InternetCheckConnectionA(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != FALSE;
}
