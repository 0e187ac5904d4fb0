#include "update_server_controls.h"

#include <windows.h>
#include <wininet.h>

#include "standin_client.h"

namespace update_server {

namespace {

// A POST with a binary body: the form type of the usual test requests is
// limited in size by the server.
bool PostBytes(const std::string& path, const std::string& body, std::string* answer) {
    HINTERNET session = InternetOpenA("kestrin-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session) return false;
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(standin_client::Port()),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = connection ? HttpOpenRequestA(connection, "POST", path.c_str(), "HTTP/1.0", nullptr, nullptr,
                                                      INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD, 0)
                                   : nullptr;
    const char header[] = "Content-Type: application/octet-stream";
    bool ok = request && HttpSendRequestA(request, header, sizeof header - 1, const_cast<char*>(body.data()),
                                          static_cast<DWORD>(body.size()));
    DWORD code = 0, size = sizeof code;
    ok = ok && HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr) &&
         code == 200;
    answer->clear();
    char buffer[4096];
    DWORD read = 0;
    while (ok && InternetReadFile(request, buffer, sizeof buffer, &read) && read) answer->append(buffer, read);
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return ok;
}

}  // namespace

std::string Store(const std::string& content) {
    std::string hash;
    return PostBytes("/standin/update/file", content, &hash) ? hash : std::string();
}

bool StoreUnder(const std::string& hash, const std::string& content) {
    std::string answer;
    return PostBytes("/standin/update/file?hash=" + hash, content, &answer);
}

bool PublishList(const std::string& list) {
    std::string answer;
    return PostBytes("/standin/update/list", list, &answer);
}

}  // namespace update_server
