/*
 * Downloads one file or a batch over plain HTTP with WinINet on a worker thread, and unless
 * stopped reports one result code through a callback. DownMulti or DownOne stop any running batch,
 * fill jobs_ and start the thread; Run copies the jobs and tries each up to kTriesPerFile times.
 * Every try writes a ".pf" part file, checks it against the Content-Length and, when the list
 * gives one, the SHA-256, then renames it over the target. Stop may come from another thread: it
 * sets stop_, closes the handles DownloadOne published in session_ and request_ so blocked WinINet
 * calls return, and joins the thread.
 */
#include "down_file_manager.h"

#include <wininet.h>

#include "content_hash.h"
#include "path_exists.h"
#include "update_codes.h"
#include "wide_text.h"

namespace {

// Each download goes to the target path plus this suffix and is renamed only once complete and
// checked.
const wchar_t kPartSuffix[] = L".pf";
const DWORD kReadChunk = 64 * 1024;
// How long Stop waits for the thread before JoinThread terminates it.
const DWORD kStopWaitMs = 5000;

// Closes a WinINet handle when it leaves scope; copying is deleted so a handle is never closed
// twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// Closes the handle a slot holds unless another thread took it first.
struct HandleSlotCloser {
    // Shared with Stop: whichever side exchanges the pointer to null first closes the handle, so
    // each handle is closed once, whether by the try that opened it or by Stop.
    std::atomic<void*>& slot;
    ~HandleSlotCloser() {
        if (HINTERNET open = static_cast<HINTERNET>(slot.exchange(nullptr))) InternetCloseHandle(open);
    }
};

bool IsTimeout(DWORD error) { return error == ERROR_INTERNET_TIMEOUT; }

// The header comes back as text, with size in bytes as HttpQueryInfoW expects; a value not
// starting with a digit, such as an empty one, counts as missing.
bool QueryNumber(HINTERNET request, DWORD what, ULONGLONG* value) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!HttpQueryInfoW(request, what, text, &size, nullptr)) return false;
    if (text[0] < L'0' || text[0] > L'9') return false;
    *value = wcstoull(text, nullptr, 10);
    return true;
}

bool EnsureParentFolders(const std::wstring& path) {
    // The search starts at index 3 to pass a drive root such as "C:\", and folders of two
    // characters or ending in ":" are skipped; "C:\a\b\f.pf" makes "C:\a", then "C:\a\b".
    for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
        std::wstring folder = path.substr(0, slash);
        if (folder.size() <= 2 || folder.back() == L':') continue;
        if (PathExists(folder)) continue;
        // ERROR_ALREADY_EXISTS covers another process making the folder in the meantime.
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

}  // namespace

// Maps the internal try codes to the update codes the callback receives; codes with no case of
// their own, such as kTryConnect and kTryStatus, become the general download failure.
int ResultCodeOfTry(int internalCode) {
    switch (internalCode) {
        case kTryOk: return update_code::kOk;
        case kTryInternetOpen: return update_code::kInternetOpenFailed;
        case kTryTooLarge: return update_code::kTooLarge;
        case kTryBadUrl: return update_code::kBadUrl;
        case kTryNotHttp: return update_code::kNotHttp;
        case kTryRead: return update_code::kReadFailed;
        case kTryOpenRequest: return update_code::kOpenRequestFailed;
        case kTrySend: return update_code::kSendFailed;
        case kTrySizeMismatch: return update_code::kSizeMismatch;
        case kTryCreatePart: return update_code::kCreatePartFailed;
        case kTryWritePart: return update_code::kWritePartFailed;
        case kTryCommit: return update_code::kCommitFailed;
        case kTryNotFound: return update_code::kNotFound;
        case kTryHashMismatch: return update_code::kHashMismatch;
        default: return update_code::kDownloadFailed;
    }
}

// Gives the thread 100 ms before JoinThread forces it to end.
CThreadLight::~CThreadLight() { JoinThread(100); }

bool CThreadLight::StartThread() {
    // One thread at a time: a second start fails until JoinThread has cleared thread_.
    if (thread_) return false;
    thread_ = CreateThread(nullptr, 0, &CThreadLight::Entry, this, 0, nullptr);
    return thread_ != nullptr;
}

