/*
 * Sends notification-area calls to an installed replacement notifier when there is one, otherwise
 * to the shell.
 */
#include "tray_notify.h"

#include "replaceable.h"

namespace {

CReplaceable<TrayNotifier> g_notifier;

}  // namespace

TrayNotifier SetTrayNotifier(TrayNotifier notifier) { return g_notifier.Replace(std::move(notifier)); }

BOOL TrayNotify(DWORD message, const NOTIFYICONDATAA& record) {
    if (TrayNotifier notifier = g_notifier.Installed()) return notifier(message, record);
    // Shell_NotifyIconA takes a non-const record, so the shell gets a copy and the caller's record
    // stays untouched.
    NOTIFYICONDATAA copy = record;
    return ::Shell_NotifyIconA(message, &copy);
}
