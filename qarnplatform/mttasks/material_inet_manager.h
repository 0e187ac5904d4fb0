// Downloads material packages one at a time on a thread of its own: an HTTP
// GET into a temporary file named by the material id, then the package is
// unpacked into the material's download folder (Material\Sorc\<id>) and its
// description recorded in the material's Download row. Every step is
// reported to the registered windows with WM_MATERIAL_TASK_EVENT; each
// queued material ends with exactly one of the events 2 (downloaded),
// 3 (cancelled) and 4 (failed).
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "material_managers.h"
#include "material_task_events.h"
#include "notify_window_list.h"
#include "package_transfer.h"
#include "window/worker_thread.h"

// One queued download.
class CMtDlParam {
public:
    CMtDlParam() = default;
    CMtDlParam(const std::string& id, const std::string& name, const std::string& url, int state = 0)
        : id(id), name(name), url(url), state(state) {}
    CMtDlParam(const CMtDlParam&) = default;
    CMtDlParam& operator=(const CMtDlParam&) = default;
    virtual ~CMtDlParam() = default;

    std::string id;
    std::string name;  // as the page gave it
    std::string url;
    int state = 0;     // 0 waiting, 1 being downloaded (always the head)
};

// The download queue, in the order materials were added. Every operation
// takes the lock once, so that each of them is one step for the other
// threads.
class CMtDlParamMgr {
public:
    enum CancelOutcome { kCancelNotQueued, kCancelWaitingRemoved, kCancelRunningFlagged };

    virtual ~CMtDlParamMgr() = default;

    // Appends the item unless its id is queued already. The count after the
    // addition, or 0 when refused.
    int Add(const CMtDlParam& item);
    int GetCount() const;

    // Copies the head out and marks it as being downloaded; a cancel of an
    // earlier download is forgotten. FALSE when the queue is empty.
    BOOL TakeHead(CMtDlParam& out);
    // Removes the head when it is the item with this id.
    void RemoveHead(const std::string& id);
    // A waiting item is removed; the one being downloaded is asked to stop.
    CancelOutcome Cancel(const std::string& id);
    // Removes every waiting item and returns them, last first.
    std::vector<CMtDlParam> RemoveWaiting();
    // Asks the item being downloaded, whatever its id, to stop.
    void CancelRunning();
    // Whether the download of this id was asked to stop since it started.
    bool IsCancelRequested(const std::string& id) const;

private:
    int IndexOf(const std::string& id) const;  // with the lock held

    mutable std::mutex mutex_;
    std::vector<CMtDlParam> items_;
    std::string cancelledId_;  // the running id a cancel named
};

class CMaterialInetManager : public IMaterialDownloads {
public:
    // Starts the download thread; the temporary material folder is created
    // when missing.
    CMaterialInetManager();
    ~CMaterialInetManager() override;
    CMaterialInetManager(const CMaterialInetManager&) = delete;
    CMaterialInetManager& operator=(const CMaterialInetManager&) = delete;

    // request: the name, a comma and the address. FALSE (with event 4) for a
    // request without a comma or an id that is no material id; an id that is
    // queued already is not queued again (TRUE, no event).
    BOOL AddDownload(const std::string& id, const std::string& request) override;
    // Event 3 at once for a waiting or absent id; the download in progress
    // stops within a moment, whatever its server does, removes its download
    // file and reports event 3 itself.
    void CancelDownload(const std::string& id) override;
    // Event 3 for every waiting item, last first; the running one stays.
    void CancelWaiting();
    // Cancels everything, unregisters the windows and waits (handling the
    // messages sent to this thread) until the thread has ended, which it
    // does at once whatever a server is doing; a thread that does not end
    // in time is ended by force. TRUE when it ended by itself. Called by the
    // destructor.
    BOOL Stop();

    void AddNotifyWindow(HWND window) override { windows_.Add(window); }
    void RemoveNotifyWindow(HWND window) override { windows_.Remove(window); }

    // One transfer, with the limits of this manager: TRUE when the server
    // answered 200 with a Content-Length and exactly that many bytes were
    // written to the file. The progress goes to the windows as event 1. A
    // failed transfer leaves no file. A cancel or a stop ends it at once.
    BOOL DownloadFile(const CMtDlParam& item, const std::string& filePath);

    // The time-out of the answer and of any silence in the body.
    void SetTimeoutMs(DWORD timeoutMs) { limits_.timeoutMs = timeoutMs; }
    // Bytes handed over at most per progress event.
    void SetReadChunk(DWORD bytes) { limits_.readChunk = bytes ? bytes : kDefaultReadChunk; }
    // The body fails when fewer than bytes arrive in ms (counted from the
    // last time that many had arrived).
    void SetRateFloor(DWORD bytes, DWORD ms) {
        limits_.floorBytes = bytes;
        limits_.floorMs = ms;
    }

    CMtDlParamMgr& Queue() { return queue_; }

    static constexpr DWORD kDefaultTimeoutMs = 10000;
    // Reads of 1023 bytes cost WinINet and the windows a call each: a 50 MB
    // package took seconds. Up to 256 KiB at a time keeps pace with the
    // network and still reports progress several times a second.
    static constexpr DWORD kDefaultReadChunk = 256 * 1024;
    // A trickle must bring 64 KiB in every 30 s.
    static constexpr DWORD kDefaultFloorBytes = 64 * 1024;
    static constexpr DWORD kDefaultFloorMs = 30000;
    // The thread waits for no server: only the unpacking of a large
    // package can keep it a moment.
    static constexpr DWORD kStopGraceMs = 15000;

private:
    void DownloadThreadProc();
    // Unpacks the download file into the material's folder (replacing the
    // old one only when the new one is complete) and records the row; the
    // name read is returned. FALSE leaves the folder and the row as they were.
    BOOL UnpackAndRecord(const CMtDlParam& item, const std::string& filePath, tagDlFinishParam& finished);
    void NotifyWindows(int event, LPARAM data) { windows_.SendToAll(WM_MATERIAL_TASK_EVENT, event, data); }
    void NotifyId(int event, const std::string& id);

    CMtDlParamMgr queue_;
    std::atomic<bool> stop_{false};
    HANDLE wake_ = nullptr;
    CNotifyWindowList windows_;
    PackageTransferLimits limits_{kDefaultTimeoutMs, kDefaultReadChunk, kDefaultFloorBytes, kDefaultFloorMs};
    CWorkerThread thread_;
};
