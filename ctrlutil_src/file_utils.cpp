/*
 * Wraps Windows file work: shell-based delete, move and copy, folder creation, folder listing, and
 * expanding short-name aliases to long full paths. Deletion first removes the links inside a
 * folder itself, so the shell's recursive delete never follows one into its target. What counts as
 * a link comes from a replaceable lookup, which by default checks the reparse-point attribute.
 * ListFolder and CFolderNames each bump a shared atomic counter that FolderListingCount reports.
 * CFolderNames caches a folder's entries under upper-cased long and short names, so later lookups
 * and Adds need no disk access.
 */
#include "file_utils.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>

#include "mbcs_text.h"
#include "path_exists.h"
#include "text_encoding.h"

namespace {

// The shell wants double-zero-terminated path lists.
std::string ShellPathList(const std::string& path) { return path + std::string(2, '\0'); }

bool ShellOperation(UINT operation, const std::string& from, const std::string& to, FILEOP_FLAGS extraFlags = 0) {
    if (from.empty()) return false;
    // std::string keeps the two trailing zero bytes because their count is given explicitly.
    std::string fromList = ShellPathList(from);
    std::string toList = ShellPathList(to);
    SHFILEOPSTRUCTA op = {};
    op.hwnd = nullptr;
    op.wFunc = operation;
    op.pFrom = fromList.c_str();
    // An empty target is passed as null rather than as an empty list.
    op.pTo = to.empty() ? nullptr : toList.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | extraFlags;  // 0x210: no undo, so no recycle bin
    // Success needs both a zero return and no aborted operation.
    return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

bool AttributeLinkLookup(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

LinkLookup g_linkLookup = &AttributeLinkLookup;

std::atomic<long> g_folderListings{0};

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
    // A folder that cannot be listed counts as having no links.
    if (search == INVALID_HANDLE_VALUE) return true;  // nothing listed, nothing to walk into
    bool kept = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        // Either the listed attribute or the installed lookup can mark an entry as a link, and the
        // lookup may mark entries that the attribute does not.
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || g_linkLookup(path);
        // A link is removed rather than entered, so the recursion never follows one. A failed
        // removal ends the walk with false.
        if (link) kept = RemoveLink(path);
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) kept = RemoveLinksBelow(path);
    } while (kept && FindNextFileW(search, &found));
    FindClose(search);
    return kept;
}

}  // namespace

LinkLookup SetLinkLookup(LinkLookup lookup) {
    LinkLookup previous = g_linkLookup;
    // Passing null restores the attribute-based default. The lookup that was in place is returned
    // so the caller can put it back.
    g_linkLookup = lookup ? lookup : &AttributeLinkLookup;
    return previous;
}

bool IsLink(const std::string& path) { return !path.empty() && g_linkLookup(AnsiToWide(path)); }

int EnsureFolderExists(const std::string& path) {
    // An empty path or one that already exists returns 1 at once.
    if (path.empty() || PathExists(path)) return 1;
    // Create each missing parent in turn, from the top down.
    for (size_t pos : FindSeparators(path, "\\/")) {
        std::string parent = path.substr(0, pos);
        // For C:\a\b the prefix "C:" is skipped and "C:\a" is created before the full path.
        if (parent.empty() || parent.back() == ':') continue;
        CreateDirectoryA(parent.c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
    return 1;
}

bool DeletePath(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring wide = AnsiToWide(path);
    // A link is removed by itself, without touching its target.
    if (IsLink(path)) return RemoveLink(wide);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // If any link inside stays, the delete stops with false rather than letting the shell walk
    // through it.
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

long FolderListingCount() { return g_folderListings.load(); }

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
    // The listing is counted even when the folder cannot be listed.
    ++g_folderListings;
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

// ---------------------------------------------------------------- aliases

namespace {

std::wstring FullPathW(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    // The first call returns the size including the terminator, and the second returns the length
    // without it, which the resize trims to.
    full.resize(GetFullPathNameW(path.c_str(), size, &full[0], nullptr));
    return full;
}

// GetLongPathNameW of a path that exists, or empty.
std::wstring ExistingLongPathW(const std::wstring& path) {
    DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring longPath(size, L'\0');
    DWORD written = GetLongPathNameW(path.c_str(), &longPath[0], size);
    // A result at or above size means the buffer was too small, and that case also yields empty.
    if (written == 0 || written >= size) return std::wstring();
    longPath.resize(written);
    return longPath;
}

std::wstring UpperW(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::wstring LongFullPathW(const std::wstring& path) {
    const std::wstring full = FullPathW(path);
    if (full.empty()) return full;
    // Find the longest leading part that exists; the rest cannot hold an
    // alias of anything.
    size_t end = full.size();
    // The loop walks back one component at a time. For C:\PROGRA~1\new\x.txt where only
    // C:\PROGRA~1 exists, that head is expanded and \new\x.txt is appended unchanged.
    for (;;) {
        const std::wstring head = full.substr(0, end);
        std::wstring longHead = ExistingLongPathW(head);
        if (!longHead.empty()) return longHead + full.substr(end);
        size_t separator = head.find_last_of(L'\\');
        // The walk stops at a root: no separator, a trailing separator, or one within the first
        // two characters returns the full path unexpanded.
        if (separator == std::wstring::npos || separator + 1 >= head.size() || separator < 2) return full;
        end = separator;
        // Keep the drive's own "\" ("C:\").
        if (end == 2 && full[1] == L':') ++end;
    }
}

std::string LongFullPath(const std::string& path) { return WideToAnsi(LongFullPathW(AnsiToWide(path))); }

bool IsEntryNamedAsItIs(const std::string& folder, const std::string& name) {
    const std::wstring wideName = AnsiToWide(name);
    // Wildcards and separators are refused, so the search names a single entry rather than a
    // pattern.
    if (wideName.empty() || wideName.find_first_of(L"\\/*?") != std::wstring::npos) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((AnsiToWide(folder) + L"\\" + wideName).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;  // nothing answers to the name
    FindClose(search);
    // Returns true only when the entry's long name matches the given name up to case. A name that
    // matched only through a short alias returns false.
    return UpperW(found.cFileName) == UpperW(wideName);
}

CFolderNames::CFolderNames(const std::string& folder) {
    ++g_folderListings;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((AnsiToWide(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring own = found.cFileName;
        if (own == L"." || own == L"..") continue;
        const Taken taken = {WideToAnsi(own), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        // Long names overwrite an existing key, while short aliases use emplace and never replace
        // an entry already stored under that key.
        taken_[UpperW(own)] = taken;
        if (found.cAlternateFileName[0]) taken_.emplace(UpperW(found.cAlternateFileName), taken);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool CFolderNames::Find(const std::string& name, bool* isFolder, std::string* ownName) const {
    // Lookup ignores case and accepts long names, short aliases and names added later.
    auto it = taken_.find(UpperW(AnsiToWide(name)));
    if (it == taken_.end()) return false;
    if (isFolder) *isFolder = it->second.isFolder;
    if (ownName) *ownName = it->second.ownName;
    return true;
}

void CFolderNames::Add(const std::string& name, bool isFolder) {
    const Taken taken = {name, isFolder};
    // Add replaces any entry under the same upper-cased name, alias keys included.
    taken_[UpperW(AnsiToWide(name))] = taken;
}
