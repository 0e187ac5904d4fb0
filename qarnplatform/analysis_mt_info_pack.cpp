/*
 * Unpacks ZIP archives through CZipArchive. UnzipAll writes every safe entry under one folder.
 * ExtractPackageTree gives each top-level name a free name in the target folder, numbering it
 * "(n)" through UniquePath, and lists what it wrote, joined by ":". CAnalysisMtInfoPack takes the
 * order SetPackageFile, SetTargetFolder, Extract, then FindPackage: the package name from the file
 * name becomes a folder under the target, and FindPackage then finds an "*.mt" file in that
 * folder. A file found missing shows the system's error, unless a hook answers it.
 */
#include "analysis_mt_info_pack.h"

#include <cstdio>
#include <cstdlib>

#include "file_utils.h"
#include "message_box_hook.h"
#include "mt_name_rules.h"
#include "text_encoding.h"
#include "zip_utils.h"

namespace {

// Bounds the tries in UniquePath and the number NextNumber accepts from an existing name.
const int kMaxFreeNameTries = 10000;

// The byte position of the last "\" that is a character of its own: a GBK
// trail byte may have the same value.
size_t LastSeparator(const std::string& path) {
    // For "a\b\c" the result is 3; with no "\" it is npos.
    size_t last = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
            ++i;
        } else if (path[i] == '\\') {
            last = i;
        }
    }
    return last;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // Both names go to UTF-16, so the ordinal comparison ignores case beyond ASCII too.
    std::wstring wa = AnsiToWide(a);
    std::wstring wb = AnsiToWide(b);
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

// The folder's entry whose name equals the name as the file system compares
// names. FALSE when there is none or the folder cannot be listed.
// The folder is given with its trailing "\\" (or empty: the current folder).
bool FindExisting(const std::string& folder, const std::string& name, std::string& existing, bool& isFolder) {
    // The trailing "\" is cut for the listing: "C:\x\" lists "C:\x".
    const std::string listed = folder.empty() ? std::string(".") : folder.substr(0, folder.size() - 1);
    for (const FolderEntry& entry : ListFolder(listed)) {
        if (SameNameIgnoringCase(entry.name, name)) {
            existing = entry.name;
            isFolder = entry.isFolder;
            return true;
        }
    }
    return false;
}

int NextNumber(const std::string& existing) {
    // The number between the first "(" and the last ")", plus one: "pic(3).jpg" gives 4. No
    // brackets, a negative number or one at kMaxFreeNameTries or above gives 1, and text strtol
    // cannot read counts as 0, so it also gives 1.
    size_t open = existing.find('(');
    size_t close = existing.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return 1;
    long value = std::strtol(existing.substr(open + 1, close - open - 1).c_str(), nullptr, 10);
    if (value < 0 || value >= kMaxFreeNameTries) return 1;
    return static_cast<int>(value) + 1;
}

std::string NumberedName(const std::string& name, bool isFolder, int number) {
    std::string suffix = "(" + std::to_string(number) + ")";
    size_t dot = name.rfind('.');
    // Whatever follows the first "(" of the stem is replaced: "pic(3).jpg" with 4 gives
    // "pic(4).jpg". A folder keeps its dots: "v1.2" gives "v1.2(1)".
    if (isFolder || dot == std::string::npos) return name.substr(0, name.find('(')) + suffix;
    std::string stem = name.substr(0, dot);
    return stem.substr(0, stem.find('(')) + suffix + name.substr(dot);
}

std::string LastComponent(const std::string& path) {
    size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Only the last folder is made; a failure is ignored and surfaces when SetBaseFolder finds no
// folder.
void EnsureOneFolder(const std::string& folder) { CreateDirectoryA(folder.c_str(), nullptr); }

bool OpenInto(CZipArchive& archive, const std::string& archivePath, const std::string& folder) {
    if (!archive.Open(archivePath)) return false;
    EnsureOneFolder(folder);
    // Nothing is written unless the folder serves as base, the entries could be listed and the
    // volume has room.
    return archive.SetBaseFolder(folder) && archive.GetEntryCount() >= 0 && archive.HasRoomToUnpack();
}

}  // namespace

BOOL UnzipAll(const std::string& archivePath, const std::string& folder) {
    CZipArchive archive;
    if (!OpenInto(archive, archivePath, folder)) return FALSE;
    for (int index = 0; index < archive.GetEntryCount(); ++index) {
        ZipEntryInfo entry;
        if (!archive.GetEntry(index, entry) || !entry.isSafe) continue;  // refused names are skipped
        archive.UnpackEntry(index);
    }
    // TRUE once the archive opened with room, even when single entries failed to unpack.
    return TRUE;
}

std::string UniquePath(const std::string& path) {
    std::string current = path;
    for (int tries = 0; tries < kMaxFreeNameTries; ++tries) {
        // The file system compares names without case as the listing does;
        // asking it first spares a listing of the whole folder for every
        // top-level name of a large package.
        if (GetFileAttributesA(current.c_str()) == INVALID_FILE_ATTRIBUTES) return current;
        size_t separator = LastSeparator(current);
        std::string folder = separator == std::string::npos ? std::string() : current.substr(0, separator + 1);
        std::string name = separator == std::string::npos ? current : current.substr(separator + 1);
        std::string existing;
        bool isFolder = false;
        // The attributes were found but no listed entry matches; the path counts as free.
        if (!FindExisting(folder, name, existing, isFolder)) return current;
        // With "pic.jpg" and "pic(1).jpg" present, "pic.jpg" becomes "pic(1).jpg", then
        // "pic(2).jpg", which is checked again.
        current = folder + NumberedName(name, isFolder, NextNumber(existing));
    }
    // Empty when every try found a taken name.
    return std::string();
}

