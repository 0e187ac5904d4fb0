// Which program file a process runs, and whether two paths name the same
// file: what the channel's peer check (and the updater's wait for the main
// program) compare. UTF-16 in both builds of the channel.
#pragma once

#include <windows.h>

#include <string>

// The full path of the process's program file; empty when the process
// cannot be opened for that.
std::wstring ProcessImagePath(DWORD processId);
// The same file, case and short (8.3) names aside.
bool SameFilePath(const std::wstring& a, const std::wstring& b);
