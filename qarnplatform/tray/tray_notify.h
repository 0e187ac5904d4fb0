// Every call of the program to the notification area goes through here, so
// tests (and the virtual display, which has no notification area) record
// what would have been asked of the shell.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>

// Answers as Shell_NotifyIconA would; gets the record as the shell would.
using TrayNotifier = std::function<BOOL(DWORD message, const NOTIFYICONDATAA& record)>;

// An empty notifier restores the shell. Answers the notifier installed before.
TrayNotifier SetTrayNotifier(TrayNotifier notifier);

// NIM_ADD, NIM_MODIFY or NIM_DELETE with the record, to the installed
// notifier or to the shell.
BOOL TrayNotify(DWORD message, const NOTIFYICONDATAA& record);
