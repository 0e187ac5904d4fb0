// The main window's drawing programs: their icons, their start, and the
// once-a-second check of whether each is installed and whether it runs.
#include "dvk_main_wnd.h"
#include "interface.h"
#include "main_wnd_ids.h"
#include "material_managers.h"
#include "material_web_dlg.h"
#include "private_messages.h"
#include "window/shell_open.h"
#include "umessageboxex.h"

// Any code other than the Sablo program's code resolves to penrik_, so an unrecognised code reads
// and writes the Penrik record. Callers that must reject such codes look them up with
// FindDrawingProgram first.
CDVKMainWnd::ProgramState& CDVKMainWnd::StateOf(int code) { return code == SabloProgram().code ? sablo_ : penrik_; }

const CDVKMainWnd::ProgramState& CDVKMainWnd::StateOf(int code) const {
    return code == SabloProgram().code ? sablo_ : penrik_;
}

BOOL CDVKMainWnd::IsProgramInstalled(int code) const { return StateOf(code).installed; }

std::string CDVKMainWnd::GetProgramPath(int code) const { return StateOf(code).path; }

CProcessSnapshot CDVKMainWnd::TakeProcessSnapshot() { return CProcessSnapshot::Take(); }

// InstalledExecutable supplies the install flag and the path, and both are stored on every call.
// The icon box is repainted with the installed or missing bitmap only on the first check, or when
// either value differs from the stored one. For example, if the path goes from "" to a folder
// while the flag stays TRUE, that counts as a change and repaints.
void CDVKMainWnd::CheckInstall(const tagDrawingProgram& program) {
    ProgramState& state = StateOf(program.code);
    BOOL installed = FALSE;
    const std::string path = InstalledExecutable(program, &installed);
    const bool changed = installed != state.installed || path != state.path;
    state.installed = installed;
    state.path = path;
    // Painted the first time and on every change only.
    if (!changed && !state.firstCheckPending) return;
    state.firstCheckPending = false;
    const tagBox& box = program.iconBox;
    DrawSkinBitmap(installed ? program.installedBitmap : program.missingBitmap, box.x, box.y, box.width, box.height);
    InvalidateBox(box, FALSE);
}

// The address is read from the configuration under the program's downloadKey, which also serves as
// the default value. Anything IsWebAddress rejects is not opened, and the method returns FALSE.
BOOL CDVKMainWnd::OpenDownloadPage(const tagDrawingProgram& program) {
    const std::string address = CInterface::GetConfigValue(program.downloadKey, program.downloadKey);
    if (!IsWebAddress(address)) return FALSE;
    return ShellOpenTarget(address, SW_SHOWMAXIMIZED) ? TRUE : FALSE;
}

