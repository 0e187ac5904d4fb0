// The stand-in's connection limits: idle connections cannot hold its worker
// threads, and an over-long request body is refused before it is read.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "standin_client.h"
#include "winsock_session.h"

namespace {

SOCKET ConnectToStandin() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(standin_client::Port()));
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// The status line's code of the first answer on the socket, or 0 when none
// comes within the wait.
int StatusWithin(SOCKET s, DWORD waitMs) {
    // SO_RCVTIMEO makes each recv below give up after waitMs, so a server that never answers
    // yields 0 instead of hanging the test.
    DWORD timeout = waitMs;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::string text;
    char buffer[512];
    // Reads only until the first CRLF, since the status line is all that is needed; for "HTTP/1.1
    // 200 OK" the text after the first blank parses as 200.
    while (text.find("\r\n") == std::string::npos) {
        int got = recv(s, buffer, sizeof buffer, 0);
        if (got <= 0) return 0;
        text.append(buffer, static_cast<size_t>(got));
    }
    size_t space = text.find(' ');
    return space == std::string::npos ? 0 : std::atoi(text.c_str() + space + 1);
}

TEST(StandinLimits, IdleConnectionsDoNotHoldTheWorkers) {
    testing_support::WinsockSession winsock;
    const struct {
        const char* what;
        const char* sent;  // what each idle connection sends before it stops
    } cases[] = {
        {"connections that send nothing", ""},
        {"connections that stop mid-request", "POST /client/online/index.php HTTP/1.1\r\nHost: x\r\n"},
        {"connections that stop mid-body",
         "POST /client/online/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\np="},
    };
    for (const auto& c : cases) {
        std::vector<SOCKET> idle;
        // Twenty-four idle connections per case; the probe below must still be answered within 4
        // seconds, which can only happen if none of them occupies a worker.
        for (int i = 0; i < 24; ++i) {
            SOCKET s = ConnectToStandin();
            ASSERT_NE(INVALID_SOCKET, s) << c.what;
            // In the first case the length is 0, so nothing is sent and the connection stays
            // silent.
            send(s, c.sent, static_cast<int>(std::strlen(c.sent)), 0);
            idle.push_back(s);
        }
        // Gives the server time to accept the idle connections before the probe is sent.
        Sleep(100);
        SOCKET probe = ConnectToStandin();
        ASSERT_NE(INVALID_SOCKET, probe);
        const std::string request = "GET /standin/log HTTP/1.0\r\n\r\n";
        send(probe, request.data(), static_cast<int>(request.size()), 0);
        const DWORD start = GetTickCount();
        EXPECT_EQ(200, StatusWithin(probe, 8000)) << c.what;
        EXPECT_LT(GetTickCount() - start, 4000u) << c.what;
        closesocket(probe);
        for (SOCKET s : idle) closesocket(s);
    }
}

TEST(StandinLimits, AnOverLongBodyIsRefusedBeforeItIsRead) {
    testing_support::WinsockSession winsock;
    SOCKET s = ConnectToStandin();
    ASSERT_NE(INVALID_SOCKET, s);
    const std::string headers =
        "POST /client/online/index.php HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 104857600\r\n\r\np=";
    // A Content-Length of 104857600 bytes (100 MiB) is announced but only "p=" follows, so the 413
    // within 2 seconds shows the server decided from the headers alone instead of waiting for the
    // body.
    send(s, headers.data(), static_cast<int>(headers.size()), 0);
    const DWORD start = GetTickCount();
    EXPECT_EQ(413, StatusWithin(s, 8000));
    EXPECT_LT(GetTickCount() - start, 2000u);
    closesocket(s);
    // The service still answers.
    int status = 0;
    std::string text;
    // A fresh request shows that refusing the body did not stop the service.
    EXPECT_TRUE(standin_client::RawRequest("GET", standin_client::Url("/standin/log"), "", &status, &text));
    EXPECT_EQ(200, status);
}

}  // namespace
