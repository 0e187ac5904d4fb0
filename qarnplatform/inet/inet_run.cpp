/*
 * Starts work on a detached thread that holds its own share of the run, so the run outlives
 * whichever side leaves first. Both sides meet under one mutex and condition variable: Update,
 * UpdateWakingIf and Abandon change state under it, and WaitFor sleeps on it.
 */
#include "inet_run.h"

#include <chrono>
#include <thread>

std::shared_ptr<CInetRun> CInetRun::Start(std::function<void(CInetRun&)> work) {
    std::shared_ptr<CInetRun> run(new CInetRun());
    try {
        std::thread([run, work] { work(*run); }).detach();
    } catch (...) {
        return nullptr;  // no thread to run it on
    }
    return run;
}

void CInetRun::Update(const std::function<void()>& change) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        change();
    }
    changed_.notify_all();
}

void CInetRun::UpdateWakingIf(const std::function<bool()>& change) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        wake = change();
    }
    if (wake) changed_.notify_all();
}

bool CInetRun::WaitFor(DWORD timeoutMs, const std::function<bool()>& ready) {
    std::unique_lock<std::mutex> hold(lock_);
    // Being abandoned counts as done, so a waiter is never held after its starter leaves. The
    // result is then false, even when ready() holds.
    auto done = [&] { return abandoned_ || ready(); };
    if (timeoutMs == INFINITE) {
        changed_.wait(hold, done);
    } else {
        changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), done);
    }
    return !abandoned_ && ready();
}

void CInetRun::Abandon() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

bool CInetRun::Abandoned() const {
    std::lock_guard<std::mutex> hold(lock_);
    return abandoned_;
}