void CThreadLight::JoinThread(DWORD timeoutMs) {
    if (!thread_) return;
    // A thread that outlasts the wait is terminated and a trace is logged; the handle is closed
    // either way.
    if (WaitForSingleObject(thread_, timeoutMs) != WAIT_OBJECT_0) {
        TerminateThread(thread_, 1);
        UpdaterTrace(L"等待下载线程退出超时, 线程已被强制结束");
    }
    CloseHandle(thread_);
    thread_ = nullptr;
}


DWORD WINAPI CThreadLight::Entry(LPVOID self) {
    // Runs the object passed as parameter, which must outlive the thread; the destructors of
    // CDownFileManager and of this class join the thread first.
    static_cast<CThreadLight*>(self)->Run();
    OutputDebugStringW(L"thread of threadObj exit\n");
    return 0;
}

CDownFileManager::CDownFileManager() = default;

CDownFileManager::~CDownFileManager() { Stop(); }

void CDownFileManager::SetTimeouts(DWORD connectMs, DWORD sendMs, DWORD receiveMs) {
    connectTimeoutMs_ = connectMs;
    sendTimeoutMs_ = sendMs;
    receiveTimeoutMs_ = receiveMs;
}

void CDownFileManager::Stop() {
    // Set before the handles are closed, so the thread woken by its failing call sees it and
    // returns without calling back.
    stop_ = true;
    // Closing the handles ends a blocking WinInet call.
    if (HINTERNET request = static_cast<HINTERNET>(request_.exchange(nullptr))) InternetCloseHandle(request);
    if (HINTERNET session = static_cast<HINTERNET>(session_.exchange(nullptr))) InternetCloseHandle(session);
    // Once the thread is gone stop_ is cleared, so the next batch can run.
    JoinThread(kStopWaitMs);
    stop_ = false;
}

int CDownFileManager::DownMulti(const CUDownloadList& list, const std::wstring& targetFolder, ULONGLONG sizeLimit) {
    // An empty list returns at once, without stopping a batch that is running.
    if (list.empty()) return update_code::kEmptyBatch;
    // The old thread must be gone before jobs_ and sizeLimit_ change, since it reads them.
    Stop();
    sizeLimit_ = sizeLimit;
    jobs_.clear();
    for (const auto& entry : list) {
        CUDownloadJob job;
        job.url = entry.second.url;
        std::wstring name = entry.second.name;
        for (wchar_t& c : name) {
            // Names in the list use "/"; turning them into "\" lets EnsureParentFolders find each
            // folder level. targetFolder is joined without a separator, so it must end in one.
            if (c == L'/') c = L'\\';
        }
        job.path = targetFolder + name;
        job.hash = entry.second.hash;
        jobs_.push_back(job);
    }
    return StartBatch();
}

int CDownFileManager::DownOne(const std::wstring& url, const std::wstring& path) {
    Stop();
    // A single file gets the batch size limit and no hash check.
    sizeLimit_ = kBatchSizeLimit;
    jobs_.clear();
    CUDownloadJob job;
    job.url = url;
    job.path = path;
    jobs_.push_back(job);
    return StartBatch();
}

int CDownFileManager::StartBatch() {
    return StartThread() ? update_code::kOk : update_code::kDownloadFailed;
}

