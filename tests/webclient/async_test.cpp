// Asynchronous requests: the reply reaches the requesting window on that
// window's own thread, dispatched by tag; a window that is gone gets
// nothing, the callback gets the reply instead; forged messages are ignored.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "interface.h"
#include "platform_fixture.h"
#include "standin_client.h"

namespace {

// One reply copied out of the message or the callback, together with the id of the thread that
// handled it, so tests can compare that thread with the window's own.
struct ReceivedReply {
    std::string tag;
    int result;
    std::string replyText;
    std::string extra;
    DWORD thread;
};

// A window on a thread of its own that records the replies it is handed.
class ReplyWindow {
public:
    // ready_ is a manual-reset event created unsignaled. Run sets it only after hwnd_ and
    // threadId_ are stored, so once the bounded wait returns both accessors hold the window
    // thread's values.
    ReplyWindow() {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { Run(); });
        WaitForSingleObject(ready_, 30000);  // a loaded machine may start the thread late
    }
    // Destroy makes WM_DESTROY post the quit message that ends Run's loop, which is what lets join
    // return; ready_ is closed only after the thread is gone.
    ~ReplyWindow() {
        Destroy();
        thread_.join();
        CloseHandle(ready_);
    }

    HWND hwnd() const { return hwnd_; }
    DWORD threadId() const { return threadId_; }
    // Destroys the window on its own thread and ends that thread's loop.
    void Destroy() {
        // SendMessageA blocks until the window's thread has handled WM_CLOSE, so the window is
        // destroyed when Destroy returns. A second call, as the destructor makes after an explicit
        // Destroy, finds IsWindow false and sends nothing.
        if (hwnd_ && IsWindow(hwnd_)) SendMessageA(hwnd_, WM_CLOSE, 0, 0);
    }
    // Waits (bounded) until count replies arrived.
    std::vector<ReceivedReply> WaitFor(size_t count, DWORD timeoutMs = 10000) {
        // Polls every 20 ms. The unsigned subtraction keeps the elapsed time right across a
        // GetTickCount wraparound. The copy returned can hold fewer than count replies on timeout,
        // so callers check the size; WaitFor(1, 100) with nothing sent returns an empty vector
        // after about 100 ms.
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (replies_.size() >= count) return replies_;
            }
            Sleep(20);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return replies_;
    }
    int ignored() const { return ignored_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null until Run stores the pointer after CreateWindowA, so messages sent during creation
        // skip the reply branch and go to DefWindowProcA.
        auto* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (message == WM_ASYNC_HTTP_REPLY && self) {
            // A null result means the parameters were not accepted as a reply record. ignored_ is
            // atomic so that ignored() can read it from the test thread.
            const tagAsyncReply* reply = AsyncReplyFromMessage(wParam, lParam);
            if (!reply) {
                ++self->ignored_;
                return 0;
            }
            // Dispatch by tag, as the program's windows do.
            if (reply->tag == "Dvk_login" || reply->tag == "Dvk_HeartBeat" || reply->tag == "Dvk_News") {
                // Tags other than these three are consumed without being stored, so the
                // "Dvk_Other" request in the first test leaves three replies, not four.
                std::lock_guard<std::mutex> lock(self->mutex_);
                self->replies_.push_back(
                    {reply->tag, reply->result, reply->replyText, reply->extra, GetCurrentThreadId()});
            }
            return 0;
        }
        if (message == WM_CLOSE) {
            DestroyWindow(hwnd);
            return 0;
        }
        // The quit message makes GetMessageA return 0, ending Run and its thread.
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    // The class name is shared by every ReplyWindow. A later RegisterClassA of the same name
    // fails, but CreateWindowA still uses the class registered first, whose procedure is the same
    // Proc.
    void Run() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KestrinReplyWindow";
        RegisterClassA(&windowClass);
        // HWND_MESSAGE makes a message-only window: nothing is shown, and it receives only
        // messages sent or posted to it.
        hwnd_ = CreateWindowA("KestrinReplyWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // This is the thread running the message loop, the one the first test expects every reply
        // to be handled on.
        threadId_ = GetCurrentThreadId();
        SetEvent(ready_);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }

    HANDLE ready_;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ReceivedReply> replies_;
    std::atomic<int> ignored_{0};
};

// Only these five fields are set; the rest keep tagAsyncRequest's defaults, and the third test
// adds its callback afterwards.
tagAsyncRequest MakeRequest(const std::string& tag, HWND window, const std::string& url, const std::string& body,
                            const std::string& extra) {
    tagAsyncRequest request;
    request.tag = tag;
    request.replyWindow = window;
    request.url = url;
    request.params = body;
    request.extra = extra;
    return request;
}

// Callback side: the reply handed to the callback, and on which thread.
struct CallbackRecord {
    std::mutex mutex;
    std::vector<ReceivedReply> replies;
    // Manual-reset, so a wait that starts after RecordCallback has already fired still returns at
    // once.
    HANDLE called = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~CallbackRecord() { CloseHandle(called); }
};
// A global because the callback receives no user pointer. Each test sets it before issuing
// requests and clears it at the end.
CallbackRecord* g_callbackRecord = nullptr;

// Runs on whichever thread delivers the callback; the third test checks that this is not the test
// thread.
void RecordCallback(tagAsyncReply* reply, int) {
    std::lock_guard<std::mutex> lock(g_callbackRecord->mutex);
    g_callbackRecord->replies.push_back({reply->tag, reply->result, reply->replyText, reply->extra, GetCurrentThreadId()});
    SetEvent(g_callbackRecord->called);
}

using AsyncRequests = PlatformFixture;

