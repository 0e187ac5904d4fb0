// Address lookup, body packing and the HTTP POST shared by every request.
#include <windows.h>
#include <wininet.h>

#include <functional>
#include <memory>
#include <vector>

#include "crypt_ini.h"
#include "des_cipher.h"
#include "inet_http.h"
#include "inet_run.h"
#include "interface.h"
#include "pathhelper.h"
#include "request_params.h"
#include "resource.h"
#include "web_settings.h"
#include "window/wnd.h"

namespace {

const char kFormHeader[] = "Content-Type:application/x-www-form-urlencoded";
// Replies are small XML documents; a larger length is a broken or hostile
// server, not something to allocate for.
constexpr unsigned long kMaxReplyBytes = 16 * 1024 * 1024;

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

// What a request's run hands back, under the run's lock.
struct RequestOutcome {
    bool done = false;
    int result = 0;
    std::string reply;
};

void Finish(CInetRun& run, RequestOutcome& outcome, int result, const std::string& reply = std::string()) {
    run.Update([&] {
        outcome.done = true;
        outcome.result = result;
        outcome.reply = reply;
    });
}

// Runs the blocking work on a run of its own and waits for it up to the
// overall deadline; a run that is late is left to end by itself. The work
// reports through Finish.
int RunWithinDeadline(const std::function<void(CInetRun&, RequestOutcome&)>& work, DWORD deadlineMs,
                      std::string* reply) {
    auto outcome = std::make_shared<RequestOutcome>();
    std::shared_ptr<CInetRun> run = CInetRun::Start([outcome, work](CInetRun& run) { work(run, *outcome); });
    if (!run) return 0;
    int result = 0;
    std::string text;
    if (!run->WaitFor(deadlineMs, [&] { return outcome->done; })) {
        run->Abandon();
        OutputDebugStringA("请求超时\r\n");
        return 0;
    }
    run->Update([&] {
        result = outcome->result;
        text = outcome->reply;
    });
    if (result == 1 && reply) *reply = text;
    return result;
}

// Reads exactly length bytes, in the steps the server allows; false when
// the connection ends early or the run was left.
bool ReadWholeBody(CInetRun& run, HINTERNET request, unsigned long length, std::vector<char>* body) {
    body->assign(length + 1, '\0');
    unsigned long total = 0;
    while (total < length) {
        DWORD read = 0;
        if (!ReadAvailable(request, body->data() + total, length - total, &read)) return false;
        if (read == 0 || run.Abandoned()) return false;
        total += read;
    }
    return true;
}

// The POST itself, on the run's thread; its handles close as it returns,
// after the outcome has been handed over.
void PostOnRun(CInetRun& run, RequestOutcome& outcome, const HttpAddress& address, const std::string& body,
               RequestTimeouts timeouts) {
    CInetHandle session(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return Finish(run, outcome, 0);
    ApplyTimeouts(session.get(), timeouts);
    CInetHandle connection(InternetConnectA(session.get(), address.host.c_str(), address.port, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return Finish(run, outcome, 0);
    // A redirect is not followed: a reply comes from the configured address
    // or the request fails.
    CInetHandle request(HttpOpenRequestA(connection.get(), "POST", address.object.c_str(), "HTTP/1.0", nullptr,
                                         nullptr,
                                         INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD |
                                             INTERNET_FLAG_NO_AUTO_REDIRECT,
                                         0));
    if (!request) return Finish(run, outcome, 0);
    ApplyTimeouts(request.get(), timeouts);
    if (!HttpSendRequestA(request.get(), kFormHeader, static_cast<DWORD>(sizeof kFormHeader - 1),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()))) {
        OutputDebugStringA(LoadResourceString(IDS_REQUEST_SEND_FAILED).c_str());
        return Finish(run, outcome, 0);
    }
    if (run.Abandoned()) return;

    // An error page or a redirect is not a reply of the service.
    unsigned long long length = 0;
    if (QueryStatusCode(request.get()) != HTTP_STATUS_OK ||
        !QueryContentLength(request.get(), kMaxReplyBytes, &length)) {
        return Finish(run, outcome, 0);
    }
    std::vector<char> text;
    if (!ReadWholeBody(run, request.get(), static_cast<unsigned long>(length), &text)) return Finish(run, outcome, 0);
    Finish(run, outcome, 1, text.data());  // up to the first zero byte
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
    HttpAddress parsed;
    if (!ParseHttpAddress(url, &parsed)) {
        OutputDebugStringA("URL语法有错");
        return 0;
    }
    // One reading of the settings: the handles' time-outs and the overall
    // deadline agree.
    const RequestTimeouts timeouts = GetRequestTimeouts();
    auto post = [parsed, body, timeouts](CInetRun& run, RequestOutcome& outcome) {
        PostOnRun(run, outcome, parsed, body, timeouts);
    };
    return RunWithinDeadline(post, OverallDeadlineMs(timeouts), reply);
}

bool CInterface::SyncPost(const std::string& url, const std::string& body, std::string* reply) {
    return PostRequest(url, body, reply) == 1;
}

bool CInterface::CheckConnection(const std::string& url) {
    // The check connects as a request does, within the same deadline.
    return RunWithinDeadline(
               [url](CInetRun& run, RequestOutcome& outcome) {
                   Finish(run, outcome, InternetCheckConnectionA(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) ? 1 : 0);
               },
               OverallDeadlineMs(GetRequestTimeouts()), nullptr) == 1;
}
