/*
 * Installs run as one suspended worker thread per material, released by a queue thread.
 * AddInstallTask records a Node in the shared Core queue and signals wake. Each pass of
 * QueueThreadProc erases finished nodes and, when MayReleaseJobs allows, resumes the created ones.
 * A job runs Core::Install, which checks the row, the package version, the name and the drawing
 * program's folders, then publishes through CStagedInstall; it sends status changes, then the
 * event, then the notice. Stop ends the queue thread, lets unreleased jobs end unrun and waits,
 * bounded, for every job thread.
 */
#include "material_setup_manager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "file_utils.h"
#include "message_box_hook.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "mt_soft_helper.h"
#include "mt_web_process.h"
#include "notify_window_list.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "staged_install.h"
#include "umessageboxex.h"

namespace {

constexpr DWORD kQueuePassMs = 10000;
const char kUnsupportedVersionText[] = "<center>素材格式当前版本不支持\n请升级软件！</center>";
const char kPackageExtension[] = ".mt";

// A node goes Created (thread suspended) to Released (resumed) to Finished (the job is done, and
// the queue thread or Stop still has to close its handle).
enum NodeState { kNodeCreated = 0, kNodeReleased = 1, kNodeFinished = 4 };

// Strips every trailing backslash, so "D:\\Mat\\\\" becomes "D:\\Mat" and the later join with "\\"
// + stem has a single separator; a path of only backslashes becomes empty and is caught by the
// empty check.
std::string WithoutTrailingBackslash(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

// Shared by the queue and its job's JobArgument; state and endUnrun are read and written only
// under Core::lock.
struct Node {
    std::string id;
    std::string type;
    HANDLE thread = nullptr;
    int state = kNodeCreated;
    bool endUnrun = false;  // set by a stop before the job was released
};

struct CMaterialSetupManager::Core {
    std::mutex lock;
    std::vector<std::shared_ptr<Node>> queue;
    // Manual reset: the queue thread resets it after each wait, so one pass serves any number of
    // signals.
    HANDLE wake = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> stopping{false};
    std::atomic<HWND> ownerPage{nullptr};
    std::atomic<HWND> mainWindow{nullptr};
    CNotifyWindowList windows;

    ~Core() {
        if (wake) ::CloseHandle(wake);
    }

    // The page gets the address of id, valid only for this synchronous send; the handle is read
    // once so a cleared owner can't change between the check and the send.
    void Status(const std::string& id, int status) {
        HWND page = ownerPage;
        if (page && ::IsWindow(page)) {
            ::SendMessageA(page, WM_MATERIAL_STATUS_CHANGED, reinterpret_cast<WPARAM>(&id), status);
        }
    }
    void Event(const std::string& id, int event) {
        windows.SendToAll(WM_MATERIAL_TASK_EVENT, event, reinterpret_cast<LPARAM>(&id));
    }
    // Posted, not sent, so a job never waits on the main window; the code travels in wParam.
    void Notice(int code) {
        HWND main = mainWindow;
        if (main) ::PostMessageA(main, WM_INSTALL_NOTICE, static_cast<WPARAM>(code), 0);
    }
    // A status change and the result in one.
    int Fail(const std::string& id, int status, int result) {
        Status(id, status);
        return result;
    }
    int Install(const std::string& id, const std::string& type);
};

namespace {

// Made on the heap per job; the job thread takes ownership when it runs, and AddInstallTask
// deletes it when no thread could be created.
struct JobArgument {
    std::shared_ptr<CMaterialSetupManager::Core> core;
    std::shared_ptr<Node> node;
};

// A job ended by Stop before release skips the install and sends nothing, yet it still marks its
// node finished so the queue can be emptied.
DWORD WINAPI InstallThreadProc(LPVOID argument) {
    std::unique_ptr<JobArgument> job(static_cast<JobArgument*>(argument));
    CMaterialSetupManager::Core& core = *job->core;
    bool run;
    {
        std::lock_guard<std::mutex> lock(core.lock);
        run = !job->node->endUnrun;
    }
    if (run) {
        int result = core.Install(job->node->id, job->node->type);
        // Any result other than kNoticeInstalled counts as a failed install for the windows; the
        // notice carries the exact code.
        core.Event(job->node->id, result == kNoticeInstalled ? kEventInstalled : kEventInstallFailed);
        core.Notice(result);
    }
    {
        std::lock_guard<std::mutex> lock(core.lock);
        job->node->state = kNodeFinished;
    }
    ::SetEvent(core.wake);  // the queue thread frees the node
    return 0;
}

}  // namespace

int CMaterialSetupManager::Core::Install(const std::string& id, const std::string& type) {
    CMtDbDlTabHelper db;
    // Whether the material was recorded at all is asked before the page
    // writes status 4, which makes a row of its own when there is none.
    const bool recorded = db.SelectOneById(id, nullptr) != FALSE;
    Status(id, kMtStatusInstalling);
    if (!IsValidMaterialId(id)) return Fail(id, kMtStatusNotInstalled, kNoticeInstallFailed);
    CMtDlTabStruct found;
    // The row must exist and already read status 4: a row the page created by writing that status
    // counts as none, since recorded was taken earlier.
    if (!recorded || !db.SelectOneById(id, &found) || found.GetStatus() != kMtStatusInstalling) {
        return Fail(id, kMtStatusNotInstalled, kNoticeUnknownError);
    }
    const CMtDlTabStruct* row = &found;

    const std::string downloadFolder = GetMtDownloadFolder(id);
    std::string version = CMtWebProcess().ReadVersion(downloadFolder);
    // Any version other than "0" or "1" is refused: the user is told (by the hook when it answers,
    // else by a modal box), and the row and download folder are deleted, so the material must be
    // downloaded again.
    if (version != "0" && version != "1") {
        int answer = 0;
        std::string text = id + kUnsupportedVersionText;
        if (!AnswerMessageBoxByHook(text, kMessageBoxOk, &answer)) {
            CUMessageBoxEXProxy box(text, &answer, kMessageBoxOk, static_cast<HWND>(nullptr));
            box.DoModal();
        }
        db.DeleteById(id);
        DeletePath(downloadFolder);
        return Fail(id, kMtStatusDownloadFailed, kNoticeInstallFailed);
    }

    // The name becomes a file name and a folder name: it must stay one
    // path component.
    const std::string name = row->GetName();
    const std::string stem = NameStem(name);
    if (!IsSafeNameStem(name) || !IsSafeNameStem(stem)) return Fail(id, kMtStatusNotInstalled, kNoticeInstallFailed);
    const std::string packagePath = downloadFolder + "\\" + name + kPackageExtension;

    std::string exe, materialFolder;
    CMtSoftHelper().GetInstallFolder(exe, materialFolder, type);
    // A missing program yields notice 4; a program whose material folder is absent yields notice
    // 12.
    if (exe.empty() || !PathExists(exe)) return Fail(id, kMtStatusNotInstalled, kNoticeProgramMissing);
    materialFolder = WithoutTrailingBackslash(materialFolder);
    if (materialFolder.empty() || !PathExists(materialFolder)) {
        return Fail(id, kMtStatusNotInstalled, kNoticeProgramNeverStarted);
    }

    // Unpacked out of the drawing program's sight, then moved into its place
    // whole with the row (Filelist and status 5) written after: a kill at
    // any moment leaves no part of a tree in view (see staged_install.h).
    CStagedInstall staged(InstallRow::kDownloaded, found, type, materialFolder + "\\" + stem);
    if (!staged.Unpack(packagePath) || !staged.Publish()) {
        return Fail(id, kMtStatusNotInstalled, kNoticeInstallFailed);
    }
    Status(id, kMtStatusInstalled);
    return kNoticeInstalled;
}

// The queue thread captures this, so it must end before the members go, which the destructor's
// Stop ensures.
CMaterialSetupManager::CMaterialSetupManager() : core_(std::make_shared<Core>()) {
    queueThread_.Start([this](const CWorkerThread&) { QueueThreadProc(); });
}

CMaterialSetupManager::~CMaterialSetupManager() { Stop(); }

void CMaterialSetupManager::SetOwnerPage(HWND page) { core_->ownerPage = page; }
void CMaterialSetupManager::SetMainWindow(HWND mainWindow) { core_->mainWindow = mainWindow; }
void CMaterialSetupManager::AddNotifyWindow(HWND window) { core_->windows.Add(window); }
void CMaterialSetupManager::RemoveNotifyWindow(HWND window) { core_->windows.Remove(window); }

int CMaterialSetupManager::GetQueueLength() const {
    std::lock_guard<std::mutex> lock(core_->lock);
    return static_cast<int>(core_->queue.size());
}

// Suspended so that the node is in the queue and in state Created before the job can touch it;
// only the queue thread or Stop resumes it.
HANDLE CMaterialSetupManager::CreateJobThread(LPTHREAD_START_ROUTINE proc, void* argument) {
    return ::CreateThread(nullptr, 0, proc, argument, CREATE_SUSPENDED, nullptr);
}

// Returns the queue length, which also counts finished nodes not yet erased; a finished node with
// the same id does not block a new one.
int CMaterialSetupManager::AddInstallTask(const std::string& id, const std::string& type) {
    int length;
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(core_->lock);
        if (core_->stopping) return static_cast<int>(core_->queue.size());
        for (const auto& queued : core_->queue) {
            if (queued->id == id && queued->state != kNodeFinished) return static_cast<int>(core_->queue.size());
        }
        auto node = std::make_shared<Node>();
        node->id = id;
        node->type = type;
        auto* argument = new JobArgument{core_, node};
        node->thread = CreateJobThread(&InstallThreadProc, argument);
        if (node->thread) {
            created = true;
            core_->queue.push_back(node);
            ::SetEvent(core_->wake);
        } else {
            delete argument;  // the thread never ran: nothing else holds it
        }
        length = static_cast<int>(core_->queue.size());
    }
    // Sent without the lock: a window may queue again while it handles it.
    if (created) {
        core_->Event(id, kEventInstallQueued);
    } else {
        core_->Event(id, kEventInstallFailed);
        core_->Notice(kNoticeUnknownError);
    }
    return length;
}

int CMaterialSetupManager::InstallMaterial(const std::string& id, const std::string& type) {
    return core_->Install(id, type);
}

int CMaterialSetupManager::NotifyStatus(const std::string& id, int event) {
    core_->Event(id, event);
    return 1;
}

void CMaterialSetupManager::QueueUninstall(const std::string& id) {
    CMtDlTabStruct row;
    // Only Penrik and Sablo materials reach the main window; any other program code, or no row,
    // does nothing.
    if (!CMtDbDlTabHelper().SelectOneById(id, &row)) return;
    int program = CMtSoftHelper().GetProgramCode(row.GetType());
    HWND main = core_->mainWindow;
    if (main && (program == kProgramPenrik || program == kProgramSablo)) {
        ::PostMessageA(main, WM_DRAWING_PROGRAM_EXITED, static_cast<WPARAM>(program), 0);
    }
}

void CMaterialSetupManager::QueueThreadProc() {
    Core& core = *core_;
    while (!core.stopping) {
        // Woken by every add and every job's end; the time-out only bounds
        // a pass missed for any other reason.
        ::WaitForSingleObject(core.wake, kQueuePassMs);
        ::ResetEvent(core.wake);
        if (core.stopping) break;
        bool release = MayReleaseJobs();
        std::lock_guard<std::mutex> lock(core.lock);
        auto& queue = core.queue;
        for (auto it = queue.begin(); it != queue.end();) {
            if ((*it)->state == kNodeFinished) {
                ::CloseHandle((*it)->thread);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
        // Finished nodes are freed even when release is withheld.
        if (!release) continue;
        for (const auto& node : queue) {
            if (node->state == kNodeCreated) {
                node->state = kNodeReleased;
                ::ResumeThread(node->thread);
            }
        }
    }
}

// Runs once. The queue thread is stopped first, so nothing releases or erases nodes while the
// queue is taken over below.
void CMaterialSetupManager::Stop() {
    if (stopped_) return;
    stopped_ = true;
    core_->stopping = true;
    ::SetEvent(core_->wake);
    queueThread_.StopPumping(kStopWaitMs);

    std::vector<std::shared_ptr<Node>> nodes;
    {
        std::lock_guard<std::mutex> lock(core_->lock);
        // Taking the whole queue means finished nodes not yet freed by the queue thread have their
        // handles closed here as well.
        nodes.swap(core_->queue);
        for (const auto& node : nodes) {
            if (node->state == kNodeCreated) {
                // Never released: it ends without installing anything.
                node->endUnrun = true;
                node->state = kNodeReleased;
                ::ResumeThread(node->thread);
            }
        }
    }
    std::vector<HANDLE> running;
    for (const auto& node : nodes) running.push_back(node->thread);
    bool allEnded = running.empty() ||
                    WaitAllPumpingSent(running.data(), static_cast<DWORD>(running.size()), kStopWaitMs);
    if (!allEnded) {
        // A job still at work (a message box waiting for the user, say)
        // finishes on its own later and tells nobody.
        core_->ownerPage = nullptr;
        core_->mainWindow = nullptr;
        core_->windows.Clear();
    }
    // Closing a handle does not end its thread: a job still running keeps its node and Core
    // through its JobArgument.
    for (HANDLE thread : running) ::CloseHandle(thread);
}
