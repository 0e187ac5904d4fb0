// Address lookup, body packing and the HTTP POST shared by every request.
#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

void ApplyTimeouts(HINTERNET handle, RequestTimeouts timeouts) {
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeouts.connectMs, sizeof(DWORD));
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeouts.sendMs, sizeof(DWORD));
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeouts.receiveMs, sizeof(DWORD));
}

// The time-outs apply per read, and Wine's WinINet ignores the connect
// time-out: a server sending a byte at a time or dropping connection
// attempts would hold a request for as long as it likes. A whole request
// ends within the sum of the configured time-outs.
DWORD OverallDeadlineMs(const RequestTimeouts& timeouts) {
    const unsigned long long sum = static_cast<unsigned long long>(timeouts.connectMs) + timeouts.sendMs +
                                   timeouts.receiveMs;
    return sum >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(sum);
}

// One request, shared by the caller and the thread that makes the blocking
// calls; whichever is done with it last frees it. The caller that stops
// waiting closes the handles, which ends the blocked call; only this object
// closes them, once.
class RequestRun {
public:
    // Keeps the handle for closing; FALSE (and the handle closed) when the
    // caller has stopped waiting.
    bool Keep(HINTERNET handle) {
        std::lock_guard<std::mutex> hold(lock_);
        if (abandoned_) {
            if (handle) InternetCloseHandle(handle);
            return false;
        }
        if (handle) handles_.push_back(handle);
        return handle != nullptr;
    }
    bool Abandoned() {
        std::lock_guard<std::mutex> hold(lock_);
        return abandoned_;
    }
    void Finish(int result, const std::string& reply) {
        std::lock_guard<std::mutex> hold(lock_);
        CloseHandles();
        result_ = result;
        reply_ = reply;
        done_ = true;
        finished_.notify_all();
    }
    // Waits up to the deadline; FALSE when it passed (the handles are then
    // closed and the run's outcome is dropped).
    bool Wait(DWORD deadlineMs, int* result, std::string* reply) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!finished_.wait_for(hold, std::chrono::milliseconds(deadlineMs), [this] { return done_; })) {
            abandoned_ = true;
            CloseHandles();
            return false;
        }
        *result = result_;
        *reply = reply_;
        return true;
    }

private:
    void CloseHandles() {
        // Children first; closing the session alone would close them too.
        for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle) InternetCloseHandle(*handle);
        handles_.clear();
    }

    std::mutex lock_;
    std::condition_variable finished_;
    std::vector<HINTERNET> handles_;
    bool abandoned_ = false;
    bool done_ = false;
    int result_ = 0;
    std::string reply_;
};

// Runs the blocking work on a thread of its own and waits for it up to the
// overall deadline. The work reports through run.Finish.
int RunWithinDeadline(const std::function<void(RequestRun&)>& work, DWORD deadlineMs, std::string* reply) {
    auto run = std::make_shared<RequestRun>();
    try {
        std::thread([run, work] { work(*run); }).detach();
    } catch (...) {
        return 0;  // no thread to run it on
    }
    int result = 0;
    std::string text;
    if (!run->Wait(deadlineMs, &result, &text)) {
        OutputDebugStringA("请求超时\r\n");
        return 0;
    }
    if (result == 1 && reply) *reply = text;
    return result;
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

// The POST itself, on the run's thread.
void PostOnRun(RequestRun& run, const ParsedUrl& parsed, const std::string& body, RequestTimeouts timeouts) {
    HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!run.Keep(session)) return run.Finish(0, std::string());
    ApplyTimeouts(session, timeouts);
    HINTERNET connection = InternetConnectA(session, parsed.host.c_str(), parsed.port, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    if (!run.Keep(connection)) return run.Finish(0, std::string());
    // A redirect is not followed: a reply comes from the configured address
    // or the request fails.
    HINTERNET request = HttpOpenRequestA(connection, "POST", parsed.path.c_str(), "HTTP/1.0", nullptr, nullptr,
                                         INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD |
                                             INTERNET_FLAG_NO_AUTO_REDIRECT,
                                         0);
    if (!run.Keep(request)) return run.Finish(0, std::string());
    ApplyTimeouts(request, timeouts);
    if (!HttpSendRequestA(request, kFormHeader, static_cast<DWORD>(sizeof kFormHeader - 1),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()))) {
        OutputDebugStringA("网络有故障，无法连接到远程服务器\r\n");
        return run.Finish(0, std::string());
    }
    if (run.Abandoned()) return;

    // An error page or a redirect is not a reply of the service.
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != HTTP_STATUS_OK) {
        return run.Finish(0, std::string());
    }
    char lengthText[512] = {};
    size = sizeof lengthText - 1;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, lengthText, &size, nullptr)) {
        return run.Finish(0, std::string());
    }
    char* end = nullptr;
    unsigned long length = std::strtoul(lengthText, &end, 10);
    if (end == lengthText || *end != '\0' || lengthText[0] == '-' || length > kMaxReplyBytes) {
        return run.Finish(0, std::string());
    }

    std::vector<char> text;
    if (!ReadWholeBody(request, length, &text)) return run.Finish(0, std::string());
    run.Finish(1, text.data());  // up to the first zero byte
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
    // One reading of the settings: the handles' time-outs and the overall
    // deadline agree.
    const RequestTimeouts timeouts = GetRequestTimeouts();
    return RunWithinDeadline([parsed, body, timeouts](RequestRun& run) { PostOnRun(run, parsed, body, timeouts); },
                             OverallDeadlineMs(timeouts), reply);
}

bool CInterface::SyncPost(const std::string& url, const std::string& body, std::string* reply) {
    return PostRequest(url, body, reply) == 1;
}

bool CInterface::CheckConnection(const std::string& url) {
    // The check connects as a request does, within the same deadline.
    return RunWithinDeadline(
               [url](RequestRun& run) {
                   run.Finish(InternetCheckConnectionA(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) ? 1 : 0,
                              std::string());
               },
               OverallDeadlineMs(GetRequestTimeouts()), nullptr) == 1;
}
