/*
 * Drives one common-controls tooltip window per CToolTip through messages sent to it. Ensure makes
 * the window the first time SetText gets a live control, and leaves it inactive until a tool
 * exists. SetText adds the single tool (id 1, the control's client rectangle) on its first success
 * and afterwards only updates that tool's text. Activate, Relay and Update do nothing before the
 * window exists, and Activate also waits for the tool.
 */
#include "window/tool_tip.h"

#include <commctrl.h>

#include <vector>

#include "window/common_controls.h"
#include "window/wnd.h"

CToolTip::~CToolTip() {
    if (window_ && ::IsWindow(window_)) ::DestroyWindow(window_);
}

void CToolTip::Ensure(HWND control) {
    // Returns early once a window exists, so style bits added later never apply. A null or dead
    // control leaves window_ null, and every later call then does nothing.
    if (window_ || !control || !::IsWindow(control)) return;
    EnsureCommonControls();
    window_ = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | style_, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, ResourceModule(),
                                nullptr);
    if (!window_) return;
    ::SendMessageA(window_, TTM_ACTIVATE, FALSE, 0);
    ::SendMessageA(window_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void CToolTip::SetText(HWND control, const std::string& text, BOOL activate) {
    Ensure(control);
    if (!window_) return;
    // lpszText takes a non-const char pointer, so the text is copied into a terminated buffer that
    // lives until the sends below return.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TTTOOLINFOA tool = {};
    // The size every version of the common controls takes: the larger one of
    // newer headers is refused by the version a program without a manifest
    // gets.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = control;
    tool.uId = 1;
    tool.lpszText = buffer.data();
    if (!hasTool_) {
        ::GetClientRect(control, &tool.rect);
        // When the add fails, hasTool_ stays FALSE, so the next SetText tries TTM_ADDTOOLA again
        // instead of updating a tool that does not exist.
        hasTool_ = ::SendMessageA(window_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    } else {
        ::SendMessageA(window_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    Activate(activate);
}

void CToolTip::SetText(HWND control, UINT stringId, BOOL activate) {
    char text[512] = {};
    if (::LoadStringA(ResourceModule(), stringId, text, sizeof(text)) <= 0 || !text[0]) return;
    SetText(control, std::string(text), activate);
}

void CToolTip::Activate(BOOL activate) {
    if (window_ && hasTool_) ::SendMessageA(window_, TTM_ACTIVATE, activate, 0);
}

void CToolTip::Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window_) return;
    MSG relayed = {control, message, wParam, lParam, 0, {0, 0}};
    ::SendMessageA(window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CToolTip::Update() {
    if (window_) ::SendMessageA(window_, TTM_UPDATE, 0, 0);
}
