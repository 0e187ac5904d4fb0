/*
 * Installs a downloaded update by type: 0 needs nothing, 1 and 2 start the single installer
 * package in Update\Package, 3 moves the files of Update\UpdateFiles into the program folder.
 * Every file must first match the hash recorded at download. The file move keeps a journal and a
 * backup folder beside the program, written before the first change, so that
 * RecoverInterruptedInstall at the next start can finish or undo a run that was killed, and
 * RollBack undoes a failed one. All renames and the package start go through system_, and the
 * started package's process handle stays in packageProcess_.
 */
#include "upgrade_pack.h"

#include <algorithm>
#include <map>

#include "content_hash.h"
#include "install_journal.h"
#include "path_exists.h"
#include "update_codes.h"
#include "update_disk.h"
#include "wide_text.h"

// Type 1 packages get /S and the autoexe switch as well as the delete switch; type 2 gets only the
// delete switch.
const wchar_t kForcedPackageSwitches[] = L" /S /files_updata_delete=\"0\" /autoexe=\"1\" ";
const wchar_t kOptionalPackageSwitches[] = L" /files_updata_delete=\"0\" ";

namespace {

// Appended to the program folder; also the folder RollBack restores from.
const wchar_t kBackupFolderName[] = L"\\Update\\Backup";

struct FolderEntry {
    std::wstring name;
    bool isFolder;
};

// A missing or unreadable folder gives an empty list; the . and .. entries are skipped.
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
    // A missing folder counts as clean with no files.
    if (search == INVALID_HANDLE_VALUE) return true;
    bool clean = true;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Only at the top level is files.xml left out of the update files.
        if (top && !isFolder && EqualsNoCase(name, L"files.xml")) continue;
        // A .pf name anywhere, file or folder, stops the whole walk at once.
        if (EndsWithNoCase(name, L".pf")) {
            clean = false;
            break;
        }
        if (isFolder) {
            // Linked folders are skipped, so nothing outside the files folder is collected.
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

// Slashes become backslashes and letters lower case: "Lib/A.DLL" and "lib\a.dll" are the same
// name.
std::wstring Normalised(std::wstring name) {
    for (wchar_t& c : name) {
        if (c == L'/') c = L'\\';
    }
    return ToLower(name);
}

// The recorded hash of each name, by the name's lower-case form.
std::map<std::wstring, std::wstring> RecordedHashes(const std::vector<CUListEntry>& recorded) {
    std::map<std::wstring, std::wstring> hashes;
    // Names equal after normalising keep only the last hash, so the map can be smaller than the
    // list.
    for (const CUListEntry& entry : recorded) hashes[Normalised(entry.name)] = entry.hash;
    return hashes;
}

bool MatchesRecord(const std::map<std::wstring, std::wstring>& hashes, const std::wstring& name,
                   const std::wstring& path) {
    auto found = hashes.find(Normalised(name));
    // A name with no record, or whose record is not a well-formed hash, never matches.
    if (found == hashes.end() || !IsContentHash(found->second)) return false;
    return HashFile(path) == found->second;
}

// Creates each folder of the path, outermost first, but not the last part: for "a\b\c.dll" it
// makes root\a, then root\a\b.
bool EnsureParentFolders(const std::wstring& root, const std::wstring& relative) {
    size_t slash = relative.find(L'\\');
    while (slash != std::wstring::npos) {
        std::wstring folder = root + L"\\" + relative.substr(0, slash);
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return false;  // a file or a link where a folder must be
        }
        slash = relative.find(L'\\', slash + 1);
    }
    return true;
}

// The folders of the files' paths that are not there yet, outermost first,
// relative to root.
std::vector<std::wstring> MissingFolders(const std::wstring& root, const std::vector<std::wstring>& files) {
    // Prefixes of each path are visited shortest first, so outer folders come before inner ones,
    // each once: "x\y\1" and "x\2" with nothing present give "x", then "x\y". RollBack removes
    // them in reverse.
    std::vector<std::wstring> missing;
    for (const std::wstring& file : files) {
        for (size_t slash = file.find(L'\\'); slash != std::wstring::npos; slash = file.find(L'\\', slash + 1)) {
            const std::wstring folder = file.substr(0, slash);
            if (PathExists(root + L"\\" + folder)) continue;
            if (std::find(missing.begin(), missing.end(), folder) == missing.end()) missing.push_back(folder);
        }
    }
    return missing;
}

}  // namespace

CUUpgradePack::~CUUpgradePack() { ReleasePackageProcess(); }

// The handle of the last started package is kept until another starts or the pack is destroyed.
void CUUpgradePack::ReleasePackageProcess() {
    if (packageProcess_) CloseHandle(packageProcess_);
    packageProcess_ = nullptr;
}

// An empty program folder gives empty sub-paths, which the callees refuse with kEmptyPath; an
// unknown type fails.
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

