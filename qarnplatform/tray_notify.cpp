/*
 * Keeps one replaceable notifier under a mutex, and sends each notification-area call to it or,
 * when it is empty, to the shell.
 */
#include "tray_notify.h"

#include <mutex>

namespace {

std::mutex g_lock;
TrayNotifier g_notifier;

}  // namespace

TrayNotifier SetTrayNotifier(TrayNotifier notifier) {
    std::lock_guard<std::mutex> guard(g_lock);
    TrayNotifier previous = std::move(g_notifier);
    g_notifier = std::move(notifier);
    return previous;
}

BOOL TrayNotify(DWORD message, const NOTIFYICONDATAA& record) {
    TrayNotifier notifier;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The notifier is copied under the lock and called outside it. A notifier can then call
        // SetTrayNotifier without deadlock, and a replacement cannot destroy the notifier while it
        // runs.
        notifier = g_notifier;
    }
    if (notifier) return notifier(message, record);
    NOTIFYICONDATAA copy = record;
    return ::Shell_NotifyIconA(message, &copy);
}
