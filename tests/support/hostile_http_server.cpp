/*
 * Runs a misbehaving HTTP server inside the test process. The listener is non-blocking, on a
 * loopback address and a port the system picks. An acceptor thread polls it in kSliceMs slices and
 * starts one thread per client. That thread reads the request head, records its first line under
 * lock_ and hands the connection to the reply. Every wait in Send, Pause, ReadRequest and Accept
 * comes back to the shared stopping_ flag, so the destructor's setting it ends those waits within
 * about one slice before the threads are joined.
 */
#include "hostile_http_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>

namespace testing_support {

namespace {

// Every wait of the server looks at the stop flag this often.
const DWORD kSliceMs = 20;

// Waits up to kSliceMs for the socket to become readable (or writable);
// false on a socket error.
bool WaitReady(SOCKET socket, bool forWriting, bool* ready) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval slice = {0, static_cast<long>(kSliceMs * 1000)};
    // Winsock ignores select's first argument. The result counts ready sockets: 0 when the slice
    // ran out, SOCKET_ERROR (-1) on failure. That is why "ready" and "no error" are reported
    // apart.
    int result = select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &slice);
    *ready = result > 0;
    return result >= 0;
}

// Every reply asks the client to close, because each connection carries one request; each field
// must end in \r\n. Head("200 OK", LengthField(3)) gives "HTTP/1.1 200 OK\r\nContent-Length:
// 3\r\nConnection: close\r\n\r\n", 57 bytes.
std::string Head(const std::string& status, const std::string& fields) {
    return "HTTP/1.1 " + status + "\r\n" + fields + "Connection: close\r\n\r\n";
}

std::string LengthField(size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

// Sends the piece once per interval until the client or the server goes.
void SendForever(HostileConnection& connection, const std::string& piece, DWORD intervalMs) {
    // With intervalMs 0, Pause is skipped and pieces go as fast as the socket takes them. The loop
    // ends only when Send fails or Pause sees the stop.
    while (connection.Send(piece) && (intervalMs == 0 || connection.Pause(intervalMs))) {
    }
}

}  // namespace

