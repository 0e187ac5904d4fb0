/*
 * Drives one updater run as a state machine; Begin or an event handler starts each step, and
 * state_ records the current one. Begin first settles a pending install. Fetch then prepares the
 * folders and downloads the version lists, and Decide compares them. It then downloads the
 * payload, asks the user or ends. A finished payload download is recorded as pending before the
 * updater ends. Handlers ignore events that do not match state_, and Finish always returns to
 * Fetch, so every install is followed by a new check.
 */
#include "update_workflow.h"

#include "update_codes.h"
#include "wide_text.h"

void CUpdateWorkflow::Begin() {
    state_ = UpdaterState::Installing;
    UpdaterTrace(L"begin update complete");
    int type = 0;
    lastResult_ = engine_.InstallCheck(&type);
    installType_ = type;
    UpdaterTrace(L"call update result:", lastResult_);
    if (lastResult_ != update_code::kOk) {
        UpdaterTrace(L"call update fail");
        // With no known type there is nothing to finish, so the run goes straight to checking; a
        // known type is finished as failed.
        if (type == 0) Fetch();
        else Finish(false, type);
        return;
    }
    switch (type) {
        case 0:
            UpdaterTrace(L"updateType:noUpdate");
            Fetch();
            return;
        case 1:
        case 2:
            UpdaterTrace(type == 1 ? L"updateType:force" : L"updateType:big");
            // The package runs in its own process. Its result arrives later through
            // OnPackageInstalled, or OnTick gives up once installerDeadline_ passes.
            state_ = UpdaterState::WaitingForInstaller;
            installerDeadline_ = GetTickCount64() + kInstallerWaitMs;
            return;
        case 3:
            UpdaterTrace(L"updateType:small");
            // A small update is installed inside InstallCheck, so a kOk result means it can be
            // finished at once.
            Finish(true, 3);
            return;
        default:
            Finish(true, type);
            return;
    }
}

void CUpdateWorkflow::Fetch() {
    state_ = UpdaterState::Fetching;
    UpdaterTrace(L"update Init");
    lastResult_ = engine_.PrepareUpdate();
    int started;
    if (lastResult_ == update_code::kOk) {
        started = engine_.DownloadFileList(false);
        // state_ can be set after the call because completion arrives as a posted message, which
        // is handled only after this method returns.
        state_ = UpdaterState::FetchingNewList;
    } else if (lastResult_ == update_code::kNoBaselineList) {
        started = engine_.DownloadFileList(true);
        state_ = UpdaterState::FetchingBaseList;
    } else {
        End();
        return;
    }
    if (started != update_code::kListDownloadStarted) {
        UpdaterTrace(L"deal fail, will exit app!");
        End();
    }
}

void CUpdateWorkflow::OnDownloadDone(int code, int batch) {
    // Only the batch the workflow waits for counts.
    const bool expected = (batch == kBatchBaselineList && state_ == UpdaterState::FetchingBaseList) ||
                          (batch == kBatchNewList && state_ == UpdaterState::FetchingNewList) ||
                          (batch == kBatchPayload && state_ == UpdaterState::DownloadingPayload);
    // Comparing with engine_.Batch() drops a completion still queued from an earlier batch after a
    // newer download was started.
    if (!expected || batch != engine_.Batch()) return;
    UpdaterTrace(L"down state:", code);
    if (code != update_code::kOk) engine_.SendCode(code);
    switch (batch) {
        case kBatchBaselineList:
            UpdaterTrace(L"down file: local files.xml");
            if (code != update_code::kOk) break;
            // Its result is not checked, so the new list is fetched either way.
            engine_.ResetBaselineHashes();
            state_ = UpdaterState::FetchingNewList;
            if (engine_.DownloadFileList(false) == update_code::kListDownloadStarted) return;
            break;
        case kBatchNewList:
            UpdaterTrace(L"down file: temp files.xml");
            if (code != update_code::kOk) break;
            Decide();
            return;
        case kBatchPayload:
            UpdaterTrace(L"down file: local files.xml");
            if (code != update_code::kOk || !engine_.WriteConfigXml(engine_.Type())) break;
            // Pending now: the main program's next start lets it be installed.
            End();
            return;
    }
    UpdaterTrace(L"deal fail, will exit app!");
    End();
}

