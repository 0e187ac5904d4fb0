/*
 * Runs one end of a message-mode named pipe. Open stores the handle and starts a reader thread: a
 * server creates the first instance, and a client connects within a deadline and checks its peer.
 * The reader loops on state_. In kWaitingForClient a server waits in WaitForClient for an accepted
 * client; in kReading it reads one message at a time with ReadOnce and passes it to the callback.
 * A lost peer sends a server back to waiting and stops a client. Every overlapped wait goes
 * through FinishIo, which also ends on stopEvent_, so Close can set that event, join the reader
 * and then close the pipe.
 */
#include "pipe_manage.h"

#include "process_image.h"
#include "text_encoding.h"


namespace {

// Adds a newline so each failure shows as a line of its own in the debugger output.
void DebugLine(LPCTSTR text) {
    OutputDebugString(text);
    OutputDebugString(TEXT("\n"));
}

// The expected peer is kept as UTF-16 in both builds because the peer check compares it with
// UTF-16 image paths; a null text gives an empty string, which accepts any peer.
std::wstring ToWide(LPCTSTR text) {
#ifdef UNICODE
    return text ? std::wstring(text) : std::wstring();
#else
    return text ? AnsiToWide(text) : std::wstring();
#endif
}

// Enters the section on construction and leaves it on destruction, so every return inside a
// guarded block releases handleLock_.
class HandleLock {
public:
    explicit HandleLock(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
    ~HandleLock() { LeaveCriticalSection(section_); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

private:
    CRITICAL_SECTION* section_;
};

// An overlapped operation's structure with its own event.
class IoRequest {
public:
    // The event is manual-reset, unsignaled and unnamed, and each operation gets a fresh one, so a
    // signal left by an earlier operation cannot end a later wait.
    IoRequest() {
        ZeroMemory(&io_, sizeof io_);
        io_.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    ~IoRequest() {
        if (io_.hEvent) CloseHandle(io_.hEvent);
    }
    IoRequest(const IoRequest&) = delete;
    IoRequest& operator=(const IoRequest&) = delete;

    // False when CreateEvent failed; callers then give up the operation instead of waiting on a
    // null event.
    bool Ready() const { return io_.hEvent != nullptr; }
    OVERLAPPED* get() { return &io_; }

private:
    OVERLAPPED io_;
};

}  // namespace

CPipeManage::CPipeManage()
    : callback_(nullptr),
      context_(nullptr),
      pipe_(INVALID_HANDLE_VALUE),
      reader_(nullptr),
      mode_(kPipeModeClient),
      state_(kReading),
      stopEvent_(nullptr),
      connected_(false) {
    InitializeCriticalSection(&handleLock_);
}

// Close runs first because it still takes handleLock_.
CPipeManage::~CPipeManage() {
    Close();
    DeleteCriticalSection(&handleLock_);
}

void CPipeManage::SetExpectedPeer(LPCTSTR imagePath) { expectedPeer_ = ToWide(imagePath); }

bool CPipeManage::IsOpen() const {
    HandleLock lock(&handleLock_);
    return pipe_ != INVALID_HANDLE_VALUE;
}

int CPipeManage::Open(LPCTSTR pipeName, int mode, PipeReadCallback callback, void* context) {
    // Example: a client whose server exited. The reader has closed the pipe and ended, and its
    // thread handle is signaled, so Close frees that handle and the stop event, and Open can go
    // on.
    if (reader_ && WaitForSingleObject(reader_, 0) == WAIT_OBJECT_0 && !IsOpen()) {
        Close();  // a reader that stopped by itself (its server went) leaves a closed channel
    }
    // A live reader counts as open even while a server is still waiting for its first client.
    if (IsOpen() || reader_) return 1;
    if (mode != kPipeModeServer && mode != kPipeModeClient) return 1;
    if (!pipeName || !*pipeName) return 1;
    mode_ = mode;
    callback_ = callback;
    context_ = context;
    // Both modes start the reader in kWaitingForClient; a client passes straight on to kReading.
    state_ = kWaitingForClient;
    connected_ = false;
    // The stop event is manual-reset, so a reused one may still be set from an earlier stop;
    // ResetEvent below clears it before the reader waits on it.
    if (!stopEvent_) stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!stopEvent_) {
        DebugLine(TEXT("事件对象创建失败"));
        return 1;
    }
    ResetEvent(stopEvent_);
    return mode == kPipeModeServer ? CreateServer(pipeName) : ConnectClient(pipeName);
}

// The limit of one instance has kPipeBufferSize bytes in each direction; the server does not wait
// for a client here, because the reader thread does that.
int CPipeManage::CreateServer(LPCTSTR pipeName) {
    // Message pipe: one write is one message and one read. The first
    // instance only, so no other process can sit on the name before us.
    HANDLE pipe = CreateNamedPipe(pipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                  PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, kPipeBufferSize,
                                  kPipeBufferSize, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        DebugLine(TEXT("管道创建失败"));
        return 1;
    }
    {
        HandleLock lock(&handleLock_);
        // pipe_ is published under the lock because IsOpen and Write read it on other threads.
        pipe_ = pipe;
    }
    return StartReader();
}

int CPipeManage::ConnectClient(LPCTSTR pipeName) {
    // Example: the instance is busy at tick 1000. The deadline is 6000 and WaitNamedPipe gets up
    // to 5000 ms; a busy answer at or after 6000 ends the loop with no handle.
    const ULONGLONG deadline = GetTickCount64() + kPipeConnectTimeoutMs;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification only: the server may learn who we are but cannot
        // act as us.
        pipe = CreateFile(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                          nullptr);
        // Any error other than busy, such as a missing pipe, ends the attempts at once.
        if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY) break;
        // The one instance is busy: wait for it, within the overall limit.
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        if (!WaitNamedPipe(pipeName, static_cast<DWORD>(deadline - now)) && GetLastError() != ERROR_PIPE_BUSY &&
            GetLastError() != ERROR_SEM_TIMEOUT) {
            break;
        }
    }
    if (pipe == INVALID_HANDLE_VALUE) {
        DebugLine(TEXT("打开命名管道失败"));
        return 1;
    }
    // A client handle starts in byte read mode; message mode makes each ReadFile return exactly
    // one message.
    DWORD readMode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(pipe, &readMode, nullptr, nullptr)) {
        DebugLine(TEXT("打开命名管道失败"));
        CloseHandle(pipe);
        return 1;
    }
    {
        // The handle is stored before PeerAccepted because that check asks pipe_ for the server's
        // process id.
        HandleLock lock(&handleLock_);
        pipe_ = pipe;
    }
    if (!PeerAccepted()) {
        DebugLine(TEXT("管道的另一端不是预期的程序"));
        HandleLock lock(&handleLock_);
        CloseHandleLocked();
        return 1;
    }
    connected_ = true;
    return StartReader();
}

