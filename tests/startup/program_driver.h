// Runs the real Dravik.exe (beside the test program) and deals with its
// windows from outside, as a user would: finds its boxes, reads them and
// presses their OK button by message; finds the main window's pair.
#pragma once

#include <windows.h>

#include <string>

class DravikProcess {
public:
    DravikProcess() = default;
    ~DravikProcess();
    DravikProcess(const DravikProcess&) = delete;
    DravikProcess& operator=(const DravikProcess&) = delete;

    // Starts Dravik.exe with the command line's arguments (ANSI, quoted by
    // the caller). The environment is this process's.
    bool Start(const std::string& arguments);
    // True when the process ended within the time.
    bool WaitForExit(DWORD milliseconds);
    bool IsRunning() const;
    DWORD GetId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_ = {};
};

struct SeenBox {
    bool programBox = false;  // the program's own box; else the system's
    std::string caption;      // the system box's caption
    std::string text;
};

// Waits for a box of the process, reads it and presses OK. False when none
// appeared within the time.
bool AnswerBox(DWORD processId, SeenBox& seen, DWORD milliseconds);

// The running main window's content (titled "DVKMainWnd") of the process,
// once it is there; null after the time.
HWND WaitForMainWindow(DWORD processId, DWORD milliseconds);

// Waits until the condition holds; its last answer.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= milliseconds) return false;
        Sleep(20);
    }
}
