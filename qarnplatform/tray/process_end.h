// The end of the program's own process. Tests install an ender that records
// the exit code and returns, so that a test process survives the exit road.
#pragma once

#include <windows.h>

#include <functional>

using ProcessEnder = std::function<void(UINT exitCode)>;

// An empty ender restores the real end. Answers the ender installed before.
ProcessEnder SetProcessEnder(ProcessEnder ender);

// Terminates the own process with the code (nothing after it runs), or hands
// the code to the installed ender and returns.
void EndOwnProcess(UINT exitCode);
