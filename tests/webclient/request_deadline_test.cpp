// Every request ends within one overall deadline drawn from the configured
// time-outs, whatever the server does, and a redirect is a failed request.
// The servers are the test's own, on 127.0.0.1.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "interface.h"
#include "platform_settings.h"
#include "private_current_user.h"
#include "winsock_session.h"

namespace {

testing_support::PrivateCurrentUser g_privateCurrentUser("webdeadline");

const DWORD kTimeoutMs = 300;                  // each of the three time-outs
const DWORD kDeadlineMs = 3 * kTimeoutMs;      // the whole request
// Thread start and Wine's pace on a loaded machine. A request the server
// holds lasts far longer: the drips below run for over ten seconds, and an
// unanswered connection attempt holds Wine's WinINet for minutes.
const DWORD kSlackMs = 4000;
// Where an answer must be taken: time-outs no loaded machine comes near.
const DWORD kAnsweringTimeoutMs = 10000;

void SetTimeouts(DWORD milliseconds) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    RegSetValueExA(key, platform_settings::kRequestTimeoutValue, 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&milliseconds), sizeof milliseconds);
    RegCloseKey(key);
}

// Reads the request up to the end of its headers and its declared body.
void ReadRequest(SOCKET client) {
    std::string text;
    char buffer[4096];
    for (;;) {
        size_t headersEnd = text.find("\r\n\r\n");
        if (headersEnd != std::string::npos) {
            size_t length = 0;
            size_t field = text.find("Content-Length:");
            if (field != std::string::npos) length = std::strtoul(text.c_str() + field + 15, nullptr, 10);
            if (text.size() >= headersEnd + 4 + length) return;
        }
        int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        text.append(buffer, static_cast<size_t>(got));
    }
}

void Send(SOCKET client, const std::string& text) { send(client, text.data(), static_cast<int>(text.size()), 0); }

// A server on 127.0.0.1 that answers each connection with the handler, one
// connection at a time, until it goes away. With accepting false it listens
// and never accepts, its queue filled: further connection attempts go
// unanswered, as at an address that drops them.
class LocalServer {
public:
    explicit LocalServer(std::function<void(SOCKET, const std::atomic<bool>&)> handler, bool accepting = true)
        : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, accepting ? SOMAXCONN : 1);
        if (accepting) {
            thread_ = std::thread([this] { Serve(); });
        } else {
            FillQueue(address);
        }
    }
    ~LocalServer() {
        stop_ = true;
        closesocket(listener_);
        if (thread_.joinable()) thread_.join();
        for (SOCKET filler : fillers_) closesocket(filler);
    }
    std::string Url(const std::string& path = "/client/online/index.php") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve() {
        while (!stop_) {
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            ReadRequest(client);
            handler_(client, stop_);
            closesocket(client);
        }
    }
    // Connections nobody accepts, until the next attempt gets no answer.
    void FillQueue(const sockaddr_in& address) {
        for (int i = 0; i < 8; ++i) {
            SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(filler, FIONBIO, &nonBlocking);
            connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        Sleep(100);
    }

    std::function<void(SOCKET, const std::atomic<bool>&)> handler_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<SOCKET> fillers_;
};

const char kReply[] = "<?xml version=\"1.0\"?><root><errcode>0</errcode></root>";

std::string Ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class RequestDeadline : public ::testing::Test {
protected:
    RequestDeadline() { SetTimeouts(kTimeoutMs); }
    // Posts and checks the outcome and that it came within the deadline.
    void ExpectFailureInTime(const std::string& url, const char* what) {
        std::string reply = "kept";
        const DWORD start = GetTickCount();
        EXPECT_FALSE(CInterface::SyncPost(url, "p=", &reply)) << what;
        const DWORD elapsed = GetTickCount() - start;
        EXPECT_LT(elapsed, kDeadlineMs + kSlackMs) << what;
        EXPECT_EQ("kept", reply) << what;
    }
    testing_support::WinsockSession winsock_;
};

TEST_F(RequestDeadline, EveryRequestEndsWithinTheDeadline) {
    const struct {
        const char* what;
        std::function<void(SOCKET, const std::atomic<bool>&)> handler;
    } cases[] = {
        {"body drip-fed a byte at a time",
         [](SOCKET client, const std::atomic<bool>& stop) {
             const std::string body(200, 'x');
             Send(client, "HTTP/1.0 200 OK\r\nContent-Length: 200\r\n\r\n");
             for (size_t i = 0; i < body.size() && !stop; ++i) {
                 Send(client, body.substr(i, 1));
                 Sleep(kTimeoutMs / 3);
             }
         }},
        {"headers drip-fed a byte at a time",
         [](SOCKET client, const std::atomic<bool>& stop) {
             const std::string reply = Ok(std::string(100, 'x'));
             for (size_t i = 0; i < reply.size() && !stop; ++i) {
                 Send(client, reply.substr(i, 1));
                 Sleep(kTimeoutMs / 3);
             }
         }},
    };
    for (const auto& c : cases) {
        LocalServer server(c.handler);
        ExpectFailureInTime(server.Url(), c.what);
    }
}

TEST_F(RequestDeadline, AServerThatDropsConnectionAttemptsHoldsNoRequest) {
    LocalServer server([](SOCKET, const std::atomic<bool>&) {}, false);
    ExpectFailureInTime(server.Url(), "connection attempts unanswered");
    const DWORD start = GetTickCount();
    EXPECT_FALSE(CInterface::CheckConnection(server.Url()));
    EXPECT_LT(GetTickCount() - start, kDeadlineMs + kSlackMs);
}

TEST_F(RequestDeadline, ARedirectIsAFailedRequest) {
    SetTimeouts(kAnsweringTimeoutMs);
    LocalServer elsewhere([](SOCKET client, const std::atomic<bool>&) { Send(client, Ok(kReply)); });
    for (const char* status : {"301 Moved Permanently", "302 Found", "303 See Other", "307 Temporary Redirect"}) {
        const std::string target = elsewhere.Url("/elsewhere");
        LocalServer redirecting([status, target](SOCKET client, const std::atomic<bool>&) {
            Send(client, std::string("HTTP/1.0 ") + status + "\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
        });
        std::string reply = "kept";
        EXPECT_FALSE(CInterface::SyncPost(redirecting.Url(), "p=", &reply)) << status;
        EXPECT_EQ("kept", reply) << status;
    }
    // The same server's own reply is taken.
    std::string reply;
    EXPECT_TRUE(CInterface::SyncPost(elsewhere.Url(), "p=", &reply));
    EXPECT_EQ(kReply, reply);
}

TEST_F(RequestDeadline, AnAnswerInPartsWithinTheTimeOutsIsTaken) {
    SetTimeouts(kAnsweringTimeoutMs);
    LocalServer server([](SOCKET client, const std::atomic<bool>&) {
        const std::string reply = Ok(kReply);
        Send(client, reply.substr(0, 20));
        Sleep(kTimeoutMs / 3);
        Send(client, reply.substr(20));
    });
    for (int round = 0; round < 3; ++round) {
        std::string reply;
        EXPECT_TRUE(CInterface::SyncPost(server.Url(), "p=", &reply)) << round;
        EXPECT_EQ(kReply, reply) << round;
    }
}

}  // namespace
