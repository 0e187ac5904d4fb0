#include "message_pump.h"

#include <algorithm>

namespace testing_support {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return done();
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        } else {
            // Wakes at once for the next message; done() may also turn on
            // other threads' work, so it is asked again after 10 ms at most.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                        QS_ALLINPUT);
        }
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

bool PumpQueued(DWORD timeoutMs) {
    return PumpUntil(
        [] {
            MSG msg;
            return !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        },
        timeoutMs);
}

}  // namespace testing_support
