// Blocking WinINet calls on a thread of their own, which the thread that
// started them may leave at any moment. A server that trickles, stalls or
// never ends holds only that thread: closing a handle does not interrupt a
// call blocked on it under Wine, and closing one that another thread is
// using is not safe on Windows. So the run's thread alone owns and closes
// its handles, after its last call; the starter only leaves the run and
// never touches them.
//
// The two sides share what the run hands back (the starter's own record,
// kept alive by both) under the run's lock: Update changes it, WaitFor
// waits for it.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CInetRun {
public:
    // Runs work on a new thread that shares the run; nullptr when no thread
    // can be started. The thread ends when work returns.
    static std::shared_ptr<CInetRun> Start(std::function<void(CInetRun&)> work);

    // Runs change under the run's lock and wakes the other side's WaitFor.
    void Update(const std::function<void()>& change);
    // The same, waking the other side only when change returns TRUE: for a
    // change that side is not yet waiting for (its WaitFor looks again when
    // its time runs out), which saves it a wake-up per change.
    void UpdateWakingIf(const std::function<bool()>& change);
    // Waits up to timeoutMs (INFINITE: no limit) until ready() holds; it is
    // checked under the run's lock. Returns early, with FALSE, once the run
    // was left. The last value of ready().
    bool WaitFor(DWORD timeoutMs, const std::function<bool()>& ready);

    // The starter leaves the run: what it hands back is no longer looked
    // at. Its thread stops after the call in progress returns.
    void Abandon();
    // The run's thread, after each call: whether to stop.
    bool Abandoned() const;

private:
    CInetRun() = default;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool abandoned_ = false;
};
