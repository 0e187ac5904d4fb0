// Puts a downloaded update in place: runs the one installer package with the
// switches of its type, or moves the downloaded single files into the
// program folder as one step that either completes or leaves every file as
// it was, even when the process is killed in the middle: the moves are
// journaled (install_journal.h) and the next start undoes an unfinished
// one before anything else.
//
// Nothing is run or moved unless its content hashes to what was recorded
// when it was downloaded (0x4008 otherwise). Paths longer than 258
// characters are refused (0x2001), never cut.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "install_journal.h"
#include "updater_system.h"
#include "version_list.h"

// What a start found of an install that a kill interrupted.
enum class InstallRecovery {
    kNothing,     // no install was interrupted
    kRolledBack,  // the old version is whole again; the new files are back in "Update\UpdateFiles"
    kFinished,    // every new file was in place: the new version stands
    kFailed,      // a file could not be moved back; the journal stays for the next start
};

constexpr DWORD kMainProgramExitWaitMs = 30000;
constexpr size_t kMaxInstallPathLength = 258;

// The installer switches; each begins and ends with a blank.
extern const wchar_t kForcedPackageSwitches[];
extern const wchar_t kOptionalPackageSwitches[];

class CUUpgradePack {
public:
    explicit CUUpgradePack(CUSystem& system = DefaultSystem()) : system_(system) {}
    ~CUUpgradePack();
    CUUpgradePack(const CUUpgradePack&) = delete;
    CUUpgradePack& operator=(const CUUpgradePack&) = delete;

    // How long a small update waits for the main program to end.
    void SetExitWait(DWORD milliseconds) { exitWaitMs_ = milliseconds; }

    // Type 0: 0. Types 1 and 2: RunPackage on "Update\Package". Type 3:
    // MoveUpdateFiles from "Update\UpdateFiles". Any other type: 0x2001.
    // mainProgram is the main program's executable, recorded the payload.
    int InstallUpdate(int type, const std::wstring& programFolder, const std::wstring& mainProgram,
                      const std::vector<CUListEntry>& recorded);

    // 3 for an empty path, 0x2004 when a part file lies there, 0x2000 unless
    // the folder holds exactly one entry, 0x4008 when that entry is not the
    // recorded package, 0x2001 when it cannot be started; else 0 and the
    // package's process is kept (PackageProcess).
    int RunPackage(const std::wstring& programFolder, const std::wstring& packageFolder, int type,
                   const std::vector<CUListEntry>& recorded);

    // 3 for an empty path; 0x2004 for a part file; 0x2000 when nothing but
    // "files.xml" is there; 0x4008 when the files are not exactly the
    // recorded ones; 0x2001 when the main program does not end within the
    // wait, a path is too long, an earlier install's journal is still there,
    // or any file cannot be put in place (then every replaced file is
    // restored and the new ones stay in the files folder); else 0, with the
    // journal marked finished until ForgetFinishedInstall.
    int MoveUpdateFiles(const std::wstring& filesFolder, const std::wstring& programFolder,
                        const std::wstring& mainProgram, const std::vector<CUListEntry>& recorded);

    // Before any install: undoes the moves of an install a kill cut short,
    // from its journal.
    InstallRecovery RecoverInterruptedInstall(const std::wstring& programFolder);
    // Drops the journal of a finished install once the update is recorded
    // as done.
    void ForgetFinishedInstall(const std::wstring& programFolder);

    // The started package's process, or null; the pack closes it.
    HANDLE PackageProcess() const { return packageProcess_; }
    void ReleasePackageProcess();

private:
    // Copies the file to a temporary beside to and renames it there.
    bool CopyBeside(const std::wstring& from, const std::wstring& to);
    // Back to the old version; false (journal kept) when a file could not
    // be moved.
    bool RollBack(const std::wstring& programFolder, const CUInstallJournal& journal);

    CUSystem& system_;
    DWORD exitWaitMs_ = kMainProgramExitWaitMs;
    HANDLE packageProcess_ = nullptr;
};