void CDownFileManager::Run() {
    // Works on a copy, so later changes to jobs_ cannot touch the running batch.
    std::vector<CUDownloadJob> jobs = jobs_;
    int failure = kTryOk;
    for (const CUDownloadJob& job : jobs) {
        const std::wstring part = job.path + kPartSuffix;
        int code = kTryOk;
        // A Stop ends the tries early; a file that is too large or missing is not tried again, as
        // another try would get the same answer.
        for (int attempt = 0; attempt < kTriesPerFile && !stop_; ++attempt) {
            code = DownloadOne(job);
            // The hash is checked on the part file before it is committed, so content that differs
            // never replaces the target.
            if (code == kTryOk && !job.hash.empty() && HashFile(part) != job.hash) {
                // Not the content the list names: a swapped or damaged file.
                UpdaterTrace(L"error, down, content hash differs: " + job.url);
                code = kTryHashMismatch;
            }
            if (code == kTryOk) {
                // A failed rename is not tried again.
                if (!CommitPartFile(part)) code = kTryCommit;
                break;
            }
            if (code == kTryTooLarge || code == kTryNotFound) break;
        }
        if (code != kTryOk) {
            // Only a part whose hash differs is deleted; parts left by other failures stay and are
            // overwritten by a later try.
            if (code == kTryHashMismatch) DeleteFileW(part.c_str());
            failure = code;
            break;
        }
    }
    // A stopped batch reports nothing.
    if (stop_) return;
    if (failure != kTryOk) UpdaterTrace(L"down, fail, will retry,code", failure);
    if (callback_) callback_(ResultCodeOfTry(failure), user_);
}