// On failure the pipe just opened is closed, so a failed Open leaves nothing open.
int CPipeManage::StartReader() {
    state_ = kWaitingForClient;
    reader_ = CreateThread(nullptr, 0, &CPipeManage::ReaderThreadProc, this, 0, nullptr);
    if (!reader_) {
        HandleLock lock(&handleLock_);
        CloseHandleLocked();
        connected_ = false;
        return 1;
    }
    return 0;
}

// Static entry point for CreateThread; the instance arrives as the thread parameter.
DWORD WINAPI CPipeManage::ReaderThreadProc(LPVOID self) {
    if (self) static_cast<CPipeManage*>(self)->ReaderLoop();
    return 0;
}

void CPipeManage::ReaderLoop() {
    int failures = 0;
    while (state_ == kReading || state_ == kWaitingForClient) {
        if (state_ == kWaitingForClient) {
            if (mode_ == kPipeModeServer && !WaitForClient()) {
                InterlockedExchange(&state_, kStopping);
                break;
            }
            // A compare-exchange, so a kStopping that Close wrote meanwhile is not overwritten
            // with kReading.
            InterlockedCompareExchange(&state_, kReading, kWaitingForClient);
            failures = 0;
            continue;
        }
        const ReadResult read = ReadOnce();
        if (read == kReadDone) {
            failures = 0;
            // After each message, or at once when there is no callback, the reader pauses up to
            // 100 ms; the pause returns early when the stop event is set.
            WaitForSingleObject(stopEvent_, 100);
            continue;
        }
        // A read that fails during Close ends the loop without being counted.
        if (StopRequested()) break;
        // A peer that has gone will not come back on this connection: no
        // retries. Other failures may pass, up to the limit.
        if (read == kReadFailed && ++failures < kPipeFailuresBeforeReset) continue;
        // Reached on a kPeerGone, or on the tenth kReadFailed in a row: failures becomes 10, which
        // is not below kPipeFailuresBeforeReset.
        failures = 0;
        if (mode_ == kPipeModeServer) {
            // The client has gone: wait for the next one on the same pipe.
            DisconnectNamedPipe(pipe_);
            connected_ = false;
            InterlockedCompareExchange(&state_, kWaitingForClient, kReading);
        } else {
            // Moving to kStopping ends the loop, and the code below then closes the pipe.
            InterlockedCompareExchange(&state_, kStopping, kReading);
        }
    }
    // Stopping by itself (a client whose server has gone, a failed wait), the
    // reader closes the pipe, so IsOpen turns false. Close does the same
    // once this thread has ended.
    if (WaitForSingleObject(stopEvent_, 0) != WAIT_OBJECT_0) {
        HandleLock lock(&handleLock_);
        CloseHandleLocked();
    }
    connected_ = false;
}