// The package folder must hold exactly one file and no part file; a part file is reported first,
// before the count is checked. The package is started, not waited for.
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
    // The previous package's handle is released before the new one is started.
    ReleasePackageProcess();
    HANDLE process = nullptr;
    const wchar_t* switches = type == 1 ? kForcedPackageSwitches : kOptionalPackageSwitches;
    if (!system_.StartPackage(package, switches, &process) || !process) return update_code::kInstallFailed;
    packageProcess_ = process;
    return update_code::kOk;
}

// Steps in order: collect and sort the files, check them against the record, check path lengths,
// wait for the main program to end, write the journal, then back up and move file by file.
int CUUpgradePack::MoveUpdateFiles(const std::wstring& filesFolder, const std::wstring& programFolder,
                                   const std::wstring& mainProgram, const std::vector<CUListEntry>& recorded) {
    if (filesFolder.empty() || programFolder.empty()) return update_code::kEmptyPath;
    std::vector<std::wstring> files;
    if (!CollectFiles(filesFolder, L"", true, &files)) return update_code::kPartFileLeft;
    if (files.empty()) return update_code::kNothingToInstall;
    std::sort(files.begin(), files.end());  // one order on every system

    // Exactly what was recorded at download, byte for byte.
    const std::map<std::wstring, std::wstring> hashes = RecordedHashes(recorded);
    // Together with every file matching a record, equal counts mean no recorded file is missing
    // from the folder.
    if (files.size() != hashes.size()) return update_code::kHashMismatch;
    for (const std::wstring& file : files) {
        if (!MatchesRecord(hashes, file, filesFolder + L"\\" + file)) {
            UpdaterTrace(L"update file does not match its recorded hash: " + file);
            return update_code::kHashMismatch;
        }
    }
    const std::wstring backupFolder = programFolder + kBackupFolderName;
    for (const std::wstring& file : files) {
        // Each file must fit below the longer of the files and backup folders and below the
        // program folder: with a longest folder of 40, a name of 30 needs 71 within the limit.
        size_t longest = (filesFolder.size() > backupFolder.size() ? filesFolder.size() : backupFolder.size());
        if (longest + 1 + file.size() > kMaxInstallPathLength ||
            programFolder.size() + 1 + file.size() > kMaxInstallPathLength) {
            return update_code::kInstallFailed;
        }
    }

    // Files of a running program cannot be replaced safely: wait for it.
    if (!mainProgram.empty()) {
        // Polls every 100 ms for up to exitWaitMs_; a program still running after that fails the
        // install before anything changes.
        ULONGLONG deadline = GetTickCount64() + exitWaitMs_;
        while (system_.IsProgramRunning(mainProgram)) {
            if (GetTickCount64() >= deadline) {
                UpdaterTrace(L"the main program is still running: " + mainProgram);
                return update_code::kInstallFailed;
            }
            Sleep(100);
        }
    }

    // The journal before the first move: from here on a start after a kill
    // restores the old version (RecoverInterruptedInstall). Backup and
    // journal belong to one install at a time.
    const std::wstring journalPath = InstallJournalPath(programFolder);
    // A journal left over means an earlier install is neither finished nor forgotten; a new one is
    // refused.
    if (FileExists(journalPath)) return update_code::kInstallFailed;
    CUDisk disk;
    disk.EmptyFolder(backupFolder, true);
    // CreateDirectoryW fails when the folder still exists, so the install goes on only with a
    // freshly made backup folder.
    if (!CreateDirectoryW(backupFolder.c_str(), nullptr)) return update_code::kInstallFailed;
    CUInstallJournal journal;
    for (const std::wstring& file : files) {
        // at cannot throw here: every file matched a recorded name above.
        journal.files.push_back({file, FileExists(programFolder + L"\\" + file), hashes.at(Normalised(file))});
    }
    journal.createdFolders = MissingFolders(programFolder, files);
    // If the journal cannot be written the program folder is still untouched; only the backup
    // folder is cleared.
    if (!WriteInstallJournal(journalPath, journal, system_)) {
        disk.EmptyFolder(backupFolder, true);
        return update_code::kInstallFailed;
    }
    // The old file is copied aside and the new one renamed over it, so every
    // file of the program is there at every moment, old or new: the main
    // program can always start, and with it the updater that finishes this.
    bool failed = false;
    // For each file: parent folders in both trees, the old file copied into Backup, then the new
    // one renamed over it; the first failure stops the loop.
    for (const CUJournalFile& file : journal.files) {
        const std::wstring target = programFolder + L"\\" + file.name;
        const std::wstring saved = backupFolder + L"\\" + file.name;
        if (!EnsureParentFolders(programFolder, file.name) || !EnsureParentFolders(backupFolder, file.name) ||
            (file.hadOriginal && !CopyBeside(target, saved)) ||
            !system_.RenameFile(filesFolder + L"\\" + file.name, target)) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        // The new version is whole: from here on it stays.
        journal.finished = true;
        // A failed write of the finished journal is treated as a failed install and rolled back,
        // though every file was moved.
        failed = !WriteInstallJournal(journalPath, journal, system_);
    }
    if (failed) {
        RollBack(programFolder, journal);
        UpdaterTrace(L"moving the update files failed; the program folder is unchanged");
        return update_code::kInstallFailed;
    }
    // The finished journal stays on disk; RecoverInterruptedInstall reports it as finished and
    // ForgetFinishedInstall removes it.
    disk.EmptyFolder(backupFolder, true);
    // What is left of the files folder's subfolders is empty now.
    for (const FolderEntry& entry : ListFolder(filesFolder)) {
        if (entry.isFolder) disk.EmptyFolder(filesFolder + L"\\" + entry.name, true);
    }
    return update_code::kOk;
}

