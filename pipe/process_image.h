// Which program file a process runs, and whether two paths name the same
// file: what the channel's peer check (and the updater's wait for the main
// program) compare. UTF-16 in both builds of the channel.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The full path of the process's program file; empty when the process
// cannot be opened for that.
std::wstring ProcessImagePath(DWORD processId);
// The path with short-name aliases resolved (unchanged when it cannot be).
std::wstring LongPathOf(const std::wstring& path);
// The same file, case and short (8.3) names aside.
bool SameFilePath(const std::wstring& a, const std::wstring& b);
// True when a process runs one of the files (full paths). File names are
// compared without regard to case, then the folder: a process of the same
// name in another folder does not count. A process whose path cannot be
// asked counts as a match: better to wait than to replace files under it.
// False when no snapshot can be taken.
bool IsImageRunning(const std::vector<std::wstring>& imagePaths);
