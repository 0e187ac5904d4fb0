// Polling wait of the tests: checks a condition, sleeping between checks,
// until it holds or the time is up.
#pragma once

#include <windows.h>

namespace testing_support {

// True once condition() holds; false when it still does not after
// timeoutMs (checked at least once, then every pollMs).
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs, DWORD pollMs = 20) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(pollMs);
    }
    return true;
}

}  // namespace testing_support
