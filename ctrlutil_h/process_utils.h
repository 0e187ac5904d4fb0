// Single running copy, window search, elevated start and a wait that keeps
// the calling thread's windows responsive.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// True when this is the first running copy: creates the named mutex (owned)
// and keeps it for the life of the process. Otherwise brings the first
// top-level window titled with one of the string-table titles to the front,
// and returns false. That window is also allowed to take the foreground and
// is posted the show message below, so a window that hides more than itself
// (a frame and its content in the notification area) can show itself whole.
bool CheckSingleInstance(const std::string& mutexName, const std::vector<UINT>& titleIds);

// The registered message a second copy posts to the running copy's window.
UINT GetShowRunningCopyMessage();

HWND FindWindowByTitle(const std::string& title);
HWND FindWindowByTitleId(UINT stringId);

// Starts the program with administrator rights ("runas"); true when the
// system started it. With process, the caller also gets the started
// process's handle (or null when the system gives none) and closes it.
bool RunElevated(const std::string& program, const std::string& parameters, HANDLE* process = nullptr);

// Dispatches this thread's window messages until the time has passed, or
// until a quit message, which stays queued for the thread's own loop.
int WaitPumpingMessages(DWORD milliseconds);
