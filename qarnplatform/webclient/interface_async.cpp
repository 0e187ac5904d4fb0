// Requests on worker threads, with the reply handed to the requesting
// window on that window's own thread.
#include <process.h>

#include <memory>
#include <mutex>
#include <set>

#include "interface.h"

namespace {

// Replies whose worker is handing them over right now. A reply message is
// trusted only when its record is in here.
class IssuedReplies {
public:
    void Add(const tagAsyncReply* reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.insert(reply);
    }
    void Remove(const tagAsyncReply* reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.erase(reply);
    }
    bool Contains(const tagAsyncReply* reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        return replies_.count(reply) != 0;
    }

private:
    std::mutex mutex_;
    std::set<const tagAsyncReply*> replies_;
};

IssuedReplies& Issued() {
    static IssuedReplies* issued = new IssuedReplies;  // outlives every worker
    return *issued;
}

unsigned __stdcall RequestThreadEntry(void* request) {
    return static_cast<unsigned>(CInterface::AsyncRequestThread(static_cast<tagAsyncRequest*>(request)));
}

}  // namespace

const tagAsyncReply* AsyncReplyFromMessage(WPARAM wParam, LPARAM lParam) {
    const auto* reply = reinterpret_cast<const tagAsyncReply*>(wParam);
    if (!reply || lParam != 0 || !Issued().Contains(reply)) return nullptr;
    return reply;
}

void CInterface::AsyncRequest(tagAsyncRequest request) {
    auto* copy = new tagAsyncRequest(std::move(request));
    uintptr_t thread = _beginthreadex(nullptr, 0, RequestThreadEntry, copy, 0, nullptr);
    if (thread) {
        CloseHandle(reinterpret_cast<HANDLE>(thread));
        return;
    }
    // No thread: the request still ends, as a failure on this thread.
    tagAsyncReply reply;
    reply.tag = copy->tag;
    reply.extra = copy->extra;
    if (copy->callback) copy->callback(&reply, 0);
    delete copy;
}

int CInterface::AsyncRequestThread(tagAsyncRequest* request) {
    if (!request) return -1;
    std::unique_ptr<tagAsyncRequest> owned(request);

    std::string text;
    int result = PostRequest(owned->url, owned->params, &text);
    auto reply = std::make_unique<tagAsyncReply>();
    reply->tag = owned->tag;
    reply->result = result;
    if (result) reply->replyText = text;
    reply->extra = owned->extra;

    bool delivered = false;
    if (owned->replyWindow && IsWindow(owned->replyWindow)) {
        Issued().Add(reply.get());
        SetLastError(ERROR_SUCCESS);
        SendMessageA(owned->replyWindow, WM_ASYNC_HTTP_REPLY, reinterpret_cast<WPARAM>(reply.get()), 0);
        // The window may have gone between the test and the send.
        delivered = GetLastError() != ERROR_INVALID_WINDOW_HANDLE;
        Issued().Remove(reply.get());
    }
    if (!delivered && owned->callback) owned->callback(reply.get(), 0);
    return 0;
}
