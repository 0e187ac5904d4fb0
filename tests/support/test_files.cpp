/*
 * File and environment helpers for tests over the ANSI Win32 calls. They make scratch folders
 * named by test and process id, read and write whole files, remove trees and set environment
 * variables that are restored on scope exit.
 */
#include "test_files.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {

// Removes depth first, children before their folder. Read-only files are made normal first.
// Failures are ignored, so a file still in use stays and keeps its folder.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

ScratchFolder::ScratchFolder(const std::string& name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "kestrin_test_" + name + "_" + std::to_string(GetCurrentProcessId());
    // Clears anything left under the same name and process id before the folder is made fresh.
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Truncates; empty content leaves an existing but empty file.
void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value)
    : name_(name), hadValue_(false) {
    // 32768 characters is the largest value an environment variable can hold. A return of 0 means
    // unset or empty, and either is removed again on restore.
    std::vector<char> buffer(32768);
    DWORD n = GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > 0 && n < buffer.size()) {
        previous_ = buffer.data();
        hadValue_ = true;
    }
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableA(name_.c_str(), hadValue_ ? previous_.c_str() : nullptr);
}

std::string ShortAliasOf(const std::string& path) {
    char shortPath[MAX_PATH] = {0};
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    if (length == 0 || length >= sizeof shortPath) return std::string();
    const std::string result = shortPath;
    // rfind giving npos makes the start 0, so a result without a backslash is returned whole.
    return result.substr(result.rfind('\\') + 1);
}

}  // namespace testing_support
