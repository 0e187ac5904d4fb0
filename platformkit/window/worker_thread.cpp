/*
 * Runs a caller's function on its own Win32 thread and ends it through a shared stop flag. Start
 * stores the function and clears the flag, Run calls the function with the worker, and StopWith
 * sets the flag, waits (pumping sent messages or not), terminates the thread on timeout and closes
 * the handle. The destructor stops with a five-second bound, so a running body is waited for or
 * terminated before the object goes away.
 */
#include "window/worker_thread.h"

CWorkerThread::~CWorkerThread() { Stop(5000); }

DWORD WINAPI CWorkerThread::Run(LPVOID self) {
    auto* worker = static_cast<CWorkerThread*>(self);
    worker->body_(*worker);
    return 0;
}

BOOL CWorkerThread::Start(std::function<void(const CWorkerThread&)> body) {
    if (IsRunning() || !body) return FALSE;
    // A finished thread's handle stays open until the next Start or Stop, so it is closed here
    // before the new thread replaces it.
    if (thread_) ::CloseHandle(thread_);
    thread_ = nullptr;
    stop_ = false;
    body_ = std::move(body);
    thread_ = ::CreateThread(nullptr, 0, &CWorkerThread::Run, this, 0, nullptr);
    return thread_ != nullptr;
}

bool CWorkerThread::IsRunning() const {
    return thread_ && ::WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT;
}

BOOL CWorkerThread::Stop(DWORD timeoutMs) { return StopWith(timeoutMs, false); }

BOOL CWorkerThread::StopPumping(DWORD timeoutMs) { return StopWith(timeoutMs, true); }

BOOL CWorkerThread::StopWith(DWORD timeoutMs, bool pump) {
    if (!thread_) return TRUE;
    stop_ = true;
    BOOL endedByItself = pump ? WaitAllPumpingSent(&thread_, 1, timeoutMs)
                              : ::WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
    // Termination is followed by an unbounded wait, so the handle is closed only after the thread
    // has actually ended.
    if (!endedByItself) {
        ::TerminateThread(thread_, 1);
        ::WaitForSingleObject(thread_, INFINITE);
    }
    ::CloseHandle(thread_);
    thread_ = nullptr;
    return endedByItself;
}

BOOL WaitAllPumpingSent(const HANDLE* handles, DWORD count, DWORD timeoutMs) {
    if (count == 0) return TRUE;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    DWORD next = 0;  // handles before this one are signalled already
    while (next < count) {
        if (::WaitForSingleObject(handles[next], 0) == WAIT_OBJECT_0) {
            ++next;
            continue;
        }
        ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return FALSE;
        // deadline - now is at most timeoutMs here, so the cast to DWORD loses nothing.
        DWORD left = static_cast<DWORD>(deadline - now);
        DWORD woken = ::MsgWaitForMultipleObjects(1, &handles[next], FALSE, left, QS_SENDMESSAGE);
        // WAIT_OBJECT_0 + 1 means a sent message arrived rather than the handle being signalled; a
        // signalled handle is seen by the check at the top of the loop.
        if (woken == WAIT_OBJECT_0 + 1) {
            // Handles the sent messages; nothing posted is taken off the queue.
            MSG message;
            ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (woken == WAIT_FAILED) {
            return FALSE;
        }
    }
    return TRUE;
}
