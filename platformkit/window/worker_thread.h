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
    void RequestStop() { stop_ = true; }
    bool StopRequested() const { return stop_; }
    bool IsRunning() const;
    // Asks the thread to stop and waits up to timeoutMs; a thread still
    // running then is terminated. TRUE when it ended by itself.
    BOOL Stop(DWORD timeoutMs);

private:
    static DWORD WINAPI Run(LPVOID self);

    HANDLE thread_ = nullptr;
    std::function<void(const CWorkerThread&)> body_;
    std::atomic<bool> stop_{false};
};
