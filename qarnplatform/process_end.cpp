/*
 * Ends the process through a hook that can be swapped. SetProcessEnder exchanges the hook under a
 * lock and returns the old one. EndOwnProcess calls the current hook, or terminates the process
 * when no hook is set.
 */
#include "process_end.h"

#include <mutex>

namespace {

std::mutex g_lock;
ProcessEnder g_ender;

}  // namespace

ProcessEnder SetProcessEnder(ProcessEnder ender) {
    std::lock_guard<std::mutex> guard(g_lock);
    ProcessEnder previous = std::move(g_ender);
    g_ender = std::move(ender);
    return previous;
}

void EndOwnProcess(UINT exitCode) {
    ProcessEnder ender;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The hook is copied under the lock and called outside it, so a hook that itself calls
        // SetProcessEnder does not deadlock on the non-recursive mutex.
        ender = g_ender;
    }
    if (ender) {
        ender(exitCode);
        return;
    }
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}
