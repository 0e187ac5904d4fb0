/*
 * WinINet helpers for the program's HTTP clients: splitting an address into host, object and port,
 * reading the status code and a bounded Content-Length off a reply, and one body read that returns
 * once any bytes are there.
 */
#include "inet_http.h"

bool ParseHttpAddress(const std::string& url, HttpAddress* address) {
    if (url.empty()) return false;
    // Zeroed buffers, so a part the crack leaves unset reads as empty.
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
    if (!::InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP || host[0] == '\0') return false;
    address->host = host;
    address->object = std::string(path[0] ? path : "/") + extra;
    // A port of 0 falls back to the HTTP default, 80.
    address->port = parts.nPort ? parts.nPort : INTERNET_DEFAULT_HTTP_PORT;
    return true;
}

DWORD QueryStatusCode(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    DWORD index = 0;
    if (!::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index)) return 0;
    return status;
}

bool QueryContentLength(HINTERNET request, unsigned long long maxLength, unsigned long long* length) {
    char text[256] = {};
    // One byte is held back so the text stays terminated. On return, size holds the count of
    // characters.
    DWORD size = sizeof text - 1;
    DWORD index = 0;
    if (!::HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, &index)) return false;
    // At most 19 digits, so the value stays below 10^19 and cannot overflow an unsigned 64-bit
    // value.
    if (size == 0 || size > 19) return false;
    unsigned long long value = 0;
    for (DWORD i = 0; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(text[i] - '0');
    }
    if (value > maxLength) return false;
    *length = value;
    return true;
}

bool ReadAvailable(HINTERNET request, char* buffer, DWORD room, DWORD* got) {
    *got = 0;
    DWORD available = 0;
    if (room == 0 || !::InternetQueryDataAvailable(request, &available, 0, 0)) return false;
    // At least one byte, so that the end of the data shows as a read of none.
    const DWORD want = available == 0 ? 1 : (available < room ? available : room);
    return ::InternetReadFile(request, buffer, want, got) != FALSE;
}
