#include "package_transfer.h"

#include <algorithm>
#include <climits>

#include "inet_http.h"
#include "inet_run.h"
#include "paced_body_reader.h"

// What the run's thread hands the download thread, under the run's lock.
struct PackageTransferShared {
    bool answered = false;
    bool sent = false;  // the request went out and a head came back
    DWORD status = 0;
    bool hasLength = false;
    unsigned long long length = 0;
    std::vector<char> pending;   // body bytes not taken yet
    ULONGLONG pendingSince = 0;  // when the oldest of them came
    bool readingAhead = false;   // the run's read may wait past the first bytes
    bool ended = false;          // the end of the data
    bool failed = false;         // a read failed
};

namespace {

// How often the download thread looks at a cancel while it waits.
const DWORD kStepMs = 50;
// How long bytes that have come wait for more to join them before they are
// taken: a fast body is taken (written and reported) a chunk at a time, a
// slow one still as its bytes come.
const DWORD kGatherMs = 50;

bool ReadyToTake(const PackageTransferShared& shared, size_t readChunk, ULONGLONG now) {
    if (shared.ended || shared.failed || shared.pending.size() >= readChunk) return true;
    return !shared.pending.empty() && now - shared.pendingSince >= kGatherMs;
}

// Moves the oldest pending bytes, at most limit of them, into bytes; what
// stays waits anew for more to join it.
void TakePending(PackageTransferShared& shared, size_t limit, ULONGLONG now, std::vector<char>* bytes) {
    if (shared.pending.size() <= limit) {
        bytes->swap(shared.pending);
        return;
    }
    const auto end = shared.pending.begin() + static_cast<std::ptrdiff_t>(limit);
    bytes->assign(shared.pending.begin(), end);
    shared.pending.erase(shared.pending.begin(), end);
    shared.pendingSince = now;
}

// The most a read that asks ahead asks for: what the rate floor expects,
// so that at any pace above the floor such a read ends within the floor's
// time, and the floor judges the server, not the read.
DWORD AheadLimit(const PackageTransferLimits& limits) { return std::min(limits.floorBytes, limits.readChunk); }

void SetTimeouts(HINTERNET handle, DWORD timeoutMs) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                         INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
        ::InternetSetOptionA(handle, option, &timeoutMs, sizeof(timeoutMs));
    }
}

// The blocking calls, on the run's thread. Every handle is this function's
// own and closes as it returns, after the last word has been handed over.
// The body is read at the server's pace, at most the room the download
// thread has left, and the run looks at being left after each read.
void Transfer(CInetRun& run, PackageTransferShared& shared, const HttpAddress& address,
              const PackageTransferLimits& limits) {
    auto answer = [&](bool sent, DWORD status, bool hasLength, unsigned long long length) {
        run.Update([&] {
            shared.answered = true;
            shared.sent = sent;
            shared.status = status;
            shared.hasLength = hasLength;
            shared.length = length;
        });
    };
    CInetHandle root(::InternetOpenA("asynchttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root) return answer(false, 0, false, 0);
    SetTimeouts(root.get(), limits.timeoutMs);
    CInetHandle connection(::InternetConnectA(root.get(), address.host.c_str(), address.port, nullptr, nullptr,
                                              INTERNET_SERVICE_HTTP, 0, 1));
    if (!connection) return answer(false, 0, false, 0);
    SetTimeouts(connection.get(), limits.timeoutMs);
    // A redirect is not followed: a package comes from the address the
    // page gave, or the download fails.
    CInetHandle request(::HttpOpenRequestA(connection.get(), "GET", address.object.c_str(), nullptr, nullptr, nullptr,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                               INTERNET_FLAG_NO_AUTO_REDIRECT,
                                           2));
    if (!request) return answer(false, 0, false, 0);
    // Set on every level: not every WinINet passes them down.
    SetTimeouts(request.get(), limits.timeoutMs);
    if (!::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0)) return answer(false, 0, false, 0);
    if (run.Abandoned()) return;
    const DWORD status = QueryStatusCode(request.get());
    unsigned long long length = 0;
    const bool hasLength = QueryContentLength(request.get(), INT_MAX, &length);
    answer(true, status, hasLength, length);
    // An error page, a redirect or a body of unknown length is no package.
    if (status != HTTP_STATUS_OK || !hasLength) return;

    // Nothing past the announced length is read: a body that goes on (a
    // chunked one that never ends, filler after the package) ends there.
    unsigned long long remaining = length;
    const size_t chunk = limits.readChunk;
    // Two chunks' room: the next one is read while the download thread
    // writes the last.
    const size_t holds = 2 * chunk;
    std::vector<char> buffer(chunk);
    CPacedBodyReader reader(request.get(), AheadLimit(limits));
    while (remaining > 0) {
        size_t room = 0;
        if (!run.WaitFor(INFINITE, [&] {
                room = holds - std::min(shared.pending.size(), holds);
                return room > 0;
            })) {
            return;
        }
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<unsigned long long>(std::min(room, chunk), remaining));
        const bool ok = reader.Read(buffer.data(), want, &got);
        if (run.Abandoned()) return;
        remaining -= got;
        const ULONGLONG now = ::GetTickCount64();
        // The download thread is woken only for what it takes.
        run.UpdateWakingIf([&] {
            if (!ok) {
                shared.failed = true;
            } else if (got == 0) {
                shared.ended = true;
            } else {
                if (shared.pending.empty()) shared.pendingSince = now;
                shared.pending.insert(shared.pending.end(), buffer.data(), buffer.data() + got);
            }
            shared.readingAhead = reader.ReadsAhead();
            return ReadyToTake(shared, chunk, now);
        });
        if (!ok || got == 0) return;
    }
    run.Update([&] { shared.ended = true; });
}

}  // namespace