void CUpdateWorkflow::Decide() {
    UpdateType type = engine_.CompareVersion();
    if (type == kCompareFailed) {
        engine_.SendCode(update_code::kCompareFailed);
        UpdaterTrace(L"deal fail, will exit app!");
        End();
        return;
    }
    UpdaterTrace(L"底层模块版本检测结果:", type);
    // action 0 downloads at once, 1 asks the user and 2 ends; any type other than the three
    // handled ends. For an optional package, AlwaysShow or the ask preference asks, the update
    // preference downloads, and any other preference ends.
    int action = 2;
    if (type == kForcedPackage || type == kSmallUpdate) {
        action = 0;
    } else if (type == kOptionalPackage) {
        const CUCommandLine& arguments = engine_.Arguments();
        if (arguments.AlwaysShow()) action = 1;
        else if (arguments.Preference() == kPreferenceAsk) action = 1;
        else if (arguments.Preference() == kPreferenceUpdate) action = 0;
    }
    UpdaterTrace(L"检测总结果:", action);
    if (action == 0) {
        state_ = UpdaterState::DownloadingPayload;
        if (engine_.DownloadUpdate() != update_code::kOk) {
            UpdaterTrace(L"deal fail, will exit app!");
            End();
        }
    } else if (action == 1) {
        state_ = UpdaterState::AskingUser;
        view_.ShowForConsent();
    } else {
        End();
    }
}

void CUpdateWorkflow::OnUpdateClicked() {
    // updateClicked_ ignores a repeated click even before state_ has moved on.
    if (state_ != UpdaterState::AskingUser || updateClicked_) return;
    updateClicked_ = true;
    UpdaterTrace(L"btnUpdate_start");
    state_ = UpdaterState::DownloadingPayload;
    lastResult_ = engine_.DownloadUpdate();
    UpdaterTrace(L"call down interface result:", lastResult_);
    if (lastResult_ != update_code::kOk) {
        UpdaterTrace(L"deal fail, will exit app!");
        End();
        return;
    }
    view_.HideAfterConsent();
}

void CUpdateWorkflow::OnLater() { End(); }

void CUpdateWorkflow::OnPackageInstalled(WPARAM result) {
    // An installer reports only while one of ours is awaited.
    if (state_ != UpdaterState::WaitingForInstaller) return;
    UpdaterTrace(L"package install complete");
    // The package reports just before it ends; its files are free only then.
    if (HANDLE process = engine_.Installer().PackageProcess()) WaitForSingleObject(process, kInstallerExitWaitMs);
    engine_.Installer().ReleasePackageProcess();
    Finish(result == 1, installType_);
}

void CUpdateWorkflow::OnTick() {
    if (state_ != UpdaterState::WaitingForInstaller) return;
    HANDLE process = engine_.Installer().PackageProcess();
    // Without a process handle nothing counts as ended, so only the deadline ends the wait.
    const bool ended = process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    const bool tooLong = GetTickCount64() >= installerDeadline_;
    if (!ended && !tooLong) return;
    UpdaterTrace(ended ? L"the installer ended without reporting" : L"the installer did not report in time");
    engine_.Installer().ReleasePackageProcess();
    lastResult_ = update_code::kInstallFailed;
    engine_.SendCode(lastResult_);
    Finish(false, installType_);
}

void CUpdateWorkflow::Finish(bool succeeded, int type) {
    state_ = UpdaterState::Finishing;
    bool restart = false;
    if (succeeded) {
        UpdaterTrace(L"update ok, deal verXml and local fileXml");
        // A failure to record the new version or to move the list is only traced; the install
        // still counts as done.
        if (!engine_.UpdateVersionXml() || engine_.MoveNewList() != update_code::kOk) {
            UpdaterTrace(L"更新version 或者 最新差异文件信息列表失败");
        }
        // A successful package install does not restart the main program here; only a small update
        // does.
        restart = type == kSmallUpdate;
    } else {
        UpdaterTrace(L"deal update fail");
        // The main program quit for this install; a small update rolled back
        // leaves it closed unless we start it again.
        restart = lastResult_ == update_code::kNothingToInstall || type == kSmallUpdate;
    }
    // Nothing pending any more, before the main program starts and reads it.
    engine_.WriteConfigXml(0);
    // The journal goes only after config.xml has been cleared, the order that
    // ForgetFinishedInstall requires.
    engine_.ForgetFinishedInstall();
    if (restart) RestartMainProgram();
    Fetch();
}

void CUpdateWorkflow::RestartMainProgram() {
    const std::wstring program = engine_.Arguments().MainProgramPath();
    if (!program.empty()) engine_.System().OpenProgram(program);
}

void CUpdateWorkflow::End() {
    // Repeated calls return here, so EndUpdater runs only once.
    if (state_ == UpdaterState::Ending) return;
    state_ = UpdaterState::Ending;
    view_.EndUpdater();
}
