/*
 * Answers whether a path names any file system entry, a folder, or an entry that is not a folder,
 * in both narrow and wide forms, by reading its attributes. An empty path makes all six checks
 * false without calling the system. Any failed attribute query, not only a missing path, reads as
 * absent.
 */
#include "path_exists.h"

#include <windows.h>

namespace {

DWORD Attributes(const std::string& path) {
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
}

DWORD Attributes(const std::wstring& path) {
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
}

bool IsEntry(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES; }
bool IsFolder(DWORD attributes) { return IsEntry(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
// "File" here means any existing entry without the directory flag.
bool IsFile(DWORD attributes) { return IsEntry(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0; }

}  // namespace

bool PathExists(const std::string& path) { return IsEntry(Attributes(path)); }
bool PathExists(const std::wstring& path) { return IsEntry(Attributes(path)); }
bool FolderExists(const std::string& path) { return IsFolder(Attributes(path)); }
bool FolderExists(const std::wstring& path) { return IsFolder(Attributes(path)); }
bool FileExists(const std::string& path) { return IsFile(Attributes(path)); }
bool FileExists(const std::wstring& path) { return IsFile(Attributes(path)); }
