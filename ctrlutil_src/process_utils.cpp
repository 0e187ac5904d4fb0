#include "process_utils.h"

#include <shellapi.h>

namespace {

std::string LoadStringText(UINT id) {
    char buffer[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return buffer;
}

bool IsVistaOrLater() {
    // The shell's "runas" verb exists from Windows version 6 on.
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwMajorVersion >= 6;
}

}  // namespace

bool CheckSingleInstance(const std::string& mutexName, const std::vector<UINT>& titleIds) {
    std::vector<std::string> titles;
    for (UINT id : titleIds) titles.push_back(LoadStringText(id));

    HANDLE mutex = CreateMutexA(nullptr, TRUE, mutexName.c_str());
    if (!mutex) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;  // kept for the life of the process

    for (const std::string& title : titles) {
        HWND window = FindWindowByTitle(title);
        if (!window) continue;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner) AllowSetForegroundWindow(owner);
        if (UINT show = GetShowRunningCopyMessage()) PostMessageA(window, show, 0, 0);
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
        break;
    }
    CloseHandle(mutex);
    return false;
}

UINT GetShowRunningCopyMessage() {
    static const UINT message = RegisterWindowMessageA("Kestrin.ShowRunningCopy");
    return message;
}

HWND FindWindowByTitle(const std::string& title) {
    // An empty title (a string the table lacks) would match any untitled window.
    return title.empty() ? nullptr : FindWindowA(nullptr, title.c_str());
}

HWND FindWindowByTitleId(UINT stringId) { return FindWindowByTitle(LoadStringText(stringId)); }

bool RunElevated(const std::string& program, const std::string& parameters, HANDLE* process) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // Callers report a failed start themselves; the shell's own error box
    // would only stop the calling thread.
    info.fMask = SEE_MASK_FLAG_NO_UI | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.hwnd = nullptr;
    info.lpVerb = IsVistaOrLater() ? "runas" : nullptr;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ShellExecuteExA(&info) != FALSE;
    if (process) *process = started ? info.hProcess : nullptr;
    return started;
}

int WaitPumpingMessages(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    // The time is checked after every message: a queue that never empties
    // (a window that never validates its paint, a flood of posts) must not
    // hold the wait beyond its time.
    for (DWORD passed = 0; passed < milliseconds; passed = GetTickCount() - start) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Wakes at once for the next message, without spinning meanwhile.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_QUIT) {
            // The thread is ending: leave the quit for its own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return 1;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 1;
}
