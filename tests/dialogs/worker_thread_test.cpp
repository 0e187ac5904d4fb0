// Stopping a worker thread that is waiting on a window of the stopping thread.
#include <gtest/gtest.h>

#include <windows.h>

#include "window/worker_thread.h"

namespace {

// Counts each WM_APP into the int whose address Receiver stores in the window's GWLP_USERDATA;
// every other message gets the default handling.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++*reinterpret_cast<int*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A 1x1 popup window created on the constructing thread, so a SendMessageA to it from another
// thread waits until this thread dispatches sent messages.
class Receiver {
public:
    Receiver() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &CountingProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        // Each test builds its own Receiver under this class name; the result of the repeated
        // registration below is not checked, and the window creation after it uses the same name.
        wc.lpszClassName = "KestrinWorkerReceiver";
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));
    }
    // Only the window is destroyed; the class stays registered for the next Receiver.
    ~Receiver() { ::DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
    // Number of WM_APP messages dispatched to the window; its address is stored in the window, so
    // the object must outlive the window's messages.
    int handled = 0;
};

// The body sends to the window until it is asked to stop: a stop that
// does not handle sent messages can only end it by force.
void SendUntilStopped(const CWorkerThread& self, HWND window, HANDLE sending) {
    ::SetEvent(sending);
    while (!self.StopRequested()) ::SendMessageA(window, WM_APP, 0, 0);
    ::SendMessageA(window, WM_APP, 0, 0);  // a last word while the stop waits
}

// Waiting on the event first makes sure the body is already sending, and so blocked on this
// thread's window, before the stop begins.
TEST(WorkerThread, StopPumpingHandlesTheThreadsMessagesAndLetsItEndByItself) {
    Receiver receiver;
    HANDLE sending = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&](const CWorkerThread& self) { SendUntilStopped(self, receiver.hwnd, sending); }));
    // WaitForSingleObject dispatches no sent messages, so from here the worker stays blocked in
    // its first send until the stop runs.
    ASSERT_EQ(::WaitForSingleObject(sending, 5000), WAIT_OBJECT_0);
    ULONGLONG before = ::GetTickCount64();
    EXPECT_TRUE(worker.StopPumping(5000));
    // Well under the 5000 ms allowed, so the thread ended by itself rather than by the timeout
    // running out.
    EXPECT_LT(::GetTickCount64() - before, 4000u);
    EXPECT_GE(receiver.handled, 1);
    EXPECT_FALSE(worker.IsRunning());
    ::CloseHandle(sending);
}

// Same blocked worker as above, but Stop(200) is expected to return false for it.
TEST(WorkerThread, PlainStopStillEndsAThreadThatWaitsOnThisThreadByForce) {
    Receiver receiver;
    HANDLE sending = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&](const CWorkerThread& self) { SendUntilStopped(self, receiver.hwnd, sending); }));
    ASSERT_EQ(::WaitForSingleObject(sending, 5000), WAIT_OBJECT_0);
    EXPECT_FALSE(worker.Stop(200));
    ::CloseHandle(sending);
}

TEST(WorkerThread, WaitAllPumpingSentKeepsPostedMessagesQueued) {
    Receiver receiver;
    ::PostMessageA(receiver.hwnd, WM_APP, 0, 0);
    // Manual-reset and created signalled, so both waits below see it set; the second event is
    // never set.
    HANDLE done = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE never = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE both[] = {done, never};
    // With a count of 1 only the signalled handle is waited on, so this succeeds within the 100
    // ms.
    EXPECT_TRUE(WaitAllPumpingSent(both, 1, 100));
    // A count of 2 adds the event that is never set, so the wait runs out its 100 ms and returns
    // false.
    EXPECT_FALSE(WaitAllPumpingSent(both, 2, 100));
    // Neither wait dispatched the posted WM_APP: the counter is still zero.
    EXPECT_EQ(receiver.handled, 0);
    MSG message;
    // The posted message is still queued; PM_REMOVE takes it out so it does not outlive the test.
    EXPECT_TRUE(::PeekMessageA(&message, receiver.hwnd, WM_APP, WM_APP, PM_REMOVE));
    ::CloseHandle(done);
    ::CloseHandle(never);
}

}  // namespace