// The checks run in this order. If a copy is already running, the user only gets an OK message.
// Otherwise a stored path that still exists is opened directly. Otherwise the user is asked and,
// on OK, the download page opens and client information is sent.
void CDVKMainWnd::LaunchSoftware(int code) {
    const tagDrawingProgram* program = FindDrawingProgram(code);
    if (!program) return;
    const ProgramState& state = StateOf(code);
    if (TakeProcessSnapshot().Contains(program->exeName)) {
        AskUser(LoadResourceString(IDS_PROGRAM_RUNNING), kMessageBoxOk);
        return;
    }
    // The path was stored at the last install check, and its file may have gone since.
    // GetFileAttributesA catches that case, which then falls through to the question.
    if (!state.path.empty() && ::GetFileAttributesA(state.path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShellOpenTarget(state.path, SW_SHOWNORMAL);
        return;
    }
    // The installed flag picks the question: damaged when the flag is still set but no file was
    // found, missing when it is not set.
    const UINT question = state.installed ? program->damagedQuestion : program->missingQuestion;
    if (AskUser(LoadResourceString(question), kMessageBoxOkCancel) != kResultOk) return;
    OpenDownloadPage(*program);
    SendClientInfo(code, std::string());
}

// Each program's presence in one process snapshot goes to its CRunningWatch, which compares it
// with the previous call. A start or exit is sent synchronously to this window; calls where
// nothing changed send nothing.
void CDVKMainWnd::WatchDrawingPrograms() {
    // One snapshot serves both programs.
    const CProcessSnapshot running = TakeProcessSnapshot();
    for (const tagDrawingProgram* program : {&PenrikProgram(), &SabloProgram()}) {
        switch (StateOf(program->code).running.Update(running.Contains(program->exeName))) {
        case CRunningWatch::kExited:
            SendMessage(WM_DRAWING_PROGRAM_EXITED, static_cast<WPARAM>(program->code), 0);
            break;
        case CRunningWatch::kStarted:
            SendMessage(WM_DRAWING_PROGRAM_STARTED, static_cast<WPARAM>(program->code), 0);
            break;
        default:
            break;
        }
    }
}

// A fresh snapshot is taken, and the handler stops if the program shows up again. Otherwise
// pending uninstalls for this code finish, the page resets the statuses of the removed ids, and
// the setup manager receives status 17 for each removed id.
LRESULT CDVKMainWnd::OnDrawingProgramExited(int code) {
    const tagDrawingProgram* program = FindDrawingProgram(code);
    if (!program) return 0;
    if (TakeProcessSnapshot().Contains(program->exeName)) return 0;  // it runs again
    std::vector<std::string> removed;
    FinishPendingUninstalls(code, &removed);
    ResetPageStatuses(code, removed);
    CMaterialNagWebDlg* page = materialPage_ ? materialPage_->GetMaterialPage() : nullptr;
    if (page && page->GetSetupManager()) {
        for (const std::string& id : removed) page->GetSetupManager()->NotifyStatus(id, 17);
    }
    return 0;
}

// Ids removed by pending uninstalls and ids cleared by ClearMaterialsIfReset are joined into one
// list. The page then resets both sets in a single call, before client information is sent.
LRESULT CDVKMainWnd::OnDrawingProgramStarted(int code) {
    if (!FindDrawingProgram(code)) return 0;
    std::vector<std::string> removed;
    FinishPendingUninstalls(code, &removed);
    std::vector<std::string> cleared;
    ClearMaterialsIfReset(code, &cleared);
    removed.insert(removed.end(), cleared.begin(), cleared.end());
    ResetPageStatuses(code, removed);
    SendClientInfo(code, std::string());
    return 0;
}

LRESULT CDVKMainWnd::OnProgramInstallChanged(int code) {
    if (const tagDrawingProgram* program = FindDrawingProgram(code)) CheckInstall(*program);
    return 0;
}

// After the install state is re-read, every status in the program's list on the page is reset, not
// just chosen ids.
LRESULT CDVKMainWnd::OnProgramUninstalled(int code) {
    if (const tagDrawingProgram* program = FindDrawingProgram(code)) {
        CheckInstall(*program);
        ResetPageStatusesOfProgram(code);
    }
    return 0;
}

// Both page helpers return quietly when the material host or its inner page is missing, or its
// handle is no longer a window. This lets them be called before the page exists or after it
// closes.
void CDVKMainWnd::ResetPageStatuses(int code, const std::vector<std::string>& ids) {
    if (!materialPage_ || !::IsWindow(materialPage_->m_hWnd)) return;
    CMaterialNagWebDlg* page = materialPage_->GetMaterialPage();
    if (page && ::IsWindow(page->m_hWnd)) page->ResetStatusesOfProgram(code, ids);
}

void CDVKMainWnd::ResetPageStatusesOfProgram(int code) {
    if (!materialPage_ || !::IsWindow(materialPage_->m_hWnd)) return;
    CMaterialNagWebDlg* page = materialPage_->GetMaterialPage();
    if (page && ::IsWindow(page->m_hWnd)) page->ResetStatusesOfList(code);
}
