// Winsock started for as long as the object lives, for tests that open
// sockets of their own.
#pragma once

#include <winsock2.h>

namespace testing_support {

class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockSession() { WSACleanup(); }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

}  // namespace testing_support