CPackageTransfer::CPackageTransfer(const PackageTransferLimits& limits, std::function<bool()> cancelled)
    : limits_(limits), cancelled_(std::move(cancelled)), shared_(std::make_shared<PackageTransferShared>()) {
    if (limits_.readChunk == 0) limits_.readChunk = PackageTransferLimits().readChunk;
}

CPackageTransfer::~CPackageTransfer() {
    if (run_) run_->Abandon();
}

bool CPackageTransfer::WaitStep(const std::function<bool()>& ready) {
    if (cancelled_ && cancelled_()) return false;
    run_->WaitFor(kStepMs, ready);
    return !(cancelled_ && cancelled_());
}

BOOL CPackageTransfer::Open(const std::string& url, int* length) {
    HttpAddress address;
    if (run_ || !ParseHttpAddress(url, &address)) return FALSE;
    std::shared_ptr<PackageTransferShared> shared = shared_;
    const PackageTransferLimits limits = limits_;
    run_ = CInetRun::Start([shared, address, limits](CInetRun& run) { Transfer(run, *shared, address, limits); });
    if (!run_) return FALSE;

    // However slowly the head trickles in, the answer is due within the
    // time-out.
    const ULONGLONG deadline = ::GetTickCount64() + limits_.timeoutMs;
    bool answered = false;
    bool package = false;
    unsigned long long announced = 0;
    while (!answered) {
        if (!WaitStep([&] { return shared_->answered; })) return FALSE;
        run_->Update([&] {
            answered = shared_->answered;
            package = shared_->sent && shared_->status == HTTP_STATUS_OK && shared_->hasLength;
            announced = shared_->length;
        });
        if (!answered && ::GetTickCount64() >= deadline) return FALSE;
    }
    if (!package) return FALSE;
    *length = static_cast<int>(announced);
    lastBytesAt_ = floorMarkAt_ = ::GetTickCount64();
    return TRUE;
}

CPackageTransfer::Step CPackageTransfer::Next(std::vector<char>* bytes) {
    bytes->clear();
    if (!run_) return kFailed;
    const size_t readChunk = limits_.readChunk;
    for (;;) {
        if (!WaitStep([&] { return ReadyToTake(*shared_, readChunk, ::GetTickCount64()); })) return kFailed;
        bool ended = false;
        bool failed = false;
        bool waiting = false;  // bytes have come and wait for more
        bool readingAhead = false;
        run_->Update([&] {
            const ULONGLONG now = ::GetTickCount64();
            if (ReadyToTake(*shared_, readChunk, now)) TakePending(*shared_, readChunk, now, bytes);
            waiting = !shared_->pending.empty();
            ended = shared_->ended;
            failed = shared_->failed;
            readingAhead = shared_->readingAhead;
        });
        const ULONGLONG now = ::GetTickCount64();
        if (!bytes->empty()) {
            lastBytesAt_ = now;
            received_ += bytes->size();
            if (received_ - floorMarkBytes_ >= limits_.floorBytes) {
                floorMarkBytes_ = received_;
                floorMarkAt_ = now;
            }
        }
        if (bytes->empty() && failed) return kFailed;
        if (bytes->empty() && ended) return kEnd;
        // A trickle that meets the silence time-out over and over still
        // falls below the floor.
        if (now - floorMarkAt_ > limits_.floorMs) return kFailed;
        if (!bytes->empty()) return kBytes;
        // Bytes waiting to be taken are no silence. Nor is a read that asks
        // ahead: it may wait for its last bytes longer than for the first,
        // and WinINet's receive time-out fails it when the server falls
        // silent; the floor holds it either way.
        if (!waiting && !readingAhead && now - lastBytesAt_ > limits_.timeoutMs) return kFailed;
    }
}
