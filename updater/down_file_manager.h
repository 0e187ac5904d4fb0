// Downloads of one batch over plain HTTP, one file after the other on a
// thread of their own. Each file is written to a part file (".pf"), checked
// against the announced size and, for a payload, against its SHA-256, and
// only then given its final name; each file gets up to five tries. The
// batch ends at the first file that fails for good, with one result code
// handed to the completion callback.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "version_rule.h"

// A thread that runs the object's Run.
class CThreadLight {
public:
    CThreadLight() = default;
    virtual ~CThreadLight();
    CThreadLight(const CThreadLight&) = delete;
    CThreadLight& operator=(const CThreadLight&) = delete;

    virtual void Run() = 0;

protected:
    bool StartThread();
    // Waits for the thread to end; after timeoutMs it is ended by force.
    void JoinThread(DWORD timeoutMs);

private:
    static DWORD WINAPI Entry(LPVOID self);
    HANDLE thread_ = nullptr;
};

struct CUDownloadJob {
    std::wstring url;
    std::wstring path;  // the final local path; the part file adds ".pf"
    std::wstring hash;  // empty: no content check (the version list)
};

// Internal codes of one try.
enum DownloadTry : int {
    kTryOk = 0,
    kTryInternetOpen = 1,
    kTryTooLarge = 2,
    kTryBadUrl = 3,
    kTryNotHttp = 4,
    kTryRead = 5,
    kTryOpenRequest = 6,
    kTrySend = 7,
    kTrySizeMismatch = 8,
    kTryCreatePart = 9,
    kTryWritePart = 10,
    kTryCommit = 11,
    kTryNotFound = 12,
    kTryConnect = 13,
    kTryStatus = 14,
    kTryHashMismatch = 15,
};

int ResultCodeOfTry(int internalCode);

typedef void (*DownloadDoneCallback)(int resultCode, void* user);

constexpr ULONGLONG kDefaultSizeLimit = 73400320;    // 70 MiB
constexpr ULONGLONG kBatchSizeLimit = 52428800;      // 50 MiB, set for every batch
constexpr int kTriesPerFile = 5;
constexpr DWORD kConnectTimeoutMs = 15000;
constexpr DWORD kSendTimeoutMs = 15000;
constexpr DWORD kReceiveTimeoutMs = 30000;

class CDownFileManager : public CThreadLight {
public:
    CDownFileManager();
    ~CDownFileManager() override;

    void SetCallback(DownloadDoneCallback callback, void* user) {
        callback_ = callback;
        user_ = user;
    }
    void SetTimeouts(DWORD connectMs, DWORD sendMs, DWORD receiveMs);

    // 0x4003 for an empty list. Otherwise one job per entry (target folder +
    // its name, "/" read as "\"), and the thread starts: 0. A batch still
    // running is stopped first. The size limit is kBatchSizeLimit unless
    // sizeLimit says otherwise.
    int DownMulti(const CUDownloadList& list, const std::wstring& targetFolder, ULONGLONG sizeLimit = kBatchSizeLimit);
    // The version list: one file, no content check.
    int DownOne(const std::wstring& url, const std::wstring& path);

    // Stops a running batch: its callback is not called.
    void Stop();

    void Run() override;

    // One try; the job's part file is path + ".pf".
    int DownloadOne(const CUDownloadJob& job);
    // Renames the part file to its final name, replacing an older file.
    static bool CommitPartFile(const std::wstring& partPath);

    DWORD LastSystemError() const { return lastSystemError_; }

private:
    int StartBatch();

    DownloadDoneCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::vector<CUDownloadJob> jobs_;
    ULONGLONG sizeLimit_ = kDefaultSizeLimit;
    DWORD lastSystemError_ = 0;
    DWORD connectTimeoutMs_ = kConnectTimeoutMs;
    DWORD sendTimeoutMs_ = kSendTimeoutMs;
    DWORD receiveTimeoutMs_ = kReceiveTimeoutMs;
    std::atomic<bool> stop_{false};
    // The open internet and request handles, so Stop can abort them.
    std::atomic<void*> session_{nullptr};
    std::atomic<void*> request_{nullptr};
};
