/*
 * Implements the tip. RelayEvent turns queued mouse messages into screen points, and ToolAt finds
 * the tool under each point. PointerAt then drives three timers (show, hide, poll), and OnTimer
 * calls Show or Hide from them. hotTool_, shownTool_ and pressedTool_ together decide what each
 * timer does; pressedTool_ keeps a tip away until the pointer leaves that tool. Show measures the
 * mark-up with CMarkupPainter, places the window with PlaceTip inside the monitor's work area, and
 * gives it a rounded region that DoPaint frames. Nothing moves before Create has made the window.
 */
#include "window/html_tool_tip.h"

#include <windowsx.h>

#include <algorithm>

#include "replaceable.h"
#include "window/markup_painter.h"
#include "window/object_window.h"
#include "window/tip_placement.h"

namespace {

const char kTipClass[] = "KestrinHtmlToolTip";

// The seam that SetPointerReader fills; ReadPointer uses the installed reader when there is one
// and GetCursorPos otherwise.
CReplaceable<PointerReader> g_pointerReader;

BOOL ReadPointer(POINT* screen) {
    if (PointerReader reader = g_pointerReader.Installed()) return reader(screen);
    return ::GetCursorPos(screen);
}

// The screen point of a mouse move or press, and which of the two it is;
// false for other messages.
bool PointerOf(const MSG& msg, POINT* screen, bool* press) {
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        *press = false;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        *press = true;
        break;
    default:
        return false;
    }
    *screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The non-client messages carry screen points already.
    const bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    // Client messages carry client coordinates of msg.hwnd, so ClientToScreen converts them; a
    // message with no window, or a failed conversion, counts as no pointer.
    return nonClient || (msg.hwnd && ::ClientToScreen(msg.hwnd, screen));
}