BOOL ExtractPackageTree(const std::string& archivePath, const std::string& folder, std::string& fileList) {
    CZipArchive archive;
    if (!OpenInto(archive, archivePath, folder)) return FALSE;

    std::string sourceTop;      // the current source top-level name
    std::string destination;    // where it goes
    bool listed = false;        // whether destination is in the list yet
    bool wroteAnything = false;
    for (int index = 0; index < archive.GetEntryCount(); ++index) {
        ZipEntryInfo entry;
        if (!archive.GetEntry(index, entry) || !entry.isSafe) continue;  // refused before any path is made
        std::string name = entry.name;
        // Splits off the top-level part: "doc/a/b.txt" gives "doc" and "/a/b.txt"; folder "doc/a/"
        // gives "doc" and "/a/"; folder "doc/" gives "doc" and nothing.
        if (entry.isFolder) name.pop_back();
        size_t slash = name.find('/');
        std::string top = name.substr(0, slash);
        std::string rest = slash == std::string::npos ? std::string() : name.substr(slash);
        if (entry.isFolder && !rest.empty()) rest += "/";

        // A free name is chosen whenever the top differs from the previous entry's, so a top whose
        // entries are not adjacent gets a second destination.
        if (destination.empty() || top != sourceTop) {
            sourceTop = top;
            std::string free = UniquePath(folder + "\\" + top);
            if (free.empty()) {
                // This entry is skipped; the next one chooses again because destination is empty.
                destination.clear();
                continue;
            }
            destination = LastComponent(free);
            listed = false;
        }
        if (!archive.UnpackEntryTo(index, folder + "\\" + destination + WithBackslashes(rest))) continue;
        wroteAnything = true;
        // Each destination is added once, only after one of its entries was written: "doc" and
        // "img(1)" read "doc:img(1)".
        if (!listed) {
            if (!fileList.empty()) fileList += ":";
            fileList += destination;
            listed = true;
        }
    }
    return wroteAnything ? TRUE : FALSE;
}

void CAnalysisMtInfoPack::SetPackageFile(const std::string& path, const std::string& fileName) {
    // A fileName of at most one character leaves path as the package path. Otherwise fileName
    // joins the folder path, or the folder of the file path names; checking for that file shows
    // the system's error when it is missing.
    if (fileName.size() <= 1) {
        packagePath_ = path;
    } else if (!path.empty() && path.back() == '\\') {
        packagePath_ = path + fileName;
    } else if (FileExists(path)) {
        size_t separator = LastSeparator(path);
        packagePath_ = (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + fileName;
    } else {
        packagePath_ = path + "\\" + fileName;
    }
}

void CAnalysisMtInfoPack::SetTargetFolder(const std::string& folder) { targetFolder_ = folder; }

BOOL CAnalysisMtInfoPack::Extract() {
    // ParseName must succeed first; the target folder is made before unpacking.
    if (!ParseName()) return FALSE;
    EnsureOneFolder(targetFolder_);
    return UnzipToFolder();
}

BOOL CAnalysisMtInfoPack::ParseName() {
    size_t separator = LastSeparator(packagePath_);
    if (separator == std::string::npos) return FALSE;
    std::string name = packagePath_.substr(separator + 1);
    // The name ends at the first dot: "C:\in\maps.v2.mtd" gives "maps".
    name = name.substr(0, name.find('.'));
    // The name becomes a folder under the target: ".mtd" alone or a name
    // that could climb is no package name.
    if (!IsSafeNameStem(name)) return FALSE;
    packageName_ = name;
    return TRUE;
}

BOOL CAnalysisMtInfoPack::UnzipToFolder() {
    if (!FileExists(packagePath_)) return FALSE;
    // The package name is appended directly, so the target must end with "\": "C:\t\" and "maps"
    // give "C:\t\maps". Each call appends again.
    targetFolder_ += packageName_;
    if (!UnzipAll(packagePath_, targetFolder_)) return FALSE;
    unpackedFolder_ = targetFolder_;
    return TRUE;
}

BOOL CAnalysisMtInfoPack::FindPackage() {
    // Only the first match counts; its name loses its last extension.
    const std::vector<FolderEntry> found = ListFolder(unpackedFolder_, "*.mt");
    if (found.empty()) {
        ShowLastError();
        return FALSE;
    }
    const std::string& name = found.front().name;
    foundName_ = name.substr(0, name.rfind('.'));
    return TRUE;
}

std::string CAnalysisMtInfoPack::NowText() {
    SYSTEMTIME now;
    // UTC time, formatted as year-month-day hour:minute.
    GetSystemTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    return text;
}

BOOL CAnalysisMtInfoPack::FileExists(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return TRUE;
    ShowLastError();
    return FALSE;
}

void CAnalysisMtInfoPack::ShowLastError() {
    // Read before any other call can change it.
    DWORD code = GetLastError();
    char* message = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&message), 0,
                   nullptr);
    char text[1024];
    std::snprintf(text, sizeof text, "ErrorID: %d \nDescribe: %s ", static_cast<int>(code), message ? message : "");
    if (message) LocalFree(message);
    int answer = 0;
    // When the hook answers the message, no box is shown.
    if (AnswerMessageBoxByHook(text, 0, &answer)) return;
    MessageBoxA(nullptr, text, "LastError", MB_OK);
}
