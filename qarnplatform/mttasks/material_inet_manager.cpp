/*
 * Runs the material downloads: a queue shared between callers and one worker thread, guarded by
 * the queue's mutex. AddDownload checks the id, splits the request and queues it; the first item
 * wakes the thread, and later ones are announced as queued. For each head item, the thread
 * downloads into the temporary folder, unpacks into a ".part" folder, moves the material folder
 * into place and records its date, name, guid and type in the Download table. It then takes the
 * item off the queue and tells the windows the outcome. Waiting items are cancelled by removal;
 * the running one by a flag that the transfer polls. Stop clears the windows, flags the running
 * item, wakes the thread and waits for it.
 */
#include "material_inet_manager.h"

#include <algorithm>
#include <cstdint>

#include "analysis_mt_info_pack.h"
#include "file_utils.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "mt_web_process.h"
#include "path_exists.h"
#include "pathhelper.h"

namespace {

// Owns one file handle and closes it once. CreateFileA failing yields INVALID_HANDLE_VALUE, which
// IsOpen treats as no handle.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : handle_(handle) {}
    ~CFileHandle() { Close(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Close resets the handle, so the destructor does nothing after an explicit Close.
    void Close() {
        if (IsOpen()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Succeeds only when WriteFile succeeds and every byte is written.
bool WriteAll(HANDLE file, const char* data, DWORD size) {
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

// --- The queue ----------------------------------------------------------------

int CMtDlParamMgr::IndexOf(const std::string& id) const {
    // Callers hold mutex_. Returns the first match, or -1 when the id is not queued.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int CMtDlParamMgr::Add(const CMtDlParam& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A duplicate id returns 0 and adds nothing. Otherwise the new size is returned, so 1 means
    // the queue was empty.
    if (IndexOf(item.id) >= 0) return 0;
    items_.push_back(item);
    return static_cast<int>(items_.size());
}

int CMtDlParamMgr::GetCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(items_.size());
}

BOOL CMtDlParamMgr::TakeHead(CMtDlParam& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return FALSE;
    // State 1 marks the head as running; it stays queued until RemoveHead, so adding the same id
    // meanwhile returns 0. Clearing the flag keeps an older cancel from stopping this run.
    items_.front().state = 1;
    cancelledId_.clear();
    out = items_.front();
    return TRUE;
}

void CMtDlParamMgr::RemoveHead(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a head with this id is removed; a cancel flag for the id goes too.
    if (!items_.empty() && items_.front().id == id) items_.erase(items_.begin());
    if (cancelledId_ == id) cancelledId_.clear();
}

CMtDlParamMgr::CancelOutcome CMtDlParamMgr::Cancel(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    int index = IndexOf(id);
    if (index < 0) return kCancelNotQueued;
    // A running item cannot simply be erased: the flag is set instead, and the worker finds it
    // through IsCancelRequested.
    if (items_[index].state != 0) {
        cancelledId_ = id;
        return kCancelRunningFlagged;
    }
    items_.erase(items_.begin() + index);
    return kCancelWaitingRemoved;
}

std::vector<CMtDlParam> CMtDlParamMgr::RemoveWaiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CMtDlParam> removed;
    // Walking backwards keeps erasing at i from shifting items not yet visited. The result lists
    // the removed items in reverse queue order.
    for (size_t i = items_.size(); i-- > 0;) {
        if (items_[i].state == 0) {
            removed.push_back(items_[i]);
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return removed;
}

void CMtDlParamMgr::CancelRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the head can be running.
    if (!items_.empty() && items_.front().state != 0) cancelledId_ = items_.front().id;
}

bool CMtDlParamMgr::IsCancelRequested(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty id never counts as cancelled.
    return !id.empty() && cancelledId_ == id;
}

// --- The manager --------------------------------------------------------------

CMaterialInetManager::CMaterialInetManager() {
    // Manual reset, initially unset: the worker resets it after each wake. The temporary folder
    // exists before the thread starts.
    wake_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EnsureFolderExists(GetMtTempFolder());
    thread_.Start([this](const CWorkerThread&) { DownloadThreadProc(); });
}

CMaterialInetManager::~CMaterialInetManager() {
    Stop();
    if (wake_) ::CloseHandle(wake_);
}

void CMaterialInetManager::NotifyId(int event, const std::string& id) {
    NotifyWindows(event, reinterpret_cast<LPARAM>(&id));
}

BOOL CMaterialInetManager::AddDownload(const std::string& id, const std::string& request) {
    size_t comma = request.find(',');
    // The id names the download file: anything else than a material id is
    // refused before it reaches a path.
    if (comma == std::string::npos || !IsValidMaterialId(id) || stop_) {
        NotifyId(kEventDownloadFailed, id);
        return FALSE;
    }
    // The first two comma-separated fields are used and the rest is ignored: "a,b,c" gives "a" and
    // "b", and "a,b" gives "a" and "b".
    size_t next = request.find(',', comma + 1);
    CMtDlParam item(id, request.substr(0, comma), request.substr(comma + 1, next == std::string::npos
                                                                                 ? std::string::npos
                                                                                 : next - comma - 1));
    int count = queue_.Add(item);
    // 1 means the worker may be waiting on an empty queue, so it is woken. A duplicate (0) gets
    // neither a wake nor an event.
    if (count == 1) {
        ::SetEvent(wake_);
    } else if (count > 1) {
        tagDlBeginParam begin{item.id, item.name};
        NotifyWindows(kEventDownloadQueued, reinterpret_cast<LPARAM>(&begin));
    }
    return TRUE;
}

// An id that is not queued and a waiting item that was removed both get the cancelled event at
// once.
void CMaterialInetManager::CancelDownload(const std::string& id) {
    // The thread reports a running download's cancel when it has stopped.
    if (queue_.Cancel(id) != CMtDlParamMgr::kCancelRunningFlagged) NotifyId(kEventDownloadCancelled, id);
}

void CMaterialInetManager::CancelWaiting() {
    for (const CMtDlParam& item : queue_.RemoveWaiting()) NotifyId(kEventDownloadCancelled, item.id);
}

BOOL CMaterialInetManager::Stop() {
    // Only the first call tears down; later calls, such as the destructor's after an explicit
    // Stop, just wait again.
    if (!stop_) {
        CancelWaiting();
        // From here on the thread sends to no window: none can be waiting on
        // the thread that is about to wait for it.
        windows_.Clear();
        queue_.CancelRunning();
        stop_ = true;
        // Wakes a worker blocked on an empty queue so it sees stop_.
        if (wake_) ::SetEvent(wake_);
    }
    // Waits for the worker for at most kStopGraceMs.
    return thread_.StopPumping(kStopGraceMs);
}

void CMaterialInetManager::DownloadThreadProc() {
    // stop_ is checked between items; a download in progress ends through the transfer's abort
    // callback instead.
    while (!stop_) {
        CMtDlParam item;
        // An empty queue waits for a wake, resets the event and goes round to check stop_ and the
        // queue again.
        if (!queue_.TakeHead(item)) {
            ::WaitForSingleObject(wake_, INFINITE);
            ::ResetEvent(wake_);
            continue;
        }
        tagDlBeginParam begin{item.id, item.name};
        NotifyWindows(kEventDownloadStarted, reinterpret_cast<LPARAM>(&begin));

        std::string filePath = GetMtTempItemFolder(item.id);
        tagDlFinishParam finished;
        // Unpacking runs only after a complete download. The temporary file is deleted either way.
        BOOL ok = DownloadFile(item, filePath) && UnpackAndRecord(item, filePath, finished);
        ::DeleteFileA(filePath.c_str());
        // The flag is checked only on failure, so a download that finishes despite a late cancel
        // is reported as done.
        bool cancelled = !ok && queue_.IsCancelRequested(item.id);
        // Off the queue before the last word, so that the material can be
        // queued again as soon as a window hears of its end.
        queue_.RemoveHead(item.id);
        if (ok) {
            NotifyWindows(kEventDownloaded, reinterpret_cast<LPARAM>(&finished));
        } else {
            NotifyId(cancelled ? kEventDownloadCancelled : kEventDownloadFailed, item.id);
        }
    }
}

BOOL CMaterialInetManager::DownloadFile(const CMtDlParam& item, const std::string& filePath) {
    // The transfer polls this callback and aborts on stop or on a cancel of this item.
    CPackageTransfer transfer(limits_, [this, &item] { return stop_ || queue_.IsCancelRequested(item.id); });
    int length = 0;
    if (!transfer.Open(item.url, &length)) return FALSE;

    // A leftover file is removed. CREATE_ALWAYS with no sharing then opens it for this writer
    // alone.
    if (PathExists(filePath)) ::DeleteFileA(filePath.c_str());
    CFileHandle file(::CreateFileA(filePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return FALSE;

    std::vector<char> bytes;
    int64_t received = 0;
    bool ok = false;
    for (;;) {
        const CPackageTransfer::Step next = transfer.Next(&bytes);
        if (next == CPackageTransfer::kEnd) {
            // Complete only with every announced byte.
            ok = received == length;
            break;
        }
        // Any step other than bytes or the end leaves ok false.
        if (next != CPackageTransfer::kBytes) break;
        received += static_cast<int64_t>(bytes.size());
        // Exceeding the announced length fails at once: with 1000 announced, chunks of 600 and 500
        // reach 1100 and stop.
        if (received > length || !WriteAll(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()))) break;
        tagDlStepParam step{length, static_cast<int>(received), item.id};
        NotifyWindows(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    }
    // Closed before deleting, since a file opened without delete sharing cannot be deleted while
    // its handle is open.
    file.Close();
    if (!ok) ::DeleteFileA(filePath.c_str());
    return ok ? TRUE : FALSE;
}

BOOL CMaterialInetManager::UnpackAndRecord(const CMtDlParam& item, const std::string& filePath,
                                           tagDlFinishParam& finished) {
    EnsureFolderExists(GetMtSorcFolder());
    // Unpacked beside the material's folder first: a broken package leaves
    // the material as it was.
    const std::string staging = GetMtDownloadFolder(item.id + ".part");
    // A ".part" folder left by an earlier run is cleared first.
    if (PathExists(staging)) DeletePath(staging);
    CAnalysisMtInfoPack package;
    package.SetPackageFile(filePath, "");
    package.SetTargetFolder(staging + "\\");
    BOOL unpacked = package.Extract();
    // The package unpacks into a subfolder named by the id. An empty name, whether from a failed
    // extraction or a missing description, fails the install.
    const std::string unpackedFolder = staging + "\\" + item.id;
    CMtWebProcess description;
    std::string name = unpacked ? description.ReadName(unpackedFolder) : std::string();
    if (name.empty()) {
        DeletePath(staging);
        return FALSE;
    }
    std::string guid = description.ReadGuid(unpackedFolder);
    std::string type = description.ReadType(unpackedFolder);

    const std::string folder = GetMtDownloadFolder(item.id);
    // MoveFileExA with flags 0 does not replace an existing folder, so the old folder is removed
    // first; if it cannot be removed, the download fails.
    if (PathExists(folder) && !DeletePath(folder)) {
        DeletePath(staging);
        return FALSE;
    }
    BOOL moved = ::MoveFileExA(unpackedFolder.c_str(), folder.c_str(), 0);
    // The staging folder goes whether or not the move succeeded.
    DeletePath(staging);
    if (!moved) return FALSE;

    finished.id = item.id;
    finished.name = name;
    finished.date = CAnalysisMtInfoPack::NowText();
    CMtDbDlTabHelper db;
    // Stops at the first setter that fails, and then returns FALSE with the folder already in
    // place.
    BOOL recorded = db.SetDate(item.id, finished.date) && db.SetName(item.id, name) && db.SetGuid(item.id, guid) &&
                    db.SetType(item.id, type);
    return recorded;
}