// The part of the window on the screen that its parent's client area shows
// (a child may reach past its parent's edges); empty when none does.
RECT ShownRect(HWND window) {
    RECT rect = {};
    if (!::GetWindowRect(window, &rect)) return RECT{0, 0, 0, 0};
    HWND parent = ::GetParent(window);
    // A top-level window (no parent, or not WS_CHILD) is not clipped by a parent, so its whole
    // window rectangle is returned.
    if (!parent || !(::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) return rect;
    RECT client = {};
    ::GetClientRect(parent, &client);
    ::MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    RECT shown = {};
    // For example, a child at (100,100)-(300,150) under a parent client area at (0,0)-(250,400)
    // yields (100,100)-(250,150).
    return ::IntersectRect(&shown, &rect, &client) ? shown : RECT{0, 0, 0, 0};
}

RECT WorkAreaAt(POINT point) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // The nearest monitor gives a point that is off every monitor a work area too; without monitor
    // information the whole primary screen is used.
    if (::GetMonitorInfoA(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return work;
}

}  // namespace

// Answers the reader that was installed before, so a test can put it back.
PointerReader SetPointerReader(PointerReader reader) { return g_pointerReader.Replace(std::move(reader)); }

CPPToolTip::~CPPToolTip() {
    // m_hWnd may still hold a handle whose window is already gone, so IsWindow is checked first.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

BOOL CPPToolTip::Create(HWND owner) {
    // A second call answers TRUE and keeps the first owner.
    if (m_hWnd) return TRUE;
    if (!owner || !::IsWindow(owner)) return FALSE;
    RECT rect = {0, 0, 0, 0};
    // No owner window is passed, and WS_EX_NOACTIVATE keeps the tip from taking activation; the
    // empty rectangle is replaced by the size Show computes.
    if (!CreateObjectWindow(this, kTipClass, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "",
                            WS_POPUP, rect, nullptr)) {
        return FALSE;
    }
    // owner_ is set only once the window exists, so a failed Create leaves the object unchanged.
    owner_ = owner;
    return TRUE;
}

void CPPToolTip::AddTool(HWND tool, const std::string& text) {
    if (!tool || !::IsWindow(tool)) return;
    // A window already known only gets the new text, so each window is in tools_ once.
    for (Tool& known : tools_) {
        if (known.window == tool) {
            known.text = text;
            return;
        }
    }
    tools_.push_back(Tool{tool, text});
}

void CPPToolTip::SetSize(int index, int value) {
    // Bad indexes and negative values are ignored, which leaves the old value in place.
    if (index < 0 || index >= kSizeCount || value < 0) return;
    sizes_[index] = value;
}

int CPPToolTip::GetSize(int index) const { return index >= 0 && index < kSizeCount ? sizes_[index] : 0; }

// Any value other than kAbove becomes kBelow, so direction_ only ever holds those two.
void CPPToolTip::SetDirection(unsigned direction) { direction_ = direction == kAbove ? kAbove : kBelow; }

void CPPToolTip::RelayEvent(const MSG& msg) {
    POINT screen = {0, 0};
    bool press = false;
    // Non-mouse messages and calls before Create stop here.
    if (!m_hWnd || !PointerOf(msg, &screen, &press)) return;
    HWND tool = ToolAt(screen);
    // A press marks the tool as pressed and cancels a due show; because pressedTool_ equals tool,
    // the PointerAt call below starts no new show timer for it.
    if (tool && hideOnPress_ && press) {
        pressedTool_ = tool;
        KillTimer(kShowTimer);
        if (shownTool_ == tool) Hide();
    }
    // Runs for moves and presses alike, with a null tool when the pointer is on no tool.
    PointerAt(tool);
}

void CPPToolTip::Hide() {
    if (m_hWnd) {
        // A pending hide is cancelled too; shownTool_ is cleared even when there is no window.
        KillTimer(kHideTimer);
        ShowWindow(SW_HIDE);
    }
    shownTool_ = nullptr;
}

HWND CPPToolTip::ToolAt(POINT screen) const {
    for (const Tool& tool : tools_) {
        // Destroyed, hidden and disabled tools are skipped; where tools overlap, the one added
        // first wins.
        if (!::IsWindow(tool.window) || !::IsWindowVisible(tool.window) || !::IsWindowEnabled(tool.window)) continue;
        const RECT rect = ShownRect(tool.window);
        if (::PtInRect(&rect, screen)) return tool.window;
    }
    return nullptr;
}

void CPPToolTip::PointerAt(HWND tool) {
    // Timers change only when the hot tool changes, so moving about inside one tool does not
    // restart the show delay.
    if (tool != hotTool_) {
        hotTool_ = tool;
        // Moving to any other tool, or off all tools, clears pressedTool_, so the pressed tool can
        // show a tip again later.
        if (tool != pressedTool_) pressedTool_ = nullptr;  // left the pressed tool
        KillTimer(kShowTimer);
        // Coming back to the shown tool before the hide delay runs out cancels the pending hide.
        if (shownTool_ && tool == shownTool_) {
            KillTimer(kHideTimer);  // back in time
        } else if (shownTool_) {
            // A hide delay of 0 hides at once; otherwise the hide timer is set, and setting it
            // again restarts it.
            if (sizes_[kHideDelay] > 0) {
                SetTimer(kHideTimer, static_cast<UINT>(sizes_[kHideDelay]));
            } else {
                Hide();
            }
        }
        // The show delay is at least 1 ms, so a delay of 0 still shows from the timer rather than
        // inside this call.
        if (tool && tool != shownTool_ && tool != pressedTool_)
            SetTimer(kShowTimer, static_cast<UINT>(std::max(sizes_[kShowDelay], 1)));
    }
    // Polling runs while the pointer is on a tool or a tip shows; polling_ keeps the timer from
    // being set or killed twice.
    const BOOL pollWanted = hotTool_ || shownTool_;
    if (pollWanted && !polling_) SetTimer(kPollTimer, kPollMs);
    if (!pollWanted && polling_) KillTimer(kPollTimer);
    polling_ = pollWanted;
}

void CPPToolTip::OnTimer(UINT_PTR id) {
    switch (id) {
    case kShowTimer:
        KillTimer(kShowTimer);
        // The hot tool is checked again when the timer fires, because the pointer may have left or
        // pressed meanwhile.
        if (hotTool_ && hotTool_ != pressedTool_) Show(hotTool_);
        break;
    case kHideTimer:
        KillTimer(kHideTimer);
        // The tip stays if the pointer is back on its tool; PointerAt with the unchanged hot tool
        // only updates polling, which stops once nothing is hot or shown.
        if (shownTool_ != hotTool_) Hide();
        PointerAt(hotTool_);
        break;
    case kPollTimer: {
        POINT pointer = {0, 0};
        // Polling sees the pointer leave even where no relayed messages arrive; when the pointer
        // cannot be read, nothing changes.
        if (ReadPointer(&pointer)) PointerAt(ToolAt(pointer));
        break;
    }
    default:
        break;
    }
}

SIZE CPPToolTip::Border() const {
    // With the defaults this is 1 + 4 = 5 pixels left and right and 1 + 2 = 3 above and below.
    return SIZE{sizes_[kFrameWidth] + sizes_[kMarginWidth], sizes_[kFrameHeight] + sizes_[kMarginHeight]};
}

void CPPToolTip::Show(HWND tool) {
    tagToolTipDisplay display{};
    display.hdr.hwndFrom = m_hWnd;
    display.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(tool));
    display.hdr.code = kDisplayNotification;
    display.tool = tool;
    for (const Tool& known : tools_) {
        // AddTool keeps one entry per window, so at most one text matches.
        if (known.window == tool) display.text = known.text;
    }
    // The anchor starts as the pointer's place; the owner may move it in the notification.
    ReadPointer(&display.anchor);
    // SendMessageA returns only after the owner has handled the message, so its changes to
    // display's text and anchor are seen below.
    if (notify_ && owner_) {
        ::SendMessageA(owner_, WM_NOTIFY, static_cast<WPARAM>(display.hdr.idFrom),
                       reinterpret_cast<LPARAM>(&display));
    }
    // Empty text, whether the tool's own or emptied by the owner, shows nothing and leaves
    // shownTool_ as it was.
    if (display.text.empty()) return;
    text_ = display.text;

    SIZE extent = {0, 0};
    // The text is measured with the same font, default colour and width as DoPaint draws it, so
    // the window fits the drawn lines.
    if (HDC screen = ::GetDC(m_hWnd)) {
        extent = CMarkupPainter(screen, nullptr, text_, ::GetSysColor(COLOR_INFOTEXT), kMaxTextWidth).GetExtent();
        ::ReleaseDC(m_hWnd, screen);
    }
    const SIZE border = Border();
    // For example, an extent of 120 by 16 with the default border gives a window 130 by 22.
    const SIZE size = {extent.cx + 2 * border.cx, extent.cy + 2 * border.cy};
    const RECT place =
        PlaceTip(display.anchor, size, direction_ == kAbove, WorkAreaAt(display.anchor), sizes_[kScreenGap]);
    // The region belongs to the window from here on.
    ::SetWindowRgn(m_hWnd,
                   ::CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, sizes_[kRoundWidth], sizes_[kRoundHeight]),
                   FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.left, place.top, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Set after the window is shown; PointerAt and the hide timer compare against it.
    shownTool_ = tool;
    // Paints the new text now instead of waiting for the next paint message.
    Invalidate(FALSE);
    UpdateWindow();
}

LRESULT CPPToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kPrintClientMessage | kNoEraseMessage | kDoubleBuffered,
                            &painted)) {
        return painted;
    }
    switch (message) {
    case WM_TIMER:
        // wParam is the timer's id.
        OnTimer(wParam);
        return 0;
    case WM_NCHITTEST:
        // The pointer belongs to the windows under the tip.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        // Clicking the tip does not activate it.
        return MA_NOACTIVATE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CPPToolTip::DoPaint(HDC dc) {
    RECT client = GetClientRect();
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies the region set in Show, which is then framed with the frame's thickness
    // on each side.
    if (shape && ::GetWindowRgn(m_hWnd, shape) != ERROR) {
        ::FrameRgn(dc, shape, ::GetSysColorBrush(COLOR_INFOTEXT), sizes_[kFrameWidth], sizes_[kFrameHeight]);
    }
    if (shape) ::DeleteObject(shape);
    const SIZE border = Border();
    // A fresh painter lays the text out again at kMaxTextWidth, which gives the same lines as in
    // Show; the width is the room inside the border, used for lines the mark-up centres.
    CMarkupPainter(dc, nullptr, text_, ::GetSysColor(COLOR_INFOTEXT), kMaxTextWidth)
        .Draw(border.cx, border.cy, client.right - 2 * border.cx, FALSE);
}
