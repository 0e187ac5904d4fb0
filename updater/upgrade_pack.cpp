#include "upgrade_pack.h"

#include <algorithm>
#include <map>

#include "content_hash.h"
#include "update_codes.h"
#include "update_disk.h"
#include "wide_text.h"

const wchar_t kForcedPackageSwitches[] = L" /S /files_updata_delete=\"0\" /autoexe=\"1\" ";
const wchar_t kOptionalPackageSwitches[] = L" /files_updata_delete=\"0\" ";

namespace {

const wchar_t kBackupFolderName[] = L"\\Update\\Backup";

struct FolderEntry {
    std::wstring name;
    bool isFolder;
};

std::vector<FolderEntry> ListFolder(const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

// Every file below the folder as a relative path; links are not followed.
// False when a part file is among them.
bool CollectFiles(const std::wstring& folder, const std::wstring& prefix, bool top, std::vector<std::wstring>* files) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool clean = true;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (top && !isFolder && EqualsNoCase(name, L"files.xml")) continue;
        if (EndsWithNoCase(name, L".pf")) {
            clean = false;
            break;
        }
        if (isFolder) {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (!CollectFiles(folder + L"\\" + name, prefix + name + L"\\", false, files)) {
                clean = false;
                break;
            }
        } else {
            files->push_back(prefix + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return clean;
}

std::wstring Normalised(std::wstring name) {
    for (wchar_t& c : name) {
        if (c == L'/') c = L'\\';
    }
    return ToLower(name);
}

// The recorded hash of each name, by the name's lower-case form.
std::map<std::wstring, std::wstring> RecordedHashes(const std::vector<CUListEntry>& recorded) {
    std::map<std::wstring, std::wstring> hashes;
    for (const CUListEntry& entry : recorded) hashes[Normalised(entry.name)] = entry.hash;
    return hashes;
}

bool MatchesRecord(const std::map<std::wstring, std::wstring>& hashes, const std::wstring& name,
                   const std::wstring& path) {
    auto found = hashes.find(Normalised(name));
    if (found == hashes.end() || !IsContentHash(found->second)) return false;
    return HashFile(path) == found->second;
}

bool EnsureParentFolders(const std::wstring& root, const std::wstring& relative,
                         std::vector<std::wstring>* created) {
    size_t slash = relative.find(L'\\');
    while (slash != std::wstring::npos) {
        std::wstring folder = root + L"\\" + relative.substr(0, slash);
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
            if (created) created->push_back(folder);
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return false;  // a file or a link where a folder must be
        }
        slash = relative.find(L'\\', slash + 1);
    }
    return true;
}

bool MoveOneFile(const std::wstring& from, const std::wstring& to) {
    DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED |
                                                     MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace

CUUpgradePack::~CUUpgradePack() { ReleasePackageProcess(); }

void CUUpgradePack::ReleasePackageProcess() {
    if (packageProcess_) CloseHandle(packageProcess_);
    packageProcess_ = nullptr;
}

int CUUpgradePack::InstallUpdate(int type, const std::wstring& programFolder, const std::wstring& mainProgram,
                                 const std::vector<CUListEntry>& recorded) {
    switch (type) {
        case 0:
            return update_code::kOk;
        case 1:
        case 2:
            return RunPackage(programFolder, programFolder.empty() ? L"" : programFolder + L"\\Update\\Package",
                              type, recorded);
        case 3:
            return MoveUpdateFiles(programFolder.empty() ? L"" : programFolder + L"\\Update\\UpdateFiles",
                                   programFolder, mainProgram, recorded);
        default:
            return update_code::kInstallFailed;
    }
}

int CUUpgradePack::RunPackage(const std::wstring& programFolder, const std::wstring& packageFolder, int type,
                              const std::vector<CUListEntry>& recorded) {
    if (programFolder.empty() || packageFolder.empty()) return update_code::kEmptyPath;
    std::vector<FolderEntry> entries = ListFolder(packageFolder);
    for (const FolderEntry& entry : entries) {
        if (EndsWithNoCase(entry.name, L".pf")) return update_code::kPartFileLeft;
    }
    if (entries.size() != 1 || entries[0].isFolder) return update_code::kNothingToInstall;
    const std::wstring package = packageFolder + L"\\" + entries[0].name;
    if (package.size() > kMaxInstallPathLength) return update_code::kInstallFailed;
    if (!MatchesRecord(RecordedHashes(recorded), entries[0].name, package)) {
        UpdaterTrace(L"package does not match its recorded hash: " + package);
        return update_code::kHashMismatch;
    }
    ReleasePackageProcess();
    HANDLE process = nullptr;
    const wchar_t* switches = type == 1 ? kForcedPackageSwitches : kOptionalPackageSwitches;
    if (!system_.StartPackage(package, switches, &process) || !process) return update_code::kInstallFailed;
    packageProcess_ = process;
    return update_code::kOk;
}

int CUUpgradePack::MoveUpdateFiles(const std::wstring& filesFolder, const std::wstring& programFolder,
                                   const std::wstring& mainProgram, const std::vector<CUListEntry>& recorded) {
    if (filesFolder.empty() || programFolder.empty()) return update_code::kEmptyPath;
    std::vector<std::wstring> files;
    if (!CollectFiles(filesFolder, L"", true, &files)) return update_code::kPartFileLeft;
    if (files.empty()) return update_code::kNothingToInstall;
    std::sort(files.begin(), files.end());  // one order on every system

    // Exactly what was recorded at download, byte for byte.
    const std::map<std::wstring, std::wstring> hashes = RecordedHashes(recorded);
    if (files.size() != hashes.size()) return update_code::kHashMismatch;
    for (const std::wstring& file : files) {
        if (!MatchesRecord(hashes, file, filesFolder + L"\\" + file)) {
            UpdaterTrace(L"update file does not match its recorded hash: " + file);
            return update_code::kHashMismatch;
        }
    }
    const std::wstring backupFolder = programFolder + kBackupFolderName;
    for (const std::wstring& file : files) {
        size_t longest = (filesFolder.size() > backupFolder.size() ? filesFolder.size() : backupFolder.size());
        if (longest + 1 + file.size() > kMaxInstallPathLength ||
            programFolder.size() + 1 + file.size() > kMaxInstallPathLength) {
            return update_code::kInstallFailed;
        }
    }

    // Files of a running program cannot be replaced safely: wait for it.
    if (!mainProgram.empty()) {
        ULONGLONG deadline = GetTickCount64() + exitWaitMs_;
        while (system_.IsProgramRunning(mainProgram)) {
            if (GetTickCount64() >= deadline) {
                UpdaterTrace(L"the main program is still running: " + mainProgram);
                return update_code::kInstallFailed;
            }
            Sleep(100);
        }
    }

    CUDisk disk;
    disk.EmptyFolder(backupFolder, true);
    if (!CreateDirectoryW(backupFolder.c_str(), nullptr)) return update_code::kInstallFailed;

    struct Placed {
        std::wstring relative;
        bool hadOriginal;
    };
    std::vector<Placed> placed;
    std::vector<std::wstring> createdFolders;
    bool failed = false;
    for (const std::wstring& file : files) {
        const std::wstring target = programFolder + L"\\" + file;
        const std::wstring backup = backupFolder + L"\\" + file;
        if (!EnsureParentFolders(programFolder, file, &createdFolders) || !EnsureParentFolders(backupFolder, file, nullptr)) {
            failed = true;
            break;
        }
        const bool hadOriginal = FileExists(target);
        if (hadOriginal && !MoveOneFile(target, backup)) {
            failed = true;
            break;
        }
        if (!MoveOneFile(filesFolder + L"\\" + file, target)) {
            if (hadOriginal) MoveOneFile(backup, target);
            failed = true;
            break;
        }
        placed.push_back({file, hadOriginal});
    }
    if (failed) {
        // Back to how it was: the new files return to the files folder, the
        // old ones to their places.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            const std::wstring target = programFolder + L"\\" + it->relative;
            EnsureParentFolders(filesFolder, it->relative, nullptr);
            MoveOneFile(target, filesFolder + L"\\" + it->relative);
            if (it->hadOriginal) MoveOneFile(backupFolder + L"\\" + it->relative, target);
        }
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it) RemoveDirectoryW(it->c_str());
        disk.EmptyFolder(backupFolder, true);
        UpdaterTrace(L"moving the update files failed; the program folder is unchanged");
        return update_code::kInstallFailed;
    }
    disk.EmptyFolder(backupFolder, true);
    // What is left of the files folder's subfolders is empty now.
    for (const FolderEntry& entry : ListFolder(filesFolder)) {
        if (entry.isFolder) disk.EmptyFolder(filesFolder + L"\\" + entry.name, true);
    }
    return update_code::kOk;
}
