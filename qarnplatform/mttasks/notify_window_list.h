// The windows a manager reports its task events to. Worker threads send to
// them while the user-interface thread adds and removes them, so the list is
// locked, copied before sending and every handle is checked to still be a
// window: a closed window is skipped, never sent to.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

class CNotifyWindowList {
public:
    // Adds the window unless it is listed already or is none.
    void Add(HWND window);
    void Remove(HWND window);
    void Clear();
    std::vector<HWND> Copy() const;

    // Sends message(wParam, lParam) to every listed window that still
    // exists, in the order they were added; each call waits for the window.
    void SendToAll(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    mutable std::mutex mutex_;
    std::vector<HWND> windows_;
};
