/*
 * Keeps one process-wide set of (record address, kind, thread id) keys. SendPageRequest adds its
 * record through a scoped registration before SendMessageA and drops it when the call returns. The
 * main window's handler then asks RegisteredPageRecord whether lParam is such a key of the
 * handler's own thread, and reads the record only if it is.
 */
#include "page_request_registry.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <tuple>

#include "page_request_records.h"
#include "private_messages.h"

namespace {

// Records registered for a call, with the thread that registered them.
class RegisteredRecords {
public:
    using Key = std::tuple<const void*, PageRecordKind, DWORD>;

    void Add(const void* record, PageRecordKind kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.insert(Key{record, kind, ::GetCurrentThreadId()});
    }
    void Remove(const void* record, PageRecordKind kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = records_.find(Key{record, kind, ::GetCurrentThreadId()});
        // Erases one matching entry, not every copy. An outer registration of the same record
        // therefore survives the end of an inner, nested one.
        if (found != records_.end()) records_.erase(found);
    }
    bool HeldByThisThread(const void* record, PageRecordKind kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_.count(Key{record, kind, ::GetCurrentThreadId()}) != 0;
    }

private:
    std::mutex mutex_;
    std::multiset<Key> records_;
};

RegisteredRecords& Registered() {
    static RegisteredRecords* records = new RegisteredRecords;  // outlives every page
    return *records;
}

const void* RecordFromMessageOf(LPARAM lParam, PageRecordKind kind) {
    const void* record = reinterpret_cast<const void*>(lParam);
    // A message sent from another thread or process never carries a record
    // of this thread's pages.
    if (!record || ::InSendMessage()) return nullptr;
    // The thread id is part of the key, so an lParam that merely equals a record registered on
    // another thread is refused.
    return Registered().HeldByThisThread(record, kind) ? record : nullptr;
}

}  // namespace

CPageRequestRegistration::CPageRequestRegistration(const void* record, PageRecordKind kind)
    : record_(record), kind_(kind) {
    if (record_) Registered().Add(record_, kind_);
}

CPageRequestRegistration::~CPageRequestRegistration() {
    if (record_) Registered().Remove(record_, kind_);
}

LRESULT SendPageRequest(HWND mainWindow, UINT message, WPARAM kind, const void* record, PageRecordKind recordKind) {
    if (!mainWindow || !::IsWindow(mainWindow)) return -1;
    // The registration lives exactly as long as SendMessageA. The key holds the sending thread,
    // and a send from another thread makes InSendMessage true, so only a main window on this
    // thread can read the record.
    CPageRequestRegistration registration(record, recordKind);
    return ::SendMessageA(mainWindow, message, kind, reinterpret_cast<LPARAM>(record));
}

LRESULT SendPayPointsRequest(HWND mainWindow, WPARAM code, const char* kind, const std::string& id,
                             const std::string& points) {
    tagPayPointsRequest request;
    request.id = id;
    request.kind = kind;
    // Text with no leading digits becomes 0 points.
    request.points = std::atoi(points.c_str());
    return SendPageRequest(mainWindow, WM_PAY_POINTS_REQUEST, code, &request, PageRecordKind::kPayPoints);
}

const void* RegisteredPageRecord(LPARAM lParam, PageRecordKind kind) { return RecordFromMessageOf(lParam, kind); }
