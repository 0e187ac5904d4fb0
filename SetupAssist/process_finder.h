// Finding and ending a running program that the installer is about to
// replace. Only a process that the installation owns qualifies: its
// executable name equals the given name exactly (case counts), it runs in
// the installer's own Windows session, its image lies inside the
// installation folder, and it is not the installer itself. So a program of
// the same name elsewhere, another user's copy and the installer survive,
// and a find-then-end loop in a script comes to an end.
#pragma once

#include <windows.h>

#include "nsis_plugin.h"

// The Windows session of a process; false when it cannot be read.
// Replaceable for tests (Wine has one session only); SetSessionLookup
// returns the lookup it replaces, and null puts back the system's.
using SessionLookup = bool (*)(DWORD processId, DWORD* session);
SessionLookup SetSessionLookup(SessionLookup lookup);

// The id of the first qualifying process, or -1 (also when the snapshot
// fails or the installation folder is empty).
long FindProcessIdByExeName(const tstring& exeName, const tstring& installFolder);

// Ends the first qualifying process with exit code 0 and waits until it is
// gone (at most waitMs). True when one was ended.
bool EndProcessByExeName(const tstring& exeName, const tstring& installFolder, DWORD waitMs = 5000);
