// A worker thread that runs one function. The function looks at
// StopRequested to end early; Stop waits a bounded time and then forces the
// thread to end.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // FALSE when a thread is running already or cannot be started.
    BOOL Start(std::function<void(const CWorkerThread&)> body);
    bool StopRequested() const { return stop_; }
    bool IsRunning() const;
    // Asks the thread to stop and waits up to timeoutMs; a thread still
    // running then is terminated. TRUE when it ended by itself.
    BOOL Stop(DWORD timeoutMs);
    // The same, for a caller that owns windows the thread may SendMessage
    // to: messages sent to the calling thread are handled while it waits
    // (posted messages stay queued), so the thread can never block on it.
    BOOL StopPumping(DWORD timeoutMs);

private:
    static DWORD WINAPI Run(LPVOID self);
    BOOL StopWith(DWORD timeoutMs, bool pump);

    HANDLE thread_ = nullptr;
    std::function<void(const CWorkerThread&)> body_;
    std::atomic<bool> stop_{false};
};

// Waits up to timeoutMs in all for every one of the handles, handling the
// messages other threads send to the calling thread meanwhile; posted
// messages stay queued. TRUE when all were signalled in time.
BOOL WaitAllPumpingSent(const HANDLE* handles, DWORD count, DWORD timeoutMs);
