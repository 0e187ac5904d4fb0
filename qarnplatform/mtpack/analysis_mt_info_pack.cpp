#include "analysis_mt_info_pack.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "file_utils.h"
#include "message_box_hook.h"
#include "mt_name_rules.h"
#include "path_exists.h"
#include "text_encoding.h"
#include "zip_utils.h"

namespace {

const int kMaxFreeNameTries = 10000;

// The byte position of the last "\" that is a character of its own: a GBK
// trail byte may have the same value.
size_t LastSeparator(const std::string& path) {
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

int NextNumber(const std::string& existing) {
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
    if (isFolder || dot == std::string::npos) return name.substr(0, name.find('(')) + suffix;
    std::string stem = name.substr(0, dot);
    return stem.substr(0, stem.find('(')) + suffix + name.substr(dot);
}

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void EnsureOneFolder(const std::string& folder) { CreateDirectoryA(folder.c_str(), nullptr); }

bool OpenInto(CZipArchive& archive, const std::string& archivePath, const std::string& folder) {
    if (!archive.Open(archivePath)) return false;
    EnsureOneFolder(folder);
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
    return TRUE;
}

namespace {

// The first free name of the walk name -> name(n) -> ..., each step counting
// on from the number of the entry in the way. Every name an entry answers
// to is taken, its short alias too: "EFFE~F0Q" is the folder "Effect Line",
// and writing under the alias would write into that folder. The names come
// from one listing; a candidate the listing does not hold is confirmed with
// the file system before it is handed out. Empty when no free name is found.
std::string FreeName(const std::string& folder, const std::string& name, CFolderNames& taken) {
    std::string current = name;
    for (int tries = 0; tries < kMaxFreeNameTries; ++tries) {
        bool isFolder = false;
        std::string own;
        if (!taken.Find(current, &isFolder, &own)) {
            const std::string path = folder.empty() ? current : folder + "\\" + current;
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) return current;
            isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            own = current;
            taken.Add(current, isFolder);
        }
        current = NumberedName(current, isFolder, NextNumber(own));
    }
    return std::string();
}

}  // namespace

std::string UniquePath(const std::string& path) {
    size_t separator = LastSeparator(path);
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (!PathExists(path)) return path;  // spares the listing
    CFolderNames taken(folder.empty() ? std::string(".") : folder);
    std::string free = FreeName(folder, name, taken);
    if (free.empty()) return free;
    return separator == std::string::npos ? free : folder + "\\" + free;
}

std::vector<std::string> FreeNamesFor(const std::string& folder, const std::vector<std::pair<std::string, bool>>& names) {
    CFolderNames taken(folder);
    std::vector<std::string> free;
    for (const auto& name : names) {
        free.push_back(FreeName(folder, name.first, taken));
        if (!free.back().empty()) taken.Add(free.back(), name.second);
    }
    return free;
}

BOOL ExtractPackageTree(const std::string& archivePath, const std::string& folder, std::string& fileList,
                        const std::function<void()>& afterEntry) {
    CZipArchive archive;
    if (!OpenInto(archive, archivePath, folder)) return FALSE;

    // The place is listed once; every name handed out joins the list.
    CFolderNames taken(folder);
    // A top-level folder keeps the place it was given when its entries are
    // not all together in the archive; a top-level file is a file of its
    // own each time and never overwrites an earlier one.
    std::map<std::string, std::string> folderPlaces;
    std::set<std::string> listedNames;
    bool wroteAnything = false;
    for (int index = 0; index < archive.GetEntryCount(); ++index) {
        ZipEntryInfo entry;
        if (!archive.GetEntry(index, entry) || !entry.isSafe) continue;  // refused before any path is made
        std::string name = entry.name;
        if (entry.isFolder) name.pop_back();
        size_t slash = name.find('/');
        std::string top = name.substr(0, slash);
        std::string rest = slash == std::string::npos ? std::string() : name.substr(slash);
        if (entry.isFolder && !rest.empty()) rest += "/";
        const bool topIsFolder = entry.isFolder || slash != std::string::npos;

        std::string destination;
        auto known = topIsFolder ? folderPlaces.find(top) : folderPlaces.end();
        if (known != folderPlaces.end()) {
            destination = known->second;
        } else {
            destination = FreeName(folder, top, taken);
            if (destination.empty()) continue;
            taken.Add(destination, topIsFolder);
            if (topIsFolder) folderPlaces[top] = destination;
        }
        if (!archive.UnpackEntryTo(index, folder + "\\" + destination + WithBackslashes(rest))) continue;
        wroteAnything = true;
        if (afterEntry) afterEntry();
        if (listedNames.insert(destination).second) {
            if (!fileList.empty()) fileList += ":";
            fileList += destination;
        }
    }
    return wroteAnything ? TRUE : FALSE;
}

void CAnalysisMtInfoPack::SetPackageFile(const std::string& path, const std::string& fileName) {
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
    if (!ParseName()) return FALSE;
    EnsureOneFolder(targetFolder_);
    return UnzipToFolder();
}

BOOL CAnalysisMtInfoPack::ParseName() {
    size_t separator = LastSeparator(packagePath_);
    if (separator == std::string::npos) return FALSE;
    std::string name = packagePath_.substr(separator + 1);
    name = name.substr(0, name.find('.'));
    // The name becomes a folder under the target: ".mtd" alone or a name
    // that could climb is no package name.
    if (!IsSafeNameStem(name)) return FALSE;
    packageName_ = name;
    return TRUE;
}

BOOL CAnalysisMtInfoPack::UnzipToFolder() {
    if (!FileExists(packagePath_)) return FALSE;
    // A package named as the short alias of another entry would unpack into it.
    std::string target = targetFolder_;
    while (!target.empty() && target.back() == '\\') target.pop_back();
    if (!IsEntryNamedAsItIs(target, packageName_)) return FALSE;
    targetFolder_ += packageName_;
    if (!UnzipAll(packagePath_, targetFolder_)) return FALSE;
    unpackedFolder_ = targetFolder_;
    return TRUE;
}

BOOL CAnalysisMtInfoPack::FindPackage() {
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
    GetSystemTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    return text;
}

BOOL CAnalysisMtInfoPack::FileExists(const std::string& path) {
    if (PathExists(path)) return TRUE;
    ShowLastError();
    return FALSE;
}

void CAnalysisMtInfoPack::ShowLastError() {
    DWORD code = GetLastError();
    char* message = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&message), 0,
                   nullptr);
    char text[1024];
    std::snprintf(text, sizeof text, "ErrorID: %d \nDescribe: %s ", static_cast<int>(code), message ? message : "");
    if (message) LocalFree(message);
    int answer = 0;
    if (AnswerMessageBoxByHook(text, 0, &answer)) return;
    MessageBoxA(nullptr, text, "LastError", MB_OK);
}
