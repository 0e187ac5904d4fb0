/*
 * Runs the material store's content page and its container. Script calls land in
 * CMaterialNagWebDlg's methods, which read and write the download table, drive the download and
 * install managers and answer through the page's getIdsStatus function. Database reads for the
 * listed ids run on worker threads: the opening worker prepares the table and sets a shared event,
 * and each query worker waits for that event, reads, and hands its rows back with SendMessageA, so
 * only the window's thread touches the page. Query numbers and pushedSinceQuery decide which
 * answer is shown and which statuses stand over it. The container keeps the state strip below the
 * pages and on both managers' notify lists.
 */
#include "material_web_dlg.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "base64.h"
#include "des_cipher.h"
#include "detail_windows.h"
#include "file_utils.h"
#include "interface.h"
#include "js_format.h"
#include "material_inet_manager.h"
#include "material_setup_manager.h"
#include "material_task_events.h"
#include "mbcs_text.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "mt_removal.h"
#include "mt_soft_helper.h"
#include "mtstateinfodlg.h"
#include "page_messages.h"
#include "page_request_registry.h"
#include "page_resource.h"
#include "path_exists.h"
#include "pathhelper.h"

namespace {

// Set by the container once its content page is adopted, and cleared on that page's WM_DESTROY
// only while it still names that page.
HWND g_materialPageWnd = nullptr;

// How long a closing page lets its running status queries finish.
const DWORD kQueryStopWaitMs = 5000;

void Trace(const char* text) { ::OutputDebugStringA(text); }

// The drawing-program code a material id begins with.
int ProgramCodeOfId(const std::string& id) { return id.size() >= 3 ? std::atoi(id.substr(0, 3).c_str()) : 0; }

std::mutex g_stepHookLock;
StorePageStepHook g_stepHook;

// Copies the hook under the lock and calls the copy outside it, so a hook that holds a worker back
// never keeps the lock that SetStorePageStepHook needs.
void RunStepHook(StorePageStep step) {
    StorePageStepHook hook;
    {
        std::lock_guard<std::mutex> lock(g_stepHookLock);
        hook = g_stepHook;
    }
    if (hook) hook(step);
}

// What the page shares with its workers: the stop mark, and the end of the
// opening, which every status query waits for before it reads.
struct WorkerShare {
    // Set on WM_DESTROY; workers check it after the opening's wait and again before answering.
    std::atomic<bool> stop{false};
    // Manual-reset and unsignalled at first: once set it stays set, so every later query passes
    // its wait at once.
    HANDLE opened = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Runs when the last holder lets go, which may be a worker still running after the page has
    // gone.
    ~WorkerShare() {
        if (opened) ::CloseHandle(opened);
    }
};

// What one status query needs: a copy of the ids, the page's window, the
// query's number and what the page shares with its workers.
struct QueryJob {
    // A copy of listedIds_ taken at the query's start; a later responseListIds cannot change what
    // this worker reads.
    std::string ids;
    HWND page;
    unsigned number;
    std::shared_ptr<WorkerShare> share;
};

}  // namespace

HWND GetMaterialPageWindow() { return g_materialPageWnd; }

// After the swap the parameter holds the previous hook, which is returned.
StorePageStepHook SetStorePageStepHook(StorePageStepHook hook) {
    std::lock_guard<std::mutex> lock(g_stepHookLock);
    g_stepHook.swap(hook);
    return hook;
}

std::unique_ptr<IMaterialDownloads> MakeProgramDownloads() {
    return std::unique_ptr<IMaterialDownloads>(new CMaterialInetManager());
}

std::unique_ptr<IMaterialInstalls> MakeProgramInstalls() {
    return std::unique_ptr<IMaterialInstalls>(new CMaterialSetupManager());
}

// The page's workers and the order of the status answers; all but the
// shared part is used on the window's thread only.
struct CMaterialNagWebDlg::Workers {
    // Copied into every worker, so the flag and the event outlive the page for any worker still
    // running.
    std::shared_ptr<WorkerShare> share = std::make_shared<WorkerShare>();
    std::vector<HANDLE> running;
    // The newest status query; only its answer reaches the page.
    unsigned newestQuery = 0;
    bool awaitingAnswer = false;
    // The statuses pushed since the newest query began: newer than what it
    // read, so they stand over its answer.
    std::map<std::string, int> pushedSinceQuery;

