/*
 * Sets up what the page tests share. A gtest global environment brings COM up on the test thread
 * before the first test and takes it down after the last. UseTestHosts points the program's
 * registry key at the test hosts, under a private current user made once per process.
 * FakeMainWindow sends every window of its class through one global pointer, so the newest live
 * instance records what pages send it. The remaining helpers pump messages, catch message boxes
 * and wrap Win32 calls for assertions.
 */
#include "page_test_support.h"

#include <gtest/gtest.h>

#include "base64.h"
#include "jscript_page.h"
#include "message_box_hook.h"
#include "message_pump.h"
#include "platform_settings.h"
#include "private_current_user.h"
#include "test_files.h"
#include "url_escape.h"
#include "window/dialog.h"

namespace page_test {

namespace {

// COM in the apartment of the test thread, as the program starts it.
class ComEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::OleInitialize(nullptr); }
    void TearDown() override { ::OleUninitialize(); }
};
// Registered at namespace scope, so gtest runs SetUp before any test; gtest owns the environment
// and deletes it.
const auto* const g_com = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

testing_support::PrivateCurrentUser& PrivateUser() {
    // Function-local static: made on the first call and kept for the rest of the process, so every
    // test's registry writes land under the same private user.
    static testing_support::PrivateCurrentUser user("pages");
    return user;
}

FakeMainWindow* g_mainWindow = nullptr;

}  // namespace

void UseTestHosts() {
    PrivateUser();
    HKEY key = nullptr;
    // ASSERT_ returns from this void function on failure. The values are written with sizeof, so
    // each stored string keeps its terminating null, as REG_SZ expects.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, nullptr,
                                               0, KEY_WRITE, nullptr, &key, nullptr));
    ::RegSetValueExA(key, platform_settings::kWebHostValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(kWebHost),
                     sizeof(kWebHost));
    ::RegSetValueExA(key, platform_settings::kServiceHostValue, 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(kServiceHost), sizeof(kServiceHost));
    ::RegCloseKey(key);
}

// The host is written out here rather than built from kServiceHost, so the two must change
// together.
std::wstring ServiceUrl(const std::wstring& path) { return L"http://client.tovemar.test:8081" + path; }

FakeMainWindow::FakeMainWindow() {
    // The class is registered once per process; later instances reuse it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &FakeMainWindow::Proc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KestrinFakeMainWindow";
        ::RegisterClassA(&windowClass);
        registered = true;
    }
    // Set before the window exists; Proc finds the instance only through this pointer, and either
    // destructor clears it.
    g_mainWindow = this;
    hwnd_ = ::CreateWindowExA(0, "KestrinFakeMainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
}

FakeMainWindow::~FakeMainWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    g_mainWindow = nullptr;
}

std::vector<FakeMainWindow::Message> FakeMainWindow::Of(UINT message) const {
    std::vector<Message> found;
    for (const Message& m : received) {
        if (m.message == message) found.push_back(m);
    }
    return found;
}

LRESULT CALLBACK FakeMainWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages, or any that arrive while no instance is live, go to DefWindowProcA
    // unrecorded.
    FakeMainWindow* self = g_mainWindow;
    if (!self || (message != WM_PAY_POINTS_REQUEST && message != WM_USAGE_COUNT && message != WM_INSTALL_NOTICE &&
                  message != WM_SHOW_DOWNLOAD_LIST))
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    // Fields the branches below do not fill stay empty or 0, so notices and list requests keep
    // only message and wParam.
    Message record{message, wParam, "", "", 0, ""};
    if (message == WM_PAY_POINTS_REQUEST && lParam) {
        const auto* request = reinterpret_cast<const tagPayPointsRequest*>(lParam);
        record.id = request->id;
        record.kind = request->kind;
        record.points = request->points;
    } else if (message == WM_USAGE_COUNT && lParam) {
        const auto* request = reinterpret_cast<const tagUsageCountRequest*>(lParam);
        record.id = request->id;
        // The count request's action goes into kind, as the header's Message notes.
        record.kind = request->action;
        record.category = request->category;
    }
    self->received.push_back(record);
    // The answer set by the test becomes the result the page's SendMessage receives.
    if (message == WM_PAY_POINTS_REQUEST) return self->payAnswer;
    if (message == WM_USAGE_COUNT) return self->countAnswer;
    return 0;
}

ParentWindow::ParentWindow(int width, int height) {
    hwnd_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, width, height, nullptr,
                              nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

ParentWindow::~ParentWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    return testing_support::PumpUntil(done, timeoutMs);
}

void PumpFor(unsigned ms) { testing_support::PumpFor(ms); }

void PumpQueued() {
    // Bounded: a window that never validates would be given WM_PAINT again.
    MSG msg;
    // Stops when the queue is empty or after 10000 messages. PeekMessageA also delivers messages
    // sent from other threads.
    for (int i = 0; i < 10000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

BoxRecorder::BoxRecorder() {
    // Every box is answered 1 (IDOK). The destructor clears the answerer, so only one recorder
    // should be live at a time.
    SetMessageBoxAnswerer([this](const std::string& text, int) {
        texts.push_back(text);
        return 1;
    });
}

BoxRecorder::~BoxRecorder() { SetMessageBoxAnswerer(nullptr); }

RECT InParent(HWND window) {
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectRect(const RECT& rect, int left, int top, int right, int bottom) {
    EXPECT_EQ(left, rect.left);
    EXPECT_EQ(top, rect.top);
    EXPECT_EQ(right, rect.right);
    EXPECT_EQ(bottom, rect.bottom);
}

std::string Text(HWND window) {
    // Longer text is cut to 255 characters.
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string PageScript() { return testing_support::ReadWholeFile(KESTRIN_PAGE_SCRIPT); }

// URL-encoded first, then Base64, so a decoder must undo them in the reverse order.
std::string EncodePageText(const std::string& text) { return CBase64().Encode(UrlEncode(text)); }

}  // namespace page_test
