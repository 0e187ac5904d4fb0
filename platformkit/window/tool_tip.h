// The tooltip of one control: a common-controls tooltip window owned by the
// control with one tool that covers the control's whole client area. Made on
// first use; destroyed with this object.
#pragma once

#include <windows.h>

#include <string>

class CToolTip {
public:
    CToolTip() = default;
    ~CToolTip();
    CToolTip(const CToolTip&) = delete;
    CToolTip& operator=(const CToolTip&) = delete;

    // Style bits added when the window is made (TTS_BALLOON, say); no effect
    // once it exists.
    void AddStyle(DWORD style) { style_ |= style; }

    // Sets the tip text of the control's tool (the window and the tool are
    // made the first time), then activates the tip as asked. Refuses a
    // control that is not a window.
    void SetText(HWND control, const std::string& text, BOOL activate);
    // The same with a string of the resource module; an id whose text is
    // missing or empty changes nothing.
    void SetText(HWND control, UINT stringId, BOOL activate);
    // Acts only once the tooltip has its tool.
    void Activate(BOOL activate);
    // Hands a mouse message of the control to the tooltip.
    void Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    // Asks the tooltip to show the current tip again (after the mouse moved).
    void Update();

    HWND GetSafeHwnd() const { return window_; }

private:
    void Ensure(HWND control);

    HWND window_ = nullptr;
    BOOL hasTool_ = FALSE;
    DWORD style_ = 0;
};
