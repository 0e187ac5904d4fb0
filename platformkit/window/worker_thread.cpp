#include "window/worker_thread.h"

CWorkerThread::~CWorkerThread() { Stop(5000); }

DWORD WINAPI CWorkerThread::Run(LPVOID self) {
    auto* worker = static_cast<CWorkerThread*>(self);
    worker->body_(*worker);
    return 0;
}

BOOL CWorkerThread::Start(std::function<void(const CWorkerThread&)> body) {
    if (IsRunning() || !body) return FALSE;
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

BOOL CWorkerThread::Stop(DWORD timeoutMs) {
    if (!thread_) return TRUE;
    stop_ = true;
    BOOL endedByItself = ::WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
    if (!endedByItself) {
        ::TerminateThread(thread_, 1);
        ::WaitForSingleObject(thread_, INFINITE);
    }
    ::CloseHandle(thread_);
    thread_ = nullptr;
    return endedByItself;
}
