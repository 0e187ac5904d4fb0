// The updater's work as a state machine on the dialog's thread: install
// what a previous run left pending, fetch the version lists, decide, fetch
// the payload and record it as pending, or ask the user first.
#pragma once

#include <windows.h>

#include "private_messages.h"  // WM_PACKAGE_INSTALLED, from the installer package
#include "update_engine.h"

// The longest the updater waits for an installer package to report.
constexpr DWORD kInstallerWaitMs = 30 * 60 * 1000;
// How long a package that reported may take to end.
constexpr DWORD kInstallerExitWaitMs = 10000;

enum class UpdaterState {
    Starting,
    Installing,
    WaitingForInstaller,
    Fetching,
    FetchingBaseList,
    FetchingNewList,
    AskingUser,
    DownloadingPayload,
    Finishing,
    Ending,
};

// What the workflow asks of its window.
class IUpdaterView {
public:
    virtual ~IUpdaterView() = default;
    // Shows the dialog so the user can choose (an optional update).
    virtual void ShowForConsent() = 0;
    // After "升级": the dialog goes away while the payload downloads.
    virtual void HideAfterConsent() = 0;
    // Ends the updater.
    virtual void EndUpdater() = 0;
};

class CUpdateWorkflow {
public:
    CUpdateWorkflow(CUApp& engine, IUpdaterView& view) : engine_(engine), view_(view) {}

    // Installs what is pending, then goes on by itself.
    void Begin();
    void OnDownloadDone(int code, int batch);
    void OnPackageInstalled(WPARAM result);
    // Called now and then (a timer): notices an installer that ended, or
    // took too long, without reporting.
    void OnTick();
    void OnUpdateClicked();
    void OnLater();

    UpdaterState State() const { return state_; }

private:
    void Fetch();
    void Decide();
    void Finish(bool succeeded, int type);
    void RestartMainProgram();
    void End();

    CUApp& engine_;
    IUpdaterView& view_;
    UpdaterState state_ = UpdaterState::Starting;
    int lastResult_ = 0;
    int installType_ = 0;
    bool updateClicked_ = false;
    ULONGLONG installerDeadline_ = 0;
};
