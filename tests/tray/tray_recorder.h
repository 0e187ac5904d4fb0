// Records every notification-area call in place of the shell for the life
// of the object, answering with `answer`.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "tray_notify.h"

namespace tray_test {

struct TrayCall {
    DWORD message;
    NOTIFYICONDATAA record;
};

class TrayRecorder {
public:
    TrayRecorder() {
        SetTrayNotifier([this](DWORD message, const NOTIFYICONDATAA& record) {
            calls.push_back({message, record});
            if (onCall) onCall(message);
            return answer;
        });
    }
    ~TrayRecorder() { SetTrayNotifier(nullptr); }
    TrayRecorder(const TrayRecorder&) = delete;
    TrayRecorder& operator=(const TrayRecorder&) = delete;

    std::vector<TrayCall> calls;
    BOOL answer = TRUE;
    void (*onCall)(DWORD message) = nullptr;
};

}  // namespace tray_test
