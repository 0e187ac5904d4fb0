#include "standin_client.h"

#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "mbcs_text.h"
#include "url_escape.h"

namespace standin_client {

int Port() {
    const char* text = std::getenv("KESTRIN_STANDIN_PORT");
    // An unset variable gives port 0, and every URL then points at port 0.
    return text ? std::atoi(text) : 0;
}

std::string HostWithPort() { return "127.0.0.1:" + std::to_string(Port()); }

std::string Url(const std::string& path) { return "http://" + HostWithPort() + path; }

bool RawRequest(const std::string& verb, const std::string& url, const std::string& body, int* status,
                std::string* text, const std::string& contentType) {
    HINTERNET session = InternetOpenA("kestrin-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session) return false;
    // Ten-second receive and connect time-outs bound each control request.
    DWORD timeout = 10000;
    InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    const std::string path = url.substr(url.find('/', std::string("http://").size()));
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(Port()), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = connection ? HttpOpenRequestA(connection, verb.c_str(), path.c_str(), "HTTP/1.0", nullptr,
                                                      nullptr, INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD, 0)
                                   : nullptr;
    const std::string header = "Content-Type:" + contentType;
    // ok means an answer arrived, whatever its status; status and text are written only then.
    bool ok = request && HttpSendRequestA(request, header.c_str(), static_cast<DWORD>(header.size()),
                                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()));
    if (ok) {
        DWORD code = 0, size = sizeof code;
        HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
        *status = static_cast<int>(code);
        text->clear();
        char buffer[4096];
        DWORD read = 0;
        while (InternetReadFile(request, buffer, sizeof buffer, &read) && read) text->append(buffer, read);
    }
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return ok;
}

void SetFault(const std::string& path, const std::string& fault) {
    int status = 0;
    std::string text;
    // The fault text is appended as is, so it must already be form text, and path is not escaped
    // here, unlike SetReply.
    ASSERT_TRUE(RawRequest("POST", Url("/standin/fault"), "path=" + path + "&" + fault, &status, &text));
    ASSERT_EQ(200, status) << text;
}

void Reset() {
    int status = 0;
    std::string text;
    ASSERT_TRUE(RawRequest("POST", Url("/standin/reset"), "", &status, &text));
    ASSERT_EQ(200, status);
}

namespace {

std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A lone trailing backslash is kept as itself.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        char next = field[++i];
        // Backslash-t gives a tab, backslash-n a newline, and any other escaped character stands
        // for itself, so a doubled backslash gives one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> Log() {
    int status = 0;
    std::string text;
    std::vector<std::vector<std::string>> entries;
    // A failed or non-200 fetch yields an empty log rather than an error.
    if (!RawRequest("GET", Url("/standin/log"), "", &status, &text) || status != 200) return entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still read; a trailing newline ends the loop without
        // adding an empty entry.
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        SplitString(text.substr(start, end - start), '\t', &fields);
        for (std::string& field : fields) field = Unescape(field);
        entries.push_back(fields);
        start = end + 1;
    }
    return entries;
}

// Binding port 0 lets the system pick a free port, which is read back and released, so nothing
// listens there unless another program takes it.
int UnusedPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

bool XmlChild(const std::string& xml, const std::string& name, std::string* text, size_t* from) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    // Plain text search: the opening tag must match exactly, so a tag with attributes is not
    // found, and nesting is not tracked.
    size_t begin = xml.find(open, from ? *from : 0);
    if (begin == std::string::npos) return false;
    begin += open.size();
    size_t end = xml.find(close, begin);
    if (end == std::string::npos) return false;
    *text = xml.substr(begin, end - begin);
    // Moving past the closing tag lets consecutive calls read children in order; on failure *from
    // is left as it was.
    if (from) *from = end + close.size();
    return true;
}

// --- Fixed replies and token lengths

namespace {

void PostControl(const std::string& path, const std::string& form) {
    int status = 0;
    std::string text;
    ASSERT_TRUE(RawRequest("POST", Url(path), form, &status, &text));
    ASSERT_EQ(200, status) << text;
}

}  // namespace

void SetReply(const std::string& path, const std::string& body) {
    // Both path and body are URL-encoded so any characters in them survive the form.
    PostControl("/standin/reply", "path=" + UrlEncode(path) + "&body=" + UrlEncode(body));
}

void SetTokenLength(const std::string& account, size_t length) {
    PostControl("/standin/token_length", "account=" + UrlEncode(account) + "&length=" + std::to_string(length));
}

}  // namespace standin_client
