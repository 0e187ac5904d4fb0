// Message pumping of the tests that drive windows on their own thread.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Dispatches this thread's window messages, one per pass, until done() or
// the time is up; the outcome of done(). The time is checked after every
// message, so a queue that never empties cannot hold the wait.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Dispatches this thread's window messages for ms.
void PumpFor(DWORD ms);
// Dispatches until nothing is queued for this thread (what was posted so far
// and what handling it posts); false when the queue still holds messages
// after timeoutMs. No time of its own, so no load can cut it short.
bool PumpQueued(DWORD timeoutMs = 10000);

}  // namespace testing_support
