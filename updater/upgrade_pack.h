// Puts a downloaded update in place: runs the one installer package with the
// switches of its type, or moves the downloaded single files into the
// program folder as one step that either completes or leaves every file as
// it was.
//
// Nothing is run or moved unless its content hashes to what was recorded
// when it was downloaded (0x4008 otherwise). Paths longer than 258
// characters are refused (0x2001), never cut.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "updater_system.h"
#include "version_list.h"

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
    // wait, a path is too long, or any file cannot be put in place (then
    // every replaced file is restored and the new ones stay in the files
    // folder); else 0.
    int MoveUpdateFiles(const std::wstring& filesFolder, const std::wstring& programFolder,
                        const std::wstring& mainProgram, const std::vector<CUListEntry>& recorded);

    // The started package's process, or null; the pack closes it.
    HANDLE PackageProcess() const { return packageProcess_; }
    void ReleasePackageProcess();

private:
    CUSystem& system_;
    DWORD exitWaitMs_ = kMainProgramExitWaitMs;
    HANDLE packageProcess_ = nullptr;
};