    // Polls each handle with a zero timeout and closes and removes the ones that have ended;
    // walking from the back keeps the indices not yet visited valid after an erase.
    void DropFinished() {
        for (size_t i = running.size(); i-- > 0;) {
            if (::WaitForSingleObject(running[i], 0) == WAIT_OBJECT_0) {
                ::CloseHandle(running[i]);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    // The parameter is StartOpening's heap copy of the shared_ptr; the unique_ptr frees it when
    // the worker returns, dropping that reference.
    static DWORD WINAPI OpeningProc(LPVOID parameter) {
        std::unique_ptr<std::shared_ptr<WorkerShare>> share(static_cast<std::shared_ptr<WorkerShare>*>(parameter));
        RunStepHook(StorePageStep::kOpening);
        // The event is set only after the table work, so no query reads before that work is done.
        OpenTable();
        ::SetEvent((*share)->opened);
        return 0;
    }

    // Owns its heap QueryJob. It waits without limit for the opening, returns early once the page
    // is stopping, reads the rows, and sends them by pointer together with its query number.
    static DWORD WINAPI QueryProc(LPVOID parameter) {
        std::unique_ptr<QueryJob> job(static_cast<QueryJob*>(parameter));
        ::WaitForSingleObject(job->share->opened, INFINITE);
        if (job->share->stop) return 0;
        CMtDlTabArray rows = QueryIdsStatus(job->ids);
        RunStepHook(StorePageStep::kQueryAnswer);
        // The rows live on this stack while the page reads them.
        if (!job->share->stop && ::IsWindow(job->page))
            ::SendMessageA(job->page, WM_MATERIAL_IDS_STATUS_READY, reinterpret_cast<WPARAM>(&rows),
                           static_cast<LPARAM>(job->number));
        return 0;
    }
};

CMaterialErrWebDlg::CMaterialErrWebDlg(HWND parent)
    : CUlErrWebDlg(IDD_MATERIAL_ERR_PAGE, IDR_HTML_ERROR_PAGE, parent) {}

std::vector<CUlDHtmlDialog::PageMethod> CMaterialErrWebDlg::GetPageMethods() {
    std::vector<PageMethod> methods = CUlErrWebDlg::GetPageMethods();
    methods.push_back({"testErr", 0, [](const std::vector<std::string>&) {}});
    return methods;
}

CMaterialNagWebDlg::CMaterialNagWebDlg(HWND parent, std::unique_ptr<IMaterialDownloads> downloads,
                                       std::unique_ptr<IMaterialInstalls> installs)
    : CUlNagWebDlg(IDD_MATERIAL_NAG_PAGE, IDR_HTML_MATERIAL_PAGE, parent),
      downloads_(downloads ? std::move(downloads) : MakeProgramDownloads()),
      installs_(installs ? std::move(installs) : MakeProgramInstalls()),
      workers_(new Workers()) {}

CMaterialNagWebDlg::~CMaterialNagWebDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // WM_DESTROY has stopped the workers and waited for them (none starts
    // without the window). One still running after that wait holds only
    // its own copies; a query's answer finds no window.
    for (HANDLE thread : workers_->running) ::CloseHandle(thread);
    workers_->running.clear();
}

void CMaterialNagWebDlg::SetOwnerWnd(HWND owner) {
    ownerWnd_ = owner;
    if (installs_) installs_->SetMainWindow(owner);
}

std::vector<CUlDHtmlDialog::PageMethod> CMaterialNagWebDlg::GetPageMethods() {
    return {
        {"jsdemo", 1, [](const std::vector<std::string>&) {}},
        {"responseListIds", 1, [this](const std::vector<std::string>& a) { responseListIds(a[0]); }},
        {"doBtnClick", 1, [this](const std::vector<std::string>& a) { doBtnClick(a[0]); }},
        {"endLoadPage", 0, [this](const std::vector<std::string>&) { endLoadPage(); }},
        {"cancelBtnClick", 1, [this](const std::vector<std::string>& a) { cancelBtnClick(a[0]); }},
        {"openDetailPage", 1, [this](const std::vector<std::string>& a) { openDetailPage(a[0]); }},
    };
}

// Registers the window with both managers once it exists, then starts the opening that every
// status query waits for.
BOOL CMaterialNagWebDlg::OnInitDialog() {
    CUlNagWebDlg::OnInitDialog();
    if (downloads_) downloads_->AddNotifyWindow(m_hWnd);
    if (installs_) installs_->SetOwnerPage(m_hWnd);
    StartOpening();
    return TRUE;
}

// The thread parameter is a raw pointer, so the worker gets its own heap shared_ptr and frees it
// itself.
void CMaterialNagWebDlg::StartOpening() {
    auto* share = new std::shared_ptr<WorkerShare>(workers_->share);
    HANDLE thread = ::CreateThread(nullptr, 0, &Workers::OpeningProc, share, 0, nullptr);
    if (thread) {
        workers_->running.push_back(thread);
        return;
    }
    delete share;
    // No worker to be had: the opening's work is done here rather than not
    // at all, and the queries may read.
    OpenTable();
    ::SetEvent(workers_->share->opened);
}

void CMaterialNagWebDlg::OpenTable() {
    CMtDbDlTabHelper().EnsureTable();
    ResetInterruptedStatuses();
}

void CMaterialNagWebDlg::ResetInterruptedStatuses() {
    // Work a previous run left unfinished starts again from "not installed".
    // Each row changes only from the status it was read in: a row that has
    // moved on or gone since is left as it is.
    CMtDbDlTabHelper helper;
    CMtDlTabArray rows;
    helper.SelectAll(rows);
    for (const CMtDlTabStruct& row : rows) {
        int status = row.GetStatus();
        if (status == kMtStatusWaiting || status == kMtStatusDownloading || status == kMtStatusInstalling)
            helper.ChangeStatus(row.GetId(), status, kMtStatusNotInstalled);
    }
}

// Every piece gets a not-installed row in input order; valid ids are also copied to lookups, with
// positions recording their places so that the refreshed rows go back there. Example: if only the
// middle one of three pieces is invalid, positions holds 0 and 2 and the middle row keeps status
// 1.
CMtDlTabArray CMaterialNagWebDlg::QueryIdsStatus(const std::string& ids) {
    std::vector<std::string> pieces;
    SplitString(ids, ',', &pieces);
    CMtDlTabArray rows(pieces.size());
    CMtDlTabArray lookups;
    std::vector<size_t> positions;
    for (size_t i = 0; i < pieces.size(); ++i) {
        rows[i].SetId(pieces[i]);
        rows[i].SetStatus(kMtStatusNotInstalled);
        // Only material ids are looked up; any other piece is answered 1.
        if (IsValidMaterialId(pieces[i])) {
            lookups.push_back(rows[i]);
            positions.push_back(i);
        }
    }
    if (!lookups.empty()) {
        CMtDbDlTabHelper helper;
        helper.RefreshRecords(lookups);
        for (size_t k = 0; k < lookups.size(); ++k) rows[positions[k]] = lookups[k];
    }
    return rows;
}

// Each row becomes {"id":"...","status":"N"}, with the status as a decimal string; no rows give an
// empty string, not [].
std::string CMaterialNagWebDlg::FormatIdsStatus(const CMtDlTabArray& rows) {
    CJsParamFormat list;
    for (const CMtDlTabStruct& row : rows) {
        CJsDataFormat item;
        item.AddPair("id", row.GetId());
        item.AddPair("status", std::to_string(row.GetStatus()));
        list.Add(item.Format());
    }
    return list.Format();
}

// Kept for later queries and for the main window's resets, which filter the listed ids.
void CMaterialNagWebDlg::responseListIds(const std::string& ids) {
    listedIds_ = ids;
    StartStatusQuery();
}

void CMaterialNagWebDlg::endLoadPage() {
    // The same query, on a worker too: thousands of listed ids take the
    // database a while, and the window's thread must not wait for it.
    StartStatusQuery();
}

// Without a window, or once closing, no answer could be shown. Finished workers are reaped first
// so that running does not grow with every query.
void CMaterialNagWebDlg::StartStatusQuery() {
    if (!m_hWnd || closing_) return;
    workers_->DropFinished();
    // The number becomes the newest only once the thread exists. Example: with newestQuery at 4
    // the job carries 5, and any answer numbered 4 that arrives later is dropped.
    const unsigned number = workers_->newestQuery + 1;
    auto* job = new QueryJob{listedIds_, m_hWnd, number, workers_->share};
    HANDLE thread = ::CreateThread(nullptr, 0, &Workers::QueryProc, job, 0, nullptr);
    if (!thread) {
        // The query before stays the newest, and its answer still counts.
        delete job;
        return;
    }
    workers_->running.push_back(thread);
    workers_->newestQuery = number;
    workers_->awaitingAnswer = true;
    // Only statuses pushed from now on stand over this query's answer.
    workers_->pushedSinceQuery.clear();
}

// Each pass reaps finished workers, then waits on at most MAXIMUM_WAIT_OBJECTS - 1 handles, the
// most MsgWaitForMultipleObjects takes, until none is left or timeoutMs has passed.
BOOL CMaterialNagWebDlg::WaitForQueries(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        workers_->DropFinished();
        if (workers_->running.empty()) return TRUE;
        DWORD spent = ::GetTickCount() - start;
        if (spent >= timeoutMs) return FALSE;
        DWORD count = static_cast<DWORD>(workers_->running.size() < MAXIMUM_WAIT_OBJECTS - 1
                                             ? workers_->running.size()
                                             : MAXIMUM_WAIT_OBJECTS - 1);
        // A query's answer is a sent message: it must get in while we wait.
        DWORD woke = ::MsgWaitForMultipleObjects(count, workers_->running.data(), FALSE, timeoutMs - spent,
                                                 QS_SENDMESSAGE);
        // Woken by a sent message: the peek dispatches it, so a worker blocked in SendMessageA has
        // its answer handled and can end.
        if (woke == WAIT_OBJECT_0 + count) {
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

LRESULT CMaterialNagWebDlg::OnIdsStatusReady(const CMtDlTabArray* rows, unsigned queryNumber) {
    if (closing_ || !rows || rows->empty()) return -1;
    // An older query's answer: the newest one's follows, or has come.
    if (!workers_->awaitingAnswer || queryNumber != workers_->newestQuery) return 0;
    workers_->awaitingAnswer = false;
    // The rows live on the worker's stack, so they are copied; then any status pushed since the
    // query began replaces what was read. Example: the worker reads status 2 for an id, a push
    // gives it 3 meanwhile, and the page is shown 3.
    CMtDlTabArray shown = *rows;
    for (CMtDlTabStruct& row : shown) {
        auto pushed = workers_->pushedSinceQuery.find(row.GetId());
        if (pushed != workers_->pushedSinceQuery.end()) row.SetStatus(pushed->second);
    }
    workers_->pushedSinceQuery.clear();
    CallPageFunction("getIdsStatus", {FormatIdsStatus(shown)});
    return 0;
}

// Shows the single row at once; while a query is out, the status is also kept so that the query's
// older read cannot overwrite it.
void CMaterialNagWebDlg::PushStatus(const std::string& id, int status) {
    if (workers_->awaitingAnswer) workers_->pushedSinceQuery[id] = status;
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetStatus(status);
    CallPageFunction("getIdsStatus", {FormatIdsStatus(CMtDlTabArray{row})});
}

// The table is written before the push, so a query started afterwards reads the new status.
void CMaterialNagWebDlg::UpdateStatus(const std::string& id, int status) {
    if (!IsValidMaterialId(id)) return;
    CMtDbDlTabHelper().SetStatus(id, status);
    PushStatus(id, status);
}

// Defaults to not installed with found false; found becomes true only when the select for a valid
// id succeeds.
CMtDlTabStruct CMaterialNagWebDlg::GetRowById(const std::string& id, bool* found) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetStatus(kMtStatusNotInstalled);
    if (found) *found = false;
    if (!IsValidMaterialId(id)) return row;
    if (CMtDbDlTabHelper().SelectOneById(id, &row) && found) *found = true;
    return row;
}

LRESULT CMaterialNagWebDlg::RequestPayPoints(const std::string& id, const std::string& score) {
    // Without the main window nobody takes the points: SendPageRequest
    // refuses, and there is no download.
    return SendPayPointsRequest(requestWnd_, kPayForMaterial, "material", id, score);
}

// Sends a usage-count request with action "download" and category "material" to the request
// window; a nonzero result stops doBtnClick before anything is queued.
LRESULT CMaterialNagWebDlg::RequestUsageCount(const std::string& serial) {
    tagUsageCountRequest request;
    request.id = serial;
    request.action = "download";
    request.category = "material";
    return SendPageRequest(requestWnd_, WM_USAGE_COUNT, 1, &request, PageRecordKind::kUsageCount);
}

// The request is "name,url": the address is the text after the first comma, or all of it when
// there is no comma. Address and score are stored in the row, enciphered with DesEncryptText,
// together with the type; the unchanged request goes to the download manager.
void CMaterialNagWebDlg::QueueDownload(const std::string& id, const std::string& request, const std::string& type,
                                       const std::string& score) {
    size_t comma = request.find(',');
    std::string url = comma == std::string::npos ? request : request.substr(comma + 1);
    std::string cipheredUrl, cipheredScore;
    DesEncryptText(url, &cipheredUrl);
    DesEncryptText(score, &cipheredScore);
    CMtDbDlTabHelper helper;
    helper.SetUrl(id, cipheredUrl);
    helper.SetScore(id, cipheredScore);
    helper.SetType(id, type);
    if (downloads_) downloads_->AddDownload(id, request);
}

void CMaterialNagWebDlg::StartUninstall(const std::string& id) {
    UpdateStatus(id, kMtStatusUninstalling);
    if (installs_) installs_->NotifyStatus(id, kEventUninstallRequested);
}

// Fields are id, type, score and the encoded request, separated by commas; with fewer than four
// the click is ignored.
void CMaterialNagWebDlg::doBtnClick(const std::string& fields) {
    std::vector<std::string> parts;
    if (SplitString(fields, ',', &parts) < 4) return;
    const std::string& id = parts[0];
    if (!IsValidMaterialId(id)) {
        PushStatus(id, kMtStatusNotInstalled);
        return;
    }
    std::string request;
    DecodePageText(parts[3], &request);
    // The table's status decides, not the page's; a missing row counts as not installed.
    switch (GetRowById(id).GetStatus()) {
    case kMtStatusNotInstalled:
    case kMtStatusDownloadFailed:
        if (RequestPayPoints(id, parts[2]) != 0) return;
        if (RequestUsageCount(GetRealId(id)) != 0) return;
        QueueDownload(id, request, parts[1], parts[2]);
        break;
    case kMtStatusInstalled:
        if (ownerWnd_) ::PostMessageA(ownerWnd_, WM_INSTALL_NOTICE, kNoticeUninstalled, 0);
        StartUninstall(id);
        if (installs_) installs_->QueueUninstall(id);
        break;
    default:
        break;  // busy or failed installs: the button does nothing
    }
}

// Marks the row not installed and reads it back; only if the read agrees is the folder deleted.
// Returns 1 when the read disagrees, 11 when the folder is already gone, and 9 or 10 by whether
// the deletion succeeded.
int CMaterialNagWebDlg::DeleteDownloadedMaterial(const std::string& id) {
    UpdateStatus(id, kMtStatusNotInstalled);
    CMtDlTabStruct row = GetRowById(id);
    if (row.GetStatus() != kMtStatusNotInstalled) {
        UpdateStatus(id, kMtStatusNotInstalled);
        Trace("发生未知错误\n");
        return 1;
    }
    std::string folder = GetMtDownloadFolder(row.GetId());
    if (!PathExists(folder)) {
        Trace("文件已经删除\n");
        return 11;
    }
    BOOL deleted = DeleteSourceFolder(row.GetId());
    UpdateStatus(id, kMtStatusNotInstalled);
    Trace(deleted ? "文件删除成功\n" : "文件删除失败\n");
    return deleted ? 9 : 10;
}

// Goes by the table's status: an existing not-installed row has its files deleted, a waiting or
// downloading one is cancelled, and anything else is left alone.
void CMaterialNagWebDlg::cancelBtnClick(const std::string& id) {
    if (!IsValidMaterialId(id)) {
        PushStatus(id, kMtStatusNotInstalled);
        return;
    }
    bool found = false;
    CMtDlTabStruct row = GetRowById(id, &found);
    switch (row.GetStatus()) {
    case kMtStatusNotInstalled:
        // A material never downloaded has no files and gets no row.
        if (found) DeleteDownloadedMaterial(id);
        break;
    case kMtStatusWaiting:
    case kMtStatusDownloading:
        if (downloads_) downloads_->CancelDownload(id);
        break;
    default:
        break;
    }
}

void CMaterialNagWebDlg::openDetailPage(const std::string& encodedAddress) {
    std::string url;
    DecodePageText(encodedAddress, &url);
    if (!CheckDetailAddress(url)) return;
    OpenDetailWindow(kMaterialDetail, url);
}

// Resets only listed, valid ids of that program code that also appear in ids. Example: with code
// 12, a listed id starting "012" qualifies, since atoi reads its first three characters; one
// starting "013" does not.
void CMaterialNagWebDlg::ResetStatusesOfProgram(int programCode, const std::vector<std::string>& ids) {
    std::vector<std::string> listed;
    SplitString(listedIds_, ',', &listed);
    for (const std::string& id : listed) {
        if (!IsValidMaterialId(id) || ProgramCodeOfId(id) != programCode) continue;
        bool given = false;
        for (const std::string& candidate : ids) given = given || candidate == id;
        if (!given) continue;
        PushStatus(id, kMtStatusNotInstalled);
        if (installs_) installs_->NotifyStatus(id, kEventNotInstalledAgain);
    }
}

void CMaterialNagWebDlg::ResetStatusesOfList(int programCode) {
    std::vector<std::string> listed;
    SplitString(listedIds_, ',', &listed);
    for (const std::string& id : listed) {
        if (!IsValidMaterialId(id) || ProgramCodeOfId(id) != programCode) continue;
        PushStatus(id, kMtStatusNotInstalled);
        if (installs_) installs_->NotifyStatus(id, kEventNotInstalledAgain);
    }
}

// data points at a structure whose kind depends on code; null data does nothing. Status changes go
// through UpdateStatus, so the page sees each one.
LRESULT CMaterialNagWebDlg::OnTaskEvent(WPARAM code, LPARAM data) {
    if (!data) return 0;
    CMtDbDlTabHelper helper;
    switch (code) {
    case kEventDownloaded: {
        const auto* finished = reinterpret_cast<const tagDlFinishParam*>(data);
        if (!IsValidMaterialId(finished->id)) return 0;
        helper.SetName(finished->id, finished->name);
        // The row goes to installing first; an install task with the row's type follows only if
        // the row reads back.
        UpdateStatus(finished->id, kMtStatusInstalling);
        bool found = false;
        CMtDlTabStruct row = GetRowById(finished->id, &found);
        if (found && installs_) installs_->AddInstallTask(finished->id, row.GetType());
        break;
    }
    // A cancelled download ends as failed too, but without the owner's notice.
    case kEventDownloadCancelled:
        UpdateStatus(*TaskEventId(data), kMtStatusDownloadFailed);
        break;
    case kEventDownloadFailed:
        UpdateStatus(*TaskEventId(data), kMtStatusDownloadFailed);
        if (ownerWnd_) ::PostMessageA(ownerWnd_, WM_INSTALL_NOTICE, kNoticeDownloadFailed, 0);
        break;
    case kEventDownloadQueued:
    case kEventDownloadStarted: {
        const auto* begun = reinterpret_cast<const tagDlBeginParam*>(data);
        if (!IsValidMaterialId(begun->id)) return 0;
        UpdateStatus(begun->id, code == kEventDownloadQueued ? kMtStatusWaiting : kMtStatusDownloading);
        helper.SetName(begun->id, begun->name);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CMaterialNagWebDlg::OnUninstall(const tagDownloadRowRecord& record) {
    if (!IsValidMaterialId(record.id)) return;
    StartUninstall(record.id);
    if (installs_) installs_->QueueUninstall(record.id);
}

// Rebuilds a "name,url" request, where the name lies between the last slash and the last dot.
// Example: "x/pack.zip" gives "pack,x/pack.zip"; an address without a dot queues nothing.
void CMaterialNagWebDlg::OnDownloadAgain(const tagDownloadRowRecord& record) {
    if (!IsValidMaterialId(record.id)) return;
    if (RequestPayPoints(record.id, record.score) != 0) return;
    size_t dot = record.url.rfind('.');
    if (dot == std::string::npos) return;
    std::string stem = record.url.substr(0, dot);
    size_t slash = stem.rfind('/');
    std::string name = slash == std::string::npos ? stem : stem.substr(slash + 1);
    QueueDownload(record.id, name + "," + record.url, record.type, record.score);
}

// Two passes: the first handles the page's own messages and refuses the download list's when they
// are sent from another thread; the second acts on the list's messages and on WM_DESTROY, which
// then goes on to the base class like every unhandled message.
LRESULT CMaterialNagWebDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MATERIAL_TASK_EVENT:
        return OnTaskEvent(wParam, lParam);
    case WM_MATERIAL_IDS_STATUS_READY:
        // The pointer is into the worker's stack, valid because that worker is blocked in
        // SendMessageA until this returns.
        return OnIdsStatusReady(reinterpret_cast<const CMtDlTabArray*>(wParam), static_cast<unsigned>(lParam));
    case WM_MATERIAL_STATUS_CHANGED:
        if (wParam) UpdateStatus(*reinterpret_cast<const std::string*>(wParam), static_cast<int>(lParam));
        return 0;
    // The download list's requests come from this thread's own windows; one
    // sent from another thread or process carries no record of ours.
    case WM_MATERIAL_CANCEL_DOWNLOAD:
    case WM_MATERIAL_DOWNLOAD_AGAIN:
    case WM_MATERIAL_UNINSTALL:
        if (::InSendMessage()) return 0;
        break;
    default:
        break;
    }
    switch (message) {
    case WM_MATERIAL_CANCEL_DOWNLOAD:
        if (lParam && downloads_) {
            const auto* record = reinterpret_cast<const tagDownloadRowRecord*>(lParam);
            if (IsValidMaterialId(record->id)) downloads_->CancelDownload(record->id);
        }
        return 0;
    case WM_MATERIAL_DOWNLOAD_AGAIN:
        if (lParam) OnDownloadAgain(*reinterpret_cast<const tagDownloadRowRecord*>(lParam));
        return 0;
    case WM_MATERIAL_UNINSTALL:
        if (lParam) OnUninstall(*reinterpret_cast<const tagDownloadRowRecord*>(lParam));
        return 0;
    case WM_DESTROY:
        // Running workers finish (or are left to find no window) before the
        // page goes; the queries' answers meanwhile are refused.
        closing_ = true;
        // Set before the wait, so a worker still waiting on the opening returns without reading,
        // and one that has already read sends nothing.
        workers_->share->stop = true;
        WaitForQueries(kQueryStopWaitMs);
        if (downloads_) downloads_->RemoveNotifyWindow(m_hWnd);
        if (g_materialPageWnd == m_hWnd) g_materialPageWnd = nullptr;
        break;
    default:
        break;
    }
    return CUlNagWebDlg::WindowProc(message, wParam, lParam);
}

CUMaterialWebDlg::CUMaterialWebDlg(HWND parent) : CUlWebCtDlg(IDD_MATERIAL_WEB_CONTAINER, parent) {}

CUMaterialWebDlg::~CUMaterialWebDlg() {
    // Through this class's WM_DESTROY, so that the strip leaves the
    // managers' lists before the page and its managers go.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

CMaterialNagWebDlg* CUMaterialWebDlg::GetMaterialPage() const {
    return dynamic_cast<CMaterialNagWebDlg*>(GetContentPage());
}

void CUMaterialWebDlg::SetManagersForPage(std::unique_ptr<IMaterialDownloads> downloads,
                                          std::unique_ptr<IMaterialInstalls> installs) {
    downloads_ = std::move(downloads);
    installs_ = std::move(installs);
}

// Made at most once. If creation fails, no strip is kept and stateHeight_ stays 0, so the pages
// take the whole container.
void CUMaterialWebDlg::CreateStateDialog() {
    if (stateDlg_) return;
    std::unique_ptr<CMtStateInfoDlg> strip(new CMtStateInfoDlg(m_hWnd));
    if (!strip->Create()) return;
    RECT own = strip->GetWindowRect();
    stateHeight_ = own.bottom - own.top;
    strip->ShowWindow(SW_SHOW);
    stateDlg_ = std::move(strip);
}

// Taken off both managers' lists before its window is destroyed; zeroing the height lets the pages
// fill the container again.
void CUMaterialWebDlg::DestroyStateDialog() {
    if (!stateDlg_) return;
    if (CMaterialNagWebDlg* page = GetMaterialPage()) {
        if (page->GetInetManager()) page->GetInetManager()->RemoveNotifyWindow(stateDlg_->m_hWnd);
        if (page->GetSetupManager()) page->GetSetupManager()->RemoveNotifyWindow(stateDlg_->m_hWnd);
    }
    if (stateDlg_->m_hWnd && ::IsWindow(stateDlg_->m_hWnd)) ::DestroyWindow(stateDlg_->m_hWnd);
    stateDlg_.reset();
    stateHeight_ = 0;
}

RECT CUMaterialWebDlg::GetPageArea(int width, int height) const {
    // The pages end where the strip begins: nothing of them lies under it.
    return {0, 0, width, height > stateHeight_ ? height - stateHeight_ : 0};
}

void CUMaterialWebDlg::PlaceStateDialog(int width, int height) {
    if (!stateDlg_ || !stateDlg_->m_hWnd) return;
    // Example: a 600-high container and a 40-high strip put the strip at top 560; in a container
    // no taller than the strip, it goes at 0.
    int top = height > stateHeight_ ? height - stateHeight_ : 0;
    stateDlg_->MoveWindow(0, top, width, stateHeight_, TRUE);
}

// The strip comes first so its height is known; managers given by SetManagersForPage are moved
// into this page, so a later page gets the program's own unless they are set again.
void CUMaterialWebDlg::CreateContentPage() {
    if (GetContentPage()) return;
    CreateStateDialog();
    std::unique_ptr<CMaterialNagWebDlg> page(new CMaterialNagWebDlg(m_hWnd, std::move(downloads_), std::move(installs_)));
    page->SetOwnerWnd(GetOwnerWnd());
    page->SetPageUrl(CInterface::GetConfigValue("MATERIAL", "MATERIAL"));
    CMaterialNagWebDlg* created = page.get();
    AdoptContentPage(std::move(page));
    if (GetContentPage() != created) return;
    g_materialPageWnd = created->m_hWnd;
    // The strip hears every task event of both managers.
    if (stateDlg_) {
        if (created->GetInetManager()) created->GetInetManager()->AddNotifyWindow(stateDlg_->m_hWnd);
        if (created->GetSetupManager()) created->GetSetupManager()->AddNotifyWindow(stateDlg_->m_hWnd);
    }
}

void CUMaterialWebDlg::CreateErrorPage() {
    if (!GetErrorPage()) AdoptErrorPage(std::unique_ptr<CUlDHtmlDialog>(new CMaterialErrWebDlg(m_hWnd)));
}

void CUMaterialWebDlg::CreateProcessPage() {
    if (!GetLoadingPage()) AdoptProcessPage(std::unique_ptr<CUlDHtmlDialog>(new CWebProgress(m_hWnd)));
}

BOOL CUMaterialWebDlg::OnInitDialog() {
    CUlWebCtDlg::OnInitDialog();
    // The error and loading pages were made before the strip took its part.
    RECT client = GetClientRect();
    PlacePages(client.right, client.bottom);
    PlaceStateDialog(client.right, client.bottom);
    EnsureFolderExists(GetMtMainFolder());
    return TRUE;
}

LRESULT CUMaterialWebDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The base class places the pages first; the strip then takes the bottom of the new size given
    // in lParam.
    case WM_SIZE: {
        LRESULT result = CUlWebCtDlg::WindowProc(message, wParam, lParam);
        PlaceStateDialog(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_DESTROY:
        // Off the managers' lists while the page and its managers still live.
        DestroyStateDialog();
        break;
    default:
        break;
    }
    return CUlWebCtDlg::WindowProc(message, wParam, lParam);
}
