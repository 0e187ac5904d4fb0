#include "file_utils.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "mbcs_text.h"
#include "text_encoding.h"

namespace {

// The shell wants double-zero-terminated path lists.
std::string ShellPathList(const std::string& path) { return path + std::string(2, '\0'); }

bool ShellOperation(UINT operation, const std::string& from, const std::string& to, FILEOP_FLAGS extraFlags = 0) {
    if (from.empty()) return false;
    std::string fromList = ShellPathList(from);
    std::string toList = ShellPathList(to);
    SHFILEOPSTRUCTA op = {};
    op.hwnd = nullptr;
    op.wFunc = operation;
    op.pFrom = fromList.c_str();
    op.pTo = to.empty() ? nullptr : toList.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | extraFlags;  // 0x210: no undo, so no recycle bin
    return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

bool AttributeLinkLookup(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

LinkLookup g_linkLookup = &AttributeLinkLookup;

// Removes the link itself: a folder link goes with RemoveDirectory, which
// leaves its target alone, a file link with DeleteFile.
bool RemoveLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str()) != FALSE;
    return DeleteFileW(path.c_str()) != FALSE;
}

// Removes every link below the folder without entering one; false when one
// stays (the shell would then walk it). The walk uses the full names: an
// entry whose name the ANSI code page cannot hold is still seen.
bool RemoveLinksBelow(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;  // nothing listed, nothing to walk into
    bool kept = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || g_linkLookup(path);
        if (link) kept = RemoveLink(path);
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) kept = RemoveLinksBelow(path);
    } while (kept && FindNextFileW(search, &found));
    FindClose(search);
    return kept;
}

}  // namespace

LinkLookup SetLinkLookup(LinkLookup lookup) {
    LinkLookup previous = g_linkLookup;
    g_linkLookup = lookup ? lookup : &AttributeLinkLookup;
    return previous;
}

bool IsLink(const std::string& path) { return !path.empty() && g_linkLookup(AnsiToWide(path)); }

int EnsureFolderExists(const std::string& path) {
    if (path.empty() || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return 1;
    // Create each missing parent in turn, from the top down.
    for (size_t pos : FindSeparators(path, "\\/")) {
        std::string parent = path.substr(0, pos);
        if (parent.empty() || parent.back() == ':') continue;
        CreateDirectoryA(parent.c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
    return 1;
}

bool DeletePath(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring wide = AnsiToWide(path);
    if (IsLink(path)) return RemoveLink(wide);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !RemoveLinksBelow(wide)) {
        return false;
    }
    return ShellOperation(FO_DELETE, path, std::string(), FOF_NOERRORUI | FOF_SILENT);
}
bool MovePath(const std::string& from, const std::string& to) { return ShellOperation(FO_MOVE, from, to); }
bool CopyPath(const std::string& from, const std::string& to) { return ShellOperation(FO_COPY, from, to); }

std::string GetMyDocumentsFolder() {
    char path[MAX_PATH] = {0};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return std::string();
    }
    return path;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = name;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entries.push_back(entry);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}
