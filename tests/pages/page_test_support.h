// What the page tests share: COM for the test program, the platform's hosts
// in a private registry, a stand-in main window that records what the pages
// send it, a visible parent for containers, and message pumping.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "page_messages.h"

namespace page_test {

// The hosts the tests' trusted pages live on.
constexpr char kWebHost[] = "web.tovemar.test:8080";
constexpr char kServiceHost[] = "client.tovemar.test:8081";
// Writes both into the program's registry key (a private HKEY_CURRENT_USER).
void UseTestHosts();
std::wstring ServiceUrl(const std::wstring& path);  // "http://client.tovemar.test:8081" + path

// Records the pay and count requests, the notices and the requests for the
// download list sent to it; answers with the values set.
class FakeMainWindow {
public:
    FakeMainWindow();
    ~FakeMainWindow();
    HWND hwnd() const { return hwnd_; }

    struct Message {
        UINT message;
        WPARAM wParam;
        std::string id, kind;  // pay: id, kind; count: id, action
        int points = 0;
        std::string category;  // count
    };
    std::vector<Message> received;
    LRESULT payAnswer = 0;
    LRESULT countAnswer = 0;
    // Messages of one kind, in order.
    std::vector<Message> Of(UINT message) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// A visible popup to hold a container.
class ParentWindow {
public:
    ParentWindow(int width = 640, int height = 480);
    ~ParentWindow();
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// Dispatches queued (and sent) messages until done() or the time is up;
// the outcome of done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 3000);
void PumpFor(unsigned ms);
// Dispatches the messages queued by now (posted ones among them), whatever
// the time; for checking what a call posted.
void PumpQueued();

// Answers every message box with OK and keeps its text.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<std::string> texts;
};

// A window's rectangle in its parent's client coordinates, the four sides
// of a rectangle checked at once, and a window's text.
RECT InParent(HWND window);
void ExpectRect(const RECT& rect, int left, int top, int right, int bottom);
std::string Text(HWND window);

// The stand-in's page script, read from the source tree.
std::string PageScript();

// Base64 of the URL-encoded text, as the platform's pages encode request
// and address fields.
std::string EncodePageText(const std::string& text);

}  // namespace page_test
