/*
 * Creates the fixed update folders under the program folder and deletes folder contents
 * recursively, returning update_code values. Empty walks one folder with
 * FindFirstFileW/FindNextFileW. It recurses into real subfolders before deleting each entry, and
 * it stops at the first failure. The two public emptying methods wrap it and differ only in
 * whether a list file is kept and whether the folder itself goes.
 */
#include "update_disk.h"

#include <windows.h>

#include <vector>

#include "path_exists.h"
#include "update_codes.h"
#include "wide_text.h"

namespace {

// The read-only bit is cleared first because DeleteFileW and RemoveDirectoryW refuse read-only
// entries. A real directory must already be empty for RemoveDirectoryW, which Empty ensures by
// recursing before it calls this.
bool DeleteEntry(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str()) != FALSE;
    return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace

bool EnsureFolder(const std::wstring& path) {
    // The second FolderExists covers a folder that another process created between the first check
    // and CreateDirectoryW, which makes the create fail although the folder is there.
    return FolderExists(path) || CreateDirectoryW(path.c_str(), nullptr) || FolderExists(path);
}

std::wstring OwnProgramPath() {
    // 32768 wide characters is the longest extended-length path, so the buffer can hold any module
    // path.
    std::vector<wchar_t> buffer(32768);
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::wstring(buffer.data(), length);
}

int CUDisk::CreateFolders(const std::wstring& programFolder) {
    // The order matters: CreateDirectoryW makes only one level, so Update must exist before its
    // two subfolders.
    for (const wchar_t* name : {L"\\Update", L"\\Update\\Package", L"\\Update\\UpdateFiles"}) {
        if (!EnsureFolder(programFolder + name)) return update_code::kCreateFoldersFailed;
    }
    return update_code::kOk;
}

int CUDisk::EmptyFolder(const std::wstring& folder, bool removeItself) {
    int result = Empty(folder, false);
    if (result != update_code::kOk || !removeItself) return result;
    return RemoveDirectoryW(folder.c_str()) ? update_code::kOk : update_code::kDeleteFailed;
}

int CUDisk::EmptyFolderKeepList(const std::wstring& folder) { return Empty(folder, true); }

int CUDisk::Empty(const std::wstring& folder, bool keepList) {
    if (folder.empty() || !FolderExists(folder)) return update_code::kNotAFolder;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return update_code::kOk;
    int result = update_code::kOk;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (keepList && !isFolder && EqualsNoCase(name, L"files.xml")) continue;
        const std::wstring path = folder + L"\\" + name;
        // A link is removed as it stands: what it points at is not ours.
        if (isFolder && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            result = Empty(path, false);
            if (result != update_code::kOk) break;
        }
        if (!DeleteEntry(path, found.dwFileAttributes)) {
            result = update_code::kDeleteFailed;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return result;
}