// Each pass uses a fresh IoRequest, so a refused client's connect cannot signal the next wait.
bool CPipeManage::WaitForClient() {
    while (!StopRequested()) {
        IoRequest connect;
        if (!connect.Ready()) {
            DebugLine(TEXT("事件对象创建失败"));
            return false;
        }
        bool connectedNow = false;
        if (ConnectNamedPipe(pipe_, connect.get())) {
            connectedNow = true;
        } else {
            DWORD error = GetLastError();
            // The client connected before this call; no event is signaled for it, so it counts as
            // connected at once.
            if (error == ERROR_PIPE_CONNECTED) {
                connectedNow = true;
            } else if (error == ERROR_NO_DATA) {
                // A client came and went before we looked: start over.
                DisconnectNamedPipe(pipe_);
                continue;
            } else if (error == ERROR_IO_PENDING) {
                DWORD ignored = 0;
                // There is no time limit here, but Close ends the wait through the stop event.
                if (!FinishIo(connect.get(), INFINITE, &ignored)) {
                    if (StopRequested()) return false;
                    DebugLine(TEXT("等待对象失败"));
                    return false;
                }
                connectedNow = true;
            } else {
                DebugLine(TEXT("等待对象失败"));
                return false;
            }
        }
        if (!connectedNow) continue;
        // A refused client is disconnected and the server keeps its pipe for the next client.
        if (PeerAccepted()) {
            connected_ = true;
            return true;
        }
        DebugLine(TEXT("管道的另一端不是预期的程序"));
        DisconnectNamedPipe(pipe_);
    }
    return false;
}

CPipeManage::ReadResult CPipeManage::ReadOnce() {
    // With no callback nothing is read; messages stay queued in the pipe.
    if (!callback_) return kReadDone;
    if (pipe_ == INVALID_HANDLE_VALUE) return kReadFailed;
    char buffer[kPipeChunkSize];
    // Zero-filled, so a message shorter than kPipeChunkSize also ends in a zero.
    ZeroMemory(buffer, sizeof buffer);
    IoRequest read;
    if (!read.Ready()) return kReadFailed;
    DWORD count = 0;
    bool complete = ReadFile(pipe_, buffer, kPipeChunkSize, nullptr, read.get()) != FALSE;
    if (!complete && GetLastError() == ERROR_IO_PENDING) complete = FinishIo(read.get(), INFINITE, &count);
    else if (complete) GetOverlappedResult(pipe_, read.get(), &count, FALSE);
    if (StopRequested()) return kReadFailed;
    // Example: a 600-byte message fills 260 bytes here with ERROR_MORE_DATA. The loop then reads
    // 260 more, again with ERROR_MORE_DATA, and a final 80 that completes; the callback gets
    // nothing.
    if (!complete && GetLastError() == ERROR_MORE_DATA) {
        // Longer than a chunk: read the rest of this message and drop it
        // whole, so its tail is not taken for a message of its own.
        for (;;) {
            char rest[kPipeChunkSize];
            IoRequest more;
            if (!more.Ready()) return kReadFailed;
            DWORD ignored = 0;
            bool done = ReadFile(pipe_, rest, sizeof rest, nullptr, more.get()) != FALSE;
            if (!done && GetLastError() == ERROR_IO_PENDING) done = FinishIo(more.get(), INFINITE, &ignored);
            if (done) break;
            if (GetLastError() != ERROR_MORE_DATA) return kReadFailed;
        }
        DebugLine(TEXT("管道消息过长，已丢弃"));
        return kReadDone;
    }
    if (!complete) {
        const DWORD error = GetLastError();
        // A closed or broken pipe gives kPeerGone, which the loop acts on without retries.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) return kPeerGone;
        DebugLine(TEXT("读取管道数据失败"));
        return kReadFailed;
    }
    if (count == 0 || buffer[0] == '\0') return kReadDone;
    // Runs on the reader thread with count at most kPipeChunkSize; the buffer is gone once the
    // callback returns.
    callback_(context_, buffer, count);
    return kReadDone;
}