// The copy is made under a .part name and then renamed, so the target appears only complete; a
// failed copy's part is deleted.
bool CUUpgradePack::CopyBeside(const std::wstring& from, const std::wstring& to) {
    const std::wstring partial = to + L".part";
    if (CopyFileW(from.c_str(), partial.c_str(), FALSE) && system_.RenameFile(partial, to)) return true;
    DeleteFileW(partial.c_str());
    return false;
}

bool CUUpgradePack::RollBack(const std::wstring& programFolder, const CUInstallJournal& journal) {
    const std::wstring backupFolder = programFolder + kBackupFolderName;
    const std::wstring filesFolder = programFolder + L"\\Update\\UpdateFiles";
    // Each file is old (not reached yet), old with a copy in Backup, or new;
    // its content tells which. Every step also holds when an earlier
    // roll-back was cut short.
    bool whole = true;
    // Files are undone in reverse order. isNew comes from the content hash, so a restored or
    // never-reached file counts as old.
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const std::wstring target = programFolder + L"\\" + it->name;
        const std::wstring saved = backupFolder + L"\\" + it->name;
        const std::wstring pending = filesFolder + L"\\" + it->name;
        // A part left by a cut CopyBeside into the files folder is dropped first.
        DeleteFileW((pending + L".part").c_str());
        const bool isNew = FileExists(target) && HashFile(target) == it->newHash;
        // The new file goes back to the files folder for the install that
        // follows; the old one never leaves its place meanwhile.
        if (isNew && !FileExists(pending) && !(EnsureParentFolders(filesFolder, it->name) &&
                                               (it->hadOriginal ? CopyBeside(target, pending)
                                                                : system_.RenameFile(target, pending)))) {
            whole = false;
            continue;
        }
        // The saved old file replaces the target only while the target is still new; a target
        // already old keeps its place.
        if (FileExists(saved)) {
            if (isNew && !system_.RenameFile(saved, target)) whole = false;
        } else if (!it->hadOriginal && FileExists(target)) {
            DeleteFileW(target.c_str());  // a new file the old version did not have
        }
    }
    // On any failure the journal stays, so the next start tries again.
    if (!whole) {
        UpdaterTrace(L"the interrupted install could not be undone; it is tried again at the next start");
        return false;
    }
    // Created folders go innermost first; RemoveDirectoryW removes only empty ones, so folders
    // still holding files stay.
    for (auto it = journal.createdFolders.rbegin(); it != journal.createdFolders.rend(); ++it) {
        RemoveDirectoryW((programFolder + L"\\" + *it).c_str());
    }
    // The journal is deleted only after every file is back in its old state.
    DeleteFileW(InstallJournalPath(programFolder).c_str());
    CUDisk().EmptyFolder(backupFolder, true);
    return true;
}

InstallRecovery CUUpgradePack::RecoverInterruptedInstall(const std::wstring& programFolder) {
    const std::wstring path = InstallJournalPath(programFolder);
    // A leftover .new file is deleted first; only the current journal counts.
    DeleteFileW((path + L".new").c_str());  // a journal write that never became current
    if (!FileExists(path)) return InstallRecovery::kNothing;
    CUInstallJournal journal;
    // An unreadable journal is deleted and reported as nothing to recover, without touching the
    // program folder.
    if (!ReadInstallJournal(path, &journal)) {
        UpdaterTrace(L"an unreadable install journal was dropped: " + path);
        DeleteFileW(path.c_str());
        return InstallRecovery::kNothing;
    }
    // A finished install only needs its backup cleared; the journal is kept.
    if (journal.finished) {
        CUDisk().EmptyFolder(programFolder + kBackupFolderName, true);
        return InstallRecovery::kFinished;
    }
    UpdaterTrace(L"an interrupted install is undone");
    return RollBack(programFolder, journal) ? InstallRecovery::kRolledBack : InstallRecovery::kFailed;
}

// Only a finished journal is deleted; an unfinished one stays for recovery.
void CUUpgradePack::ForgetFinishedInstall(const std::wstring& programFolder) {
    const std::wstring path = InstallJournalPath(programFolder);
    CUInstallJournal journal;
    if (ReadInstallJournal(path, &journal) && journal.finished) DeleteFileW(path.c_str());
}
