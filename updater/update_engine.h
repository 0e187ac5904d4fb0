// The updater's engine: the pipe to the main program, the update folders,
// the downloads, the installer and the three XML files (version.xml, the
// pending-install file config.xml and the version lists), with the steps the
// workflow calls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "down_file_manager.h"
#include "pipe_client.h"
#include "private_messages.h"  // WM_UPDATE_DOWNLOAD_DONE
#include "update_disk.h"
#include "upgrade_pack.h"
#include "version_rule.h"

// Which batch a WM_UPDATE_DOWNLOAD_DONE is about (its lParam).
enum DownloadBatch : int {
    kBatchBaselineList = 0,
    kBatchNewList = 1,
    kBatchPayload = 2,
};

// Where the updater keeps its files.
struct CUPaths {
    std::wstring programFolder;  // the updater's (and the main program's) folder
    std::wstring dataRoot;       // the per-user data root, ...\Velmora\DVK

    std::wstring VersionFile() const { return programFolder + L"\\Update\\version.xml"; }
    std::wstring PendingFile() const { return programFolder + L"\\Update\\config.xml"; }
    std::wstring BaselineList() const { return programFolder + L"\\Update\\Updatefiles\\files.xml"; }
    std::wstring NewList() const { return dataRoot + L"\\files.xml"; }
    std::wstring PackageFolder() const { return programFolder + L"\\Update\\Package"; }
    std::wstring FilesFolder() const { return programFolder + L"\\Update\\UpdateFiles"; }
};

// The running updater's folder and the user's data root (the temporary
// folder without its last part, then "Velmora\DVK").
CUPaths PathsOfRunningUpdater();

class CUApp {
public:
    // Connects the pipe (argument 5; the server must be argument 1's
    // program).
    CUApp(HWND window, const CUCommandLine& arguments, const CUPaths& paths, CUSystem& system = DefaultSystem());
    ~CUApp();
    CUApp(const CUApp&) = delete;
    CUApp& operator=(const CUApp&) = delete;

    // Folders (0x1000, sent), version.xml from the command line at the first
    // call of a run (0x1003), then 0 with a baseline list or 0x1005 without
    // one.
    int PrepareUpdate();
    // 0x1004 when the list download started, else its code.
    int DownloadFileList(bool toBaseline);
    // The update type of the new list against the installed version; fills
    // the download list. 255 when a list cannot be read or the new list
    // names an entry that may not be fetched.
    UpdateType CompareVersion();
    // 0 when the payload download started, else its code.
    int DownloadUpdate();

    bool WriteVersionXml();
    // starttype, install and, for a pending update, each payload file's name
    // and hash, so the install step can check them again.
    bool WriteConfigXml(int type);
    // The pending type (0 when the file, root or element is missing) and the
    // recorded payload.
    int ReadInstallType(std::vector<CUListEntry>* recorded) const;
    bool UpdateVersionXml();
    int MoveNewList();
    bool ResetBaselineHashes();

    // First undoes an install a kill cut short. Then 0x2003 without
    // config.xml; else installs the pending type (a small update whose
    // journal says it finished counts as installed), sends a failure over
    // the pipe and returns the install result.
    int InstallCheck(int* type);
    // After the finished install is recorded (config.xml says nothing is
    // pending): its journal goes.
    void ForgetFinishedInstall();

    void SendCode(int code);

    int Batch() const { return batch_; }
    UpdateType Type() const { return updateType_; }
    const CUDownloadList& DownloadList() const { return downloadList_; }
    CUUpgradePack& Installer() { return installer_; }
    CDownFileManager& Downloads() { return downloads_; }
    CUSystem& System() { return system_; }
    const CUCommandLine& Arguments() const { return arguments_; }
    bool PipeConnected() const { return pipe_.IsConnected(); }

private:
    static void OnBatchDone(int code, void* self);

    HWND window_;
    CUCommandLine arguments_;
    CUPaths paths_;
    CUSystem& system_;
    CUPipeClient pipe_;
    CUDisk disk_;
    CDownFileManager downloads_;
    CUUpgradePack installer_;
    UpdateType updateType_ = kCompareFailed;
    CUDownloadList downloadList_;
    int batch_ = kBatchBaselineList;
    bool versionWritten_ = false;
};
