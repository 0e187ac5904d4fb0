// Which program files are running, for the main program's ANSI paths: the
// channel's process-image checks (pipe/process_image.h) with the paths
// turned to UTF-16.
#pragma once

#include <string>
#include <vector>

// True when a process runs one of the files (full paths). File names are
// compared without regard to case, then the folder: a process of the same
// name in another folder does not count. A process whose path cannot be
// asked counts as a match (the safe answer for "is it still running").
// False when no snapshot can be taken.
bool IsAnyImageRunning(const std::vector<std::string>& imagePaths);

// True when both name the same file: compared without regard to case,
// short-name aliases resolved. An empty path names no file.
bool IsSameImagePath(const std::wstring& a, const std::wstring& b);