bool CPipeManage::FinishIo(OVERLAPPED* io, DWORD timeoutMs, DWORD* transferred) {
    // The operation's event comes first, so when both events are signaled a finished operation
    // wins over a stop.
    HANDLE events[2] = {io->hEvent, stopEvent_};
    DWORD waited = WaitForMultipleObjects(2, events, FALSE, timeoutMs);
    if (waited == WAIT_OBJECT_0) return GetOverlappedResult(pipe_, io, transferred, FALSE) != FALSE;
    // Stopping, a time limit or a failed wait: take the operation back before
    // its structure and buffer go away.
    CancelIoEx(pipe_, io);
    // With TRUE this returns only after the cancel has taken effect; an operation that finished
    // before the cancel still counts as done.
    if (GetOverlappedResult(pipe_, io, transferred, TRUE)) return true;  // it finished meanwhile
    // Lets a caller tell a time limit apart from a stop or a failed wait.
    SetLastError(waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : ERROR_OPERATION_ABORTED);
    return false;
}

int CPipeManage::Write(const void* bytes, int count) {
    if (!bytes || count < 1) {
        DebugLine(TEXT("向管道写数据失败"));
        return 1;
    }
    // The lock is held for the whole write, up to kPipeWriteTimeoutMs, so writes from several
    // threads go out one at a time and Close cannot close the handle during a write.
    HandleLock lock(&handleLock_);
    IoRequest write;
    DWORD written = 0;
    bool done = false;
    if (pipe_ != INVALID_HANDLE_VALUE && write.Ready()) {
        done = WriteFile(pipe_, bytes, static_cast<DWORD>(count), nullptr, write.get()) != FALSE;
        if (done) GetOverlappedResult(pipe_, write.get(), &written, FALSE);
        else if (GetLastError() == ERROR_IO_PENDING) done = FinishIo(write.get(), kPipeWriteTimeoutMs, &written);
    }
    // A short write also fails, so 0 means all count bytes went out as one message.
    if (!done || written != static_cast<DWORD>(count)) {
        DebugLine(TEXT("向管道写数据失败"));
        return 1;
    }
    return 0;
}

// The stop event is set and the reader joined before the pipe and the event are closed, because
// the reader waits on both.
int CPipeManage::Close() {
    if (reader_) {
        InterlockedExchange(&state_, kStopping);
        if (stopEvent_) SetEvent(stopEvent_);
        if (WaitForSingleObject(reader_, kPipeCloseTimeoutMs) != WAIT_OBJECT_0) {
            // Every wait of the reader ends on the stop event; this is the
            // last resort the channel promises.
            TerminateThread(reader_, 0);
        }
        CloseHandle(reader_);
        reader_ = nullptr;
    }
    {
        HandleLock lock(&handleLock_);
        CloseHandleLocked();
    }
    connected_ = false;
    // A second Close finds reader_, pipe_ and stopEvent_ all empty and does nothing.
    if (stopEvent_) {
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
    }
    return 0;
}

// The caller holds handleLock_; a server disconnects its client before closing.
void CPipeManage::CloseHandleLocked() {
    if (pipe_ == INVALID_HANDLE_VALUE) return;
    if (mode_ == kPipeModeServer) DisconnectNamedPipe(pipe_);
    CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
}

// A server asks for the client's process id and a client for the server's; with no known id the
// result is empty.
std::wstring CPipeManage::PeerImagePath() const {
    ULONG processId = 0;
    BOOL known = mode_ == kPipeModeServer ? GetNamedPipeClientProcessId(pipe_, &processId)
                                          : GetNamedPipeServerProcessId(pipe_, &processId);
    if (!known || processId == 0) return std::wstring();
    return ProcessImagePath(processId);
}

bool CPipeManage::PeerAccepted() const {
    // Once an expected peer is set, a peer whose image path cannot be read is refused.
    if (expectedPeer_.empty()) return true;
    std::wstring peer = PeerImagePath();
    return !peer.empty() && SameFilePath(peer, expectedPeer_);
}
