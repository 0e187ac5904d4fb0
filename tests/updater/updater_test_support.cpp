/*
 * Creates and removes throwaway folders for the updater's tests, and reads, writes, copies and
 * lists whole files over UTF-16 Windows paths. ScratchDir builds a path under the temp folder that
 * is unique within the process, clears anything left there, creates the folder, and removes the
 * whole tree when it is destroyed. The tree helpers walk folders through one private enumerator
 * that skips "." and "..", and they recurse into subfolders. Win32 failures are not reported: a
 * file that cannot be opened reads as empty, and a write whose file cannot be opened does nothing.
 */
#include "updater_test_support.h"

#include <shellapi.h>

#include <functional>

namespace updater_test {

ScratchDir::ScratchDir(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A name of its own each time: a process of an earlier test that is
    // still ending cannot get in the way.
    static int counter = 0;
    // The counter is a function static shared by every ScratchDir in the process. For example, the
    // second ScratchDir named "workflow" in process 1234 becomes temp + "kestrin_workflow_1234_2".
    path_ = std::wstring(temp) + L"kestrin_" + name + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(++counter);
    // Removes any tree already at this path before creating it, so the folder always starts empty.
    RemoveTreeW(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { RemoveTreeW(path_); }

namespace {

// Calls visit(name, isFolder) for each entry of the folder but "." and "..".
void ForEachEntry(const std::wstring& folder, const std::function<void(const std::wstring&, bool)>& visit) {
    WIN32_FIND_DATAW found;
    // The "\*" pattern lists every entry. A folder that is missing or cannot be listed yields
    // INVALID_HANDLE_VALUE, and nothing is visited.
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void CollectBelow(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>* files) {
    ForEachEntry(folder, [&](const std::wstring& name, bool isFolder) {
        // The prefix builds up the relative key with backslashes. For example, file b.txt in
        // subfolder a is stored under "a\b.txt".
        if (isFolder) CollectBelow(folder + L"\\" + name, prefix + name + L"\\", files);
        else (*files)[prefix + name] = ReadFileW(folder + L"\\" + name);
    });
}

}  // namespace

void RemoveTreeW(const std::wstring& path) {
    ForEachEntry(path, [&](const std::wstring& name, bool isFolder) {
        std::wstring child = path + L"\\" + name;
        // Resets the attributes first, because DeleteFileW fails on a read-only file.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (isFolder) RemoveTreeW(child);
        else DeleteFileW(child.c_str());
    });
    // The folder itself is removed last, after its entries. If any entry could not be deleted,
    // this call fails without notice.
    RemoveDirectoryW(path.c_str());
}

void CopyTreeW(const std::wstring& from, const std::wstring& to) {
    // Creates only the target folder itself, so its parent must already exist. CopyFileW with
    // FALSE overwrites files already in the target.
    CreateDirectoryW(to.c_str(), nullptr);
    ForEachEntry(from, [&](const std::wstring& name, bool isFolder) {
        if (isFolder) CopyTreeW(from + L"\\" + name, to + L"\\" + name);
        else CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    });
}

std::map<std::wstring, std::string> FilesBelow(const std::wstring& folder) {
    std::map<std::wstring, std::string> files;
    CollectBelow(folder, L"", &files);
    return files;
}

void WriteFileW(const std::wstring& path, const std::string& content) {
    // Searching from index 3 skips a drive root such as "C:\". For "C:\a\b\f.txt" it creates
    // "C:\a" and then "C:\a\b". For a folder that already exists, CreateDirectoryW just fails and
    // the loop goes on.
    for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    }
    // CREATE_ALWAYS truncates an existing file. Share mode 0 keeps other openers out while it is
    // being written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileW(const std::wstring& path) {
    // Shares read, write and delete, so a file that another process holds open can still be read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool ExistsW(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH];
    // GetModuleFileNameW returns the number of characters copied, which becomes the string's
    // length. The part before the last backslash is the running executable's folder, without a
    // trailing separator.
    std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.rfind(L'\\'));
}

}  // namespace updater_test
