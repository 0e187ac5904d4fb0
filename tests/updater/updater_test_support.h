// Scratch program folders and file helpers for the updater's tests (UTF-16
// paths).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace updater_test {

// A fresh folder under the temp folder, removed with its content at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::wstring& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

void RemoveTreeW(const std::wstring& path);
// Copies every file below from into to (created as needed).
void CopyTreeW(const std::wstring& from, const std::wstring& to);
// Every file below the folder, by its path relative to it, with its bytes.
std::map<std::wstring, std::string> FilesBelow(const std::wstring& folder);
void WriteFileW(const std::wstring& path, const std::string& content);  // creates parent folders
std::string ReadFileW(const std::wstring& path);
bool ExistsW(const std::wstring& path);
std::wstring ModuleFolder();

}  // namespace updater_test
