// A small HTTP server on a thread of the test process that misbehaves as
// told: it trickles its headers or its body, redirects in circles or to
// other places, or sends a body that never ends. Each connection is served
// on a thread of its own, so that a client that walked away from one
// connection still gets the next one answered; the destructor ends every
// connection at once.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "winsock_session.h"

namespace testing_support {

// One connection as a reply sees it.
class HostileConnection {
public:
    HostileConnection(SOCKET socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

    // The request's first line, "GET /path HTTP/1.1".
    const std::string& RequestLine() const { return requestLine_; }
    // Sends all of text; false once the client has gone or the server stops.
    bool Send(const std::string& text);
    // Waits ms; false when the server stops meanwhile.
    bool Pause(DWORD ms) const;

    // Reads the request up to the end of its head; false when the client
    // went away first.
    bool ReadRequest();

private:
    SOCKET socket_;
    const std::atomic<bool>& stopping_;
    std::string requestLine_;
};

// What the server does with each request: send through the connection,
// and return to close it.
using HostileReply = std::function<void(HostileConnection&)>;

namespace hostile {

// "HTTP/1.1 200 OK" with a Content-Length and the body, at once.
HostileReply Ok(const std::string& body);
// Reads the request and answers nothing until the server goes away.
HostileReply Silent();
// The whole 200 reply of the body (head and body) one byte per interval,
// for at most giveUpMs; then the connection is closed.
HostileReply TrickleHead(const std::string& body, DWORD intervalMs, DWORD giveUpMs);
// The head at once, announcing length bytes; then bytesPerStep bytes of
// the body per interval, for at most giveUpMs.
HostileReply TrickleBody(size_t length, size_t bytesPerStep, DWORD intervalMs, DWORD giveUpMs);
// A redirect ("302 Found" and the like) to location, with an empty body.
HostileReply Redirect(const std::string& status, const std::string& location);
// A chunked body whose chunks of chunkBytes never end, one per interval
// (0: as fast as the client reads), with or without a Content-Length beside
// it (lengthHeader 0: none).
HostileReply EndlessChunked(size_t lengthHeader, size_t chunkBytes, DWORD intervalMs);
// The head and the first burstBytes of the body at once, then the rest of
// it bytesPerStep after each interval: a server that starts fast and slows
// down (with a long interval, falls silent).
HostileReply FastThenSlow(const std::string& body, size_t burstBytes, size_t bytesPerStep, DWORD intervalMs);
// Announces Content-Length: announcedLength and sends the body; then goes
// on sending filler, pieceBytes per interval (0: as fast as the client
// reads), never closing.
HostileReply EndlessAfter(const std::string& body, size_t announcedLength, size_t pieceBytes, DWORD intervalMs);

}  // namespace hostile

class HostileHttpServer {
public:
    // Listens on address (a loopback address such as "127.0.0.1" or
    // "127.0.0.2") on a free port.
    explicit HostileHttpServer(HostileReply reply, const char* address = "127.0.0.1");
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    // http://address:port followed by the path.
    std::string Url(const std::string& path = "/package.mtd") const;
    int Port() const { return port_; }
    // Requests read so far, and their first lines.
    int RequestCount() const;
    std::vector<std::string> RequestLines() const;
    // Whether a reply is still being sent (it has not returned yet), and
    // how many replies have ended.
    bool Replying() const { return replying_ > 0; }
    int RepliesEnded() const { return repliesEnded_; }

private:
    void Accept();
    void Serve(SOCKET client);

    WinsockSession winsock_;
    HostileReply reply_;
    std::string address_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> replying_{0};
    std::atomic<int> repliesEnded_{0};
    mutable std::mutex lock_;
    std::vector<std::string> requestLines_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testing_support