TEST_F(AsyncRequests, RepliesReachTheWindowOnItsOwnThreadByTag) {
    ReplyWindow window;
    ASSERT_TRUE(window.hwnd());
    CInterface::AsyncRequest(MakeRequest("Dvk_login", window.hwnd(), Address("IP3", "URL "),
                                         CInterface::PackParams({"alice", "alice-pw"}, 0), "first"));
    CInterface::AsyncRequest(MakeRequest("Dvk_login", window.hwnd(), Address("IP3", "URL "),
                                         CInterface::PackParams({"dora", "dora-pw"}, 0), ""));
    CInterface::AsyncRequest(MakeRequest("Dvk_News", window.hwnd(), Address("MSG", "MSG"), "", "news"));
    CInterface::AsyncRequest(MakeRequest("Dvk_Other", window.hwnd(), Address("MSG", "MSG"), "", "not dispatched"));

    // Arrival order is not assumed, which is why the checks below branch on the tag instead of on
    // position.
    auto replies = window.WaitFor(3);
    ASSERT_EQ(3u, replies.size());
    int logins = 0;
    for (const auto& reply : replies) {
        EXPECT_EQ(window.threadId(), reply.thread);
        EXPECT_EQ(1, reply.result);
        std::string errcode;
        if (reply.tag == "Dvk_login") {
            ++logins;
            ASSERT_TRUE(standin_client::XmlChild(reply.replyText, "errcode", &errcode));
            // Each reply carries its own request's extra text, also an empty one.
            EXPECT_EQ(reply.extra == "first" ? "0" : "3", errcode) << reply.extra;
        } else {
            EXPECT_EQ("news", reply.extra);
            EXPECT_NE(std::string::npos, reply.replyText.find("<message>"));
        }
    }
    EXPECT_EQ(2, logins);
}

TEST_F(AsyncRequests, FailuresArriveAsResultZeroWithEmptyText) {
    ReplyWindow window;
    // The heartbeat path now answers with status 500. The second request goes to a port from
    // UnusedPort, so it cannot connect. Both must come back with result 0 and empty text, and
    // extra names which one failed.
    standin_client::SetFault("/client/online/index.php", "status=500");
    std::string body;
    CInterface::BuildHeartbeatParams("t", &body);
    CInterface::AsyncRequest(MakeRequest("Dvk_HeartBeat", window.hwnd(), Address("ONLINE", "ONLINE"), body, "500"));
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(standin_client::UnusedPort()) + "/x";
    CInterface::AsyncRequest(MakeRequest("Dvk_HeartBeat", window.hwnd(), unreachable, body, "down"));
    auto replies = window.WaitFor(2);
    ASSERT_EQ(2u, replies.size());
    for (const auto& reply : replies) {
        EXPECT_EQ(0, reply.result) << reply.extra;
        EXPECT_EQ("", reply.replyText) << reply.extra;
    }
}

TEST_F(AsyncRequests, AClosedWindowGetsNothingAndTheCallbackGetsTheReply) {
    CallbackRecord record;
    g_callbackRecord = &record;
    // Delays the login replies so that both requests are still pending when the window is
    // destroyed below.
    standin_client::SetFault("/client/login/index.php", "delay=700");
    HWND gone = nullptr;
    {
        ReplyWindow window;
        gone = window.hwnd();
        tagAsyncRequest withCallback = MakeRequest("Dvk_login", gone, Address("IP3", "URL "),
                                                   CInterface::PackParams({"alice", "alice-pw"}, 0), "late");
        withCallback.callback = RecordCallback;
        CInterface::AsyncRequest(withCallback);
        // No window and no callback: the reply is dropped.
        CInterface::AsyncRequest(MakeRequest("Dvk_login", gone, Address("IP3", "URL "),
                                             CInterface::PackParams({"bruno", "bruno-pw"}, 0), "dropped"));
        window.Destroy();
    }
    // From here on the reply window no longer exists, so only the callback can receive a reply.
    ASSERT_FALSE(IsWindow(gone));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(record.called, 10000));
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        ASSERT_EQ(1u, record.replies.size());
        EXPECT_EQ("late", record.replies[0].extra);
        EXPECT_EQ(1, record.replies[0].result);
        // The callback ran off the test thread, because no window remained to receive the reply.
        EXPECT_NE(GetCurrentThreadId(), record.replies[0].thread);
    }
    // Both requests reached the service; give the dropped one time to end.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 5000) {
        int logins = 0;
        for (const auto& entry : standin_client::Log()) logins += entry.size() > 1 && entry[1] == "/client/login/index.php";
        if (logins == 2) break;
        Sleep(50);
    }
    Sleep(1000);
    std::lock_guard<std::mutex> lock(record.mutex);
    EXPECT_EQ(1u, record.replies.size());
    // Cleared so the global does not keep pointing at the record, which is a local of this test.
    g_callbackRecord = nullptr;
}

TEST(AsyncReplyMessage, RecordsTheClientDidNotIssueAreIgnored) {
    ReplyWindow window;
    tagAsyncReply forged;
    forged.tag = "Dvk_login";
    forged.result = 1;
    // Each SendMessageA runs Proc before it returns, so right after these three calls ignored_
    // already counts the foreign struct pointer, the arbitrary number and the zero.
    SendMessageA(window.hwnd(), WM_ASYNC_HTTP_REPLY, reinterpret_cast<WPARAM>(&forged), 0);
    SendMessageA(window.hwnd(), WM_ASYNC_HTTP_REPLY, static_cast<WPARAM>(0x1234), 0);
    SendMessageA(window.hwnd(), WM_ASYNC_HTTP_REPLY, 0, 0);
    EXPECT_EQ(3, window.ignored());
    EXPECT_TRUE(window.WaitFor(1, 100).empty());
    // With a null argument AsyncRequestThread returns -1.
    EXPECT_EQ(-1, CInterface::AsyncRequestThread(nullptr));
}

}  // namespace
