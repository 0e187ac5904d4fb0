// What the store page asks of its download manager and install manager.
// The page owns one of each; the program's are CMaterialInetManager and
// CMaterialSetupManager (MakeProgramDownloads, MakeProgramInstalls), and
// tests put recorders in their place.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class IMaterialDownloads {
public:
    virtual ~IMaterialDownloads() = default;
    // request: the package's name, a comma, its address.
    virtual BOOL AddDownload(const std::string& id, const std::string& request) = 0;
    virtual void CancelDownload(const std::string& id) = 0;
    virtual void AddNotifyWindow(HWND window) = 0;
    virtual void RemoveNotifyWindow(HWND window) = 0;
};

class IMaterialInstalls {
public:
    virtual ~IMaterialInstalls() = default;
    // The store page (WM_MATERIAL_STATUS_CHANGED) and the main window
    // (WM_INSTALL_NOTICE, WM_DRAWING_PROGRAM_EXITED).
    virtual void SetOwnerPage(HWND page) = 0;
    virtual void SetMainWindow(HWND main) = 0;
    // Windows told of the install events (the download list, the state
    // dialog); the page is not one of them.
    virtual void AddNotifyWindow(HWND window) = 0;
    virtual void RemoveNotifyWindow(HWND window) = 0;
    virtual int AddInstallTask(const std::string& id, const std::string& type) = 0;
    // WM_MATERIAL_TASK_EVENT with the event and the id to the registered
    // windows.
    virtual int NotifyStatus(const std::string& id, int event) = 0;
    virtual void QueueUninstall(const std::string& id) = 0;
};

// The program's managers behind these interfaces.
std::unique_ptr<IMaterialDownloads> MakeProgramDownloads();
std::unique_ptr<IMaterialInstalls> MakeProgramInstalls();
