/*
 * Guards a vector of distinct, non-null window handles with one mutex that every member takes.
 * SendToAll walks the snapshot from Copy, so the lock is not held while SendMessageA runs a
 * handler that may itself call Add or Remove on the same thread.
 */
#include "notify_window_list.h"

#include <algorithm>

void CNotifyWindowList::Add(HWND window) {
    if (!window) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void CNotifyWindowList::Remove(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void CNotifyWindowList::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.clear();
}

std::vector<HWND> CNotifyWindowList::Copy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return windows_;
}

void CNotifyWindowList::SendToAll(UINT message, WPARAM wParam, LPARAM lParam) const {
    for (HWND window : Copy()) {
        if (::IsWindow(window)) ::SendMessageA(window, message, wParam, lParam);
    }
}
