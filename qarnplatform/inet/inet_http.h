// What the program's WinINet clients share: the plain HTTP addresses they
// accept, the handle that closes itself, and the two header fields they
// read off a reply.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

// Closes a WinINet handle when it goes out of scope. Declared parent
// first, the handles close children first.
class CInetHandle {
public:
    explicit CInetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~CInetHandle() {
        if (handle_) ::InternetCloseHandle(handle_);
    }
    CInetHandle(const CInetHandle&) = delete;
    CInetHandle& operator=(const CInetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

struct HttpAddress {
    std::string host;
    std::string object;  // path and query; "/" when the address has none
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
};

// Only plain HTTP addresses with a host: a secure or any other scheme is
// refused before any traffic, as the platform serves plain HTTP.
bool ParseHttpAddress(const std::string& url, HttpAddress* address);

// The reply's status code; 0 when it cannot be read.
DWORD QueryStatusCode(HINTERNET request);
// The Content-Length field: decimal digits only, at most maxLength. FALSE
// when it is missing, malformed or larger.
bool QueryContentLength(HINTERNET request, unsigned long long maxLength, unsigned long long* length);

// One read of a body in the step the server allows: waits until some bytes
// are there (or the data ends), then takes at most room of them, so that
// the call returns as soon as bytes arrive however slowly they come. *got
// 0 is the end of the data. FALSE on a failed read.
bool ReadAvailable(HINTERNET request, char* buffer, DWORD room, DWORD* got);