int CDownFileManager::DownloadOne(const CUDownloadJob& job) {
    const std::wstring part = job.path + kPartSuffix;
    // INTERNET_OPEN_TYPE_PRECONFIG uses the system's proxy settings.
    HINTERNET session = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) {
        lastSystemError_ = GetLastError();
        return kTryInternetOpen;
    }
    // Closed last, by this try or by Stop, whichever takes it first.
    session_ = session;
    HandleSlotCloser closeSession{session_};
    if (stop_) return kTryConnect;
    // Time limits in milliseconds for connecting, sending and receiving on this session.
    InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeoutMs_, sizeof connectTimeoutMs_);
    InternetSetOptionW(session, INTERNET_OPTION_SEND_TIMEOUT, &sendTimeoutMs_, sizeof sendTimeoutMs_);
    InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeoutMs_, sizeof receiveTimeoutMs_);
    InternetSetOptionW(session, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receiveTimeoutMs_, sizeof receiveTimeoutMs_);

    wchar_t host[256] = {}, object[2048] = {};
    URL_COMPONENTSW parts;
    ZeroMemory(&parts, sizeof parts);
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.lpszUrlPath = object;
    parts.dwUrlPathLength = ARRAYSIZE(object);
    // A non-zero length with no buffer asks InternetCrackUrlW to locate the scheme, so nScheme
    // gets filled.
    parts.dwSchemeLength = 1;
    // An empty address, one without a host, or one whose host or path does not fit the buffers
    // counts as bad.
    if (job.url.empty() || !InternetCrackUrlW(job.url.c_str(), 0, 0, &parts) || !host[0]) {
        lastSystemError_ = GetLastError();
        return kTryBadUrl;
    }
    // Only http is accepted; https and other schemes are refused.
    if (parts.nScheme != INTERNET_SCHEME_HTTP) return kTryNotHttp;

    InternetHandle connection(
        InternetConnectW(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) {
        lastSystemError_ = GetLastError();
        return kTryConnect;
    }
    // Every request goes to the server, with no cache, cookies or dialogs, and redirects are not
    // followed, so any 3xx answer ends as a status failure.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    // An empty path asks for "/".
    HINTERNET request = HttpOpenRequestW(connection.get(), L"GET", object[0] ? object : L"/", nullptr, nullptr,
                                         nullptr, flags, 0);
    // Closed first, by this try or by Stop: closing it ends a wait on the
    // server at once.
    request_ = request;
    HandleSlotCloser closeRequest{request_};
    if (!request) {
        lastSystemError_ = GetLastError();
        return kTryOpenRequest;
    }
    // The request takes its own limits: not every WinINet hands the
    // session's down to its requests.
    InternetSetOptionW(request, INTERNET_OPTION_SEND_TIMEOUT, &sendTimeoutMs_, sizeof sendTimeoutMs_);
    InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeoutMs_, sizeof receiveTimeoutMs_);
    // Time-outs and refused, aborted or reset connections become kTryConnect; any other send error
    // becomes kTrySend.
    if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
        lastSystemError_ = GetLastError();
        // No answer in time, no server, or a connection the server gave up:
        // a stall or a failed connection. (Wine reports a receive time-out
        // while waiting for the answer as an aborted connection.)
        bool noConnection = IsTimeout(lastSystemError_) || lastSystemError_ == ERROR_INTERNET_CANNOT_CONNECT ||
                            lastSystemError_ == ERROR_INTERNET_CONNECTION_ABORTED ||
                            lastSystemError_ == ERROR_INTERNET_CONNECTION_RESET;
        return noConnection ? kTryConnect : kTrySend;
    }
    ULONGLONG status = 0, announced = 0;
    if (!QueryNumber(request, HTTP_QUERY_STATUS_CODE, &status)) return kTryStatus;
    // A 404 stops the tries for this file, while any other status but 200 is tried again.
    if (status == 404) return kTryNotFound;
    if (status != 200) return kTryStatus;
    // A missing or zero Content-Length fails before any file is made.
    if (!QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, &announced) || announced == 0) {
        UpdaterTrace(L"error get file size, path:" + job.url);
        // Without a size the bytes cannot be checked: nothing is written.
        return kTryCommit;
    }
    // Refused before any byte is read, e.g. an announced 200 MB against a 100 MB limit.
    if (announced > sizeLimit_) return kTryTooLarge;

    if (!EnsureParentFolders(part)) return kTryCreatePart;
    // CREATE_ALWAYS empties a part left by an earlier try, and share mode 0 keeps others out while
    // it is written.
    HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        lastSystemError_ = GetLastError();
        return kTryCreatePart;
    }
    std::vector<char> buffer(kReadChunk);
    ULONGLONG total = 0;
    int code = kTryOk;
    // Reads in 64 KiB chunks; a total beyond the announced size stops the try before those bytes
    // are written.
    for (int chunk = 1;; ++chunk) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer.data(), kReadChunk, &read)) {
            lastSystemError_ = GetLastError();
            // A time-out while reading the body counts as a stalled connection, like one in
            // connecting.
            code = IsTimeout(lastSystemError_) ? kTryConnect : kTryRead;
            break;
        }
        if (read == 0) break;
        total += read;
        if (total > announced) {
            code = kTrySizeMismatch;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file, buffer.data(), read, &written, nullptr) || written != read) {
            lastSystemError_ = GetLastError();
            UpdaterTrace(L"Down, occur fileException");
            code = kTryWritePart;
            break;
        }
        // Sleeps 10 ms after every tenth chunk, that is about every 640 KiB.
        if (chunk % 10 == 0) Sleep(10);
        // A Stop while reading ends the try as a read failure; Run then sees stop_ and neither
        // tries again nor calls back.
        if (stop_) {
            code = kTryRead;
            break;
        }
    }
    // The data reaches the disk before the checks, and a failed flush fails a try that was
    // otherwise good.
    if (!FlushFileBuffers(file) && code == kTryOk) code = kTryWritePart;
    CloseHandle(file);
    // A body shorter than announced, e.g. 900 of 1000 bytes, is caught here.
    if (code == kTryOk && total != announced) {
        UpdaterTrace(L"error, down, file size not consistent");
        code = kTrySizeMismatch;
    }
    if (code != kTryOk) UpdaterTrace(L"error down file:" + DecimalText(lastSystemError_) + L"," + DecimalText(code));
    return code;
}

bool CDownFileManager::CommitPartFile(const std::wstring& partPath) {
    const std::wstring suffix = kPartSuffix;
    // Only a path that ends in ".pf" with something before it is accepted; the target is that path
    // without the suffix.
    if (partPath.size() <= suffix.size() || partPath.compare(partPath.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::wstring finalPath = partPath.substr(0, partPath.size() - suffix.size());
    DWORD attributes = GetFileAttributesW(finalPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        // MoveFileExW cannot replace a read-only file, so that attribute is cleared first.
        SetFileAttributesW(finalPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    // One rename that replaces the older file: it stays until the new one
    // is complete and checked.
    if (!MoveFileExW(partPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        UpdaterTrace(L"renameFilePath:" + finalPath);
        UpdaterTrace(L"error, downing recoverName, rename file fail");
        return false;
    }
    return true;
}
