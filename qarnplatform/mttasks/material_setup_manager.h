// Installs downloaded materials into the folders of their drawing program,
// one worker thread per material, several side by side. Each install is
// reported three ways: its status changes to the owner page
// (WM_MATERIAL_STATUS_CHANGED, by SendMessage), event 10 or 13 to the
// registered windows (WM_MATERIAL_TASK_EVENT) and a tray notice to the main
// window (WM_INSTALL_NOTICE, posted). Uninstalls are handed to the main
// window, which removes the files once the drawing program is not running.
// A material is unpacked out of the drawing program's sight and moved into
// its place whole, so a kill never leaves part of one (staged_install.h).
//
// The queue, its lock and the receivers live in a core that every thread
// holds a share of, so a job that outlives the manager's bounded stop still
// finds them (and by then sends to nobody).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "material_managers.h"
#include "material_task_events.h"
#include "window/worker_thread.h"

class CMaterialSetupManager : public IMaterialInstalls {
public:
    CMaterialSetupManager();
    ~CMaterialSetupManager() override;
    CMaterialSetupManager(const CMaterialSetupManager&) = delete;
    CMaterialSetupManager& operator=(const CMaterialSetupManager&) = delete;

    void SetOwnerPage(HWND page) override;
    void SetMainWindow(HWND mainWindow) override;
    // Listed once each; a closed window is skipped.
    void AddNotifyWindow(HWND window) override;
    void RemoveNotifyWindow(HWND window) override;

    // Queues the install of a recorded download (type: its Type column) and
    // returns the number of jobs queued or running. An id that is queued or
    // installing already is not queued again. When no thread can be made
    // for the job, it is reported as a failed install at once.
    int AddInstallTask(const std::string& id, const std::string& type) override;
    // The install step, on the calling thread; a WM_INSTALL_NOTICE code
    // (0 installed, 1 no row in status 4, 4 drawing program missing,
    // 5 failed, 12 drawing program never started).
    int InstallMaterial(const std::string& id, const std::string& type);
    // Sends the event with the id to the registered windows; returns 1.
    int NotifyStatus(const std::string& id, int event) override;
    // Asks the main window to finish an uninstall: WM_DRAWING_PROGRAM_EXITED
    // with the drawing program of the material's row, nothing without a row.
    void QueueUninstall(const std::string& id) override;

    // Ends jobs that have not started yet unrun and waits, bounded and
    // handling the messages sent to this thread, for the running ones and
    // the queue thread. Called by the destructor.
    void Stop();

    int GetQueueLength() const;

    static constexpr DWORD kStopWaitMs = 15000;

protected:
    // A class that overrides these calls Stop in its own destructor, so
    // that no thread calls them while it is being destroyed.
    // Creates the job's thread suspended; null when it cannot be made.
    virtual HANDLE CreateJobThread(LPTHREAD_START_ROUTINE proc, void* argument);
    // Whether the queue thread may release waiting jobs in this pass.
    virtual bool MayReleaseJobs() { return true; }

public:
    struct Core;

private:
    void QueueThreadProc();

    std::shared_ptr<Core> core_;
    CWorkerThread queueThread_;
    bool stopped_ = false;
};