// A non-blocking send may take only part of the text, so it loops on what is left. It waits for
// writability one slice at a time so that stopping_ is checked about every 20 ms.
bool HostileConnection::Send(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        if (stopping_) return false;
        bool ready = false;
        if (!WaitReady(socket_, true, &ready)) return false;
        if (!ready) continue;
        int count = send(socket_, text.data() + sent, static_cast<int>(text.size() - sent), 0);
        if (count == SOCKET_ERROR) {
            // A socket reported writable can still refuse with WSAEWOULDBLOCK; that is retried,
            // not taken as the client gone.
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool HostileConnection::Pause(DWORD ms) const {
    // Sleeps in kSliceMs steps, so it may overrun ms by up to one slice; the final check makes a
    // stop in the last slice still return false.
    const ULONGLONG until = GetTickCount64() + ms;
    while (GetTickCount64() < until) {
        if (stopping_) return false;
        Sleep(kSliceMs);
    }
    return !stopping_;
}

// Only the head is read, up to the first blank line, and any body is ignored. recv returning 0
// (the client closed) or failing ends it with false.
bool HostileConnection::ReadRequest() {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping_) return false;
        bool ready = false;
        if (!WaitReady(socket_, false, &ready)) return false;
        if (!ready) continue;
        int count = recv(socket_, buffer, sizeof buffer, 0);
        if (count == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
        if (count <= 0) return false;
        head.append(buffer, static_cast<size_t>(count));
    }
    requestLine_ = head.substr(0, head.find("\r\n"));
    return true;
}

namespace hostile {

// Send's result is not needed: the connection is shut once the reply returns either way.
HostileReply Ok(const std::string& body) {
    return [body](HostileConnection& connection) {
        connection.Send(Head("200 OK", LengthField(body.size())) + body);
    };
}

HostileReply Silent() {
    return [](HostileConnection& connection) {
        // Pause is false only once the server stops, so the connection stays open and quiet until
        // then.
        while (connection.Pause(1000)) {
        }
    };
}

// Sends one byte per Send, then pauses. For body "abc" the reply is 60 bytes. At intervalMs 100
// with giveUpMs 2000, the time check before each byte stops it after about 20 bytes.
HostileReply TrickleHead(const std::string& body, DWORD intervalMs, DWORD giveUpMs) {
    return [=](HostileConnection& connection) {
        const std::string reply = Head("200 OK", LengthField(body.size())) + body;
        const ULONGLONG until = GetTickCount64() + giveUpMs;
        for (size_t i = 0; i < reply.size() && GetTickCount64() < until; ++i) {
            if (!connection.Send(reply.substr(i, 1)) || !connection.Pause(intervalMs)) return;
        }
    };
}

// The body is 'x' filler, and min shortens the last piece: length 10 at 4 per step sends 4, 4 and
// 2, each followed by a pause.
HostileReply TrickleBody(size_t length, size_t bytesPerStep, DWORD intervalMs, DWORD giveUpMs) {
    return [=](HostileConnection& connection) {
        if (!connection.Send(Head("200 OK", LengthField(length)))) return;
        const ULONGLONG until = GetTickCount64() + giveUpMs;
        for (size_t sent = 0; sent < length && GetTickCount64() < until; sent += bytesPerStep) {
            const std::string piece(std::min(bytesPerStep, length - sent), 'x');
            if (!connection.Send(piece) || !connection.Pause(intervalMs)) return;
        }
    };
}

// The burst goes in the same Send as the head. After that, a pause comes before each piece and
// substr clips the last one: body 10, burst 4, step 4 sends 4 at once, then 4, then 2.
HostileReply FastThenSlow(const std::string& body, size_t burstBytes, size_t bytesPerStep, DWORD intervalMs) {
    return [=](HostileConnection& connection) {
        const size_t burst = std::min(burstBytes, body.size());
        if (!connection.Send(Head("200 OK", LengthField(body.size())) + body.substr(0, burst))) return;
        for (size_t sent = burst; sent < body.size(); sent += bytesPerStep) {
            if (!connection.Pause(intervalMs) || !connection.Send(body.substr(sent, bytesPerStep))) return;
        }
    };
}

HostileReply Redirect(const std::string& status, const std::string& location) {
    return [=](HostileConnection& connection) {
        // Content-Length: 0 tells the client there is no body to wait for.
        connection.Send(Head(status, "Location: " + location + "\r\n" + LengthField(0)));
    };
}

// Chunk sizes are hex as chunked encoding requires: chunkBytes 16 gives "10\r\n", 16 'x' and
// "\r\n". The zero-size last chunk is never sent.
HostileReply EndlessChunked(size_t lengthHeader, size_t chunkBytes, DWORD intervalMs) {
    return [=](HostileConnection& connection) {
        std::string fields = "Transfer-Encoding: chunked\r\n";
        if (lengthHeader) fields += LengthField(lengthHeader);
        if (!connection.Send(Head("200 OK", fields))) return;
        char size[32];
        snprintf(size, sizeof size, "%zx\r\n", chunkBytes);
        SendForever(connection, size + std::string(chunkBytes, 'x') + "\r\n", intervalMs);
    };
}

// The body goes with the head, and the filler then runs past whatever announcedLength promised,
// until the client or the server goes.
HostileReply EndlessAfter(const std::string& body, size_t announcedLength, size_t pieceBytes, DWORD intervalMs) {
    return [=](HostileConnection& connection) {
        if (!connection.Send(Head("200 OK", LengthField(announcedLength)) + body)) return;
        SendForever(connection, std::string(pieceBytes, 'x'), intervalMs);
    };
}

}  // namespace hostile

HostileHttpServer::HostileHttpServer(HostileReply reply, const char* address)
    : reply_(std::move(reply)), address_(address) {
    // winsock_ is declared before the other members, so Winsock is started before this socket is
    // made and cleaned up only after the destructor closes it. The zeroed port lets the system
    // choose one, which getsockname reads back.
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in bound = {};
    bound.sin_family = AF_INET;
    inet_pton(AF_INET, address, &bound.sin_addr);
    bind(listener_, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
    int size = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    port_ = ntohs(bound.sin_port);
    listen(listener_, SOMAXCONN);
    u_long nonBlocking = 1;
    // Non-blocking, so accept after a select that reported ready cannot hang if the client has
    // gone meanwhile.
    ioctlsocket(listener_, FIONBIO, &nonBlocking);
    acceptor_ = std::thread([this] { Accept(); });
}

HostileHttpServer::~HostileHttpServer() {
    // The flag comes first so that the acceptor's loop and every connection's waits return. The
    // acceptor is joined before connections_ is walked, so no thread is added to the vector while
    // it is read.
    stopping_ = true;
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    closesocket(listener_);
}

std::string HostileHttpServer::Url(const std::string& path) const {
    return "http://" + address_ + ":" + std::to_string(port_) + path;
}

int HostileHttpServer::RequestCount() const {
    // Connection threads append to requestLines_ concurrently.
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(requestLines_.size());
}

std::vector<std::string> HostileHttpServer::RequestLines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requestLines_;
}

void HostileHttpServer::Accept() {
    while (!stopping_) {
        bool ready = false;
        if (!WaitReady(listener_, false, &ready)) return;
        if (!ready) continue;
        SOCKET client = accept(listener_, nullptr, nullptr);
        // A client that left between select and accept gives INVALID_SOCKET and is skipped.
        if (client == INVALID_SOCKET) continue;
        u_long nonBlocking = 1;
        ioctlsocket(client, FIONBIO, &nonBlocking);
        std::lock_guard<std::mutex> hold(lock_);
        connections_.emplace_back([this, client] { Serve(client); });
    }
}

// The request line is recorded before the reply runs, so RequestCount counts a request once its
// head is read. A client that went before finishing its head is not counted.
void HostileHttpServer::Serve(SOCKET client) {
    HostileConnection connection(client, stopping_);
    if (connection.ReadRequest()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            requestLines_.push_back(connection.RequestLine());
        }
        ++replying_;
        reply_(connection);
        // repliesEnded_ is raised before replying_ drops, so a caller who sees Replying() false
        // already sees the reply counted as ended.
        ++repliesEnded_;
        --replying_;
    }
    // Reached whether or not the request was read. SD_SEND ends the stream so the client sees the
    // end of the reply, then the socket is released.
    shutdown(client, SD_SEND);
    closesocket(client);
}

}  // namespace testing_support
