/*
 * Ties each wrapped window handle to its CWnd through a process-wide map. Attach records the pair,
 * Detach and the destructor remove it, and RoutingProc, installed by SubclassWindow, looks the
 * object up for every message. RoutingProc keeps the message being handled in currentMessage_,
 * restoring the outer one when messages nest, so Default can forward it to the replaced window
 * procedure or, when there is none, to DefWindowProcA. It detaches after WM_NCDESTROY. The base
 * WindowProc first offers control notifications to the child they name through ReflectToChild and
 * OnChildNotify; the rest of the file wraps user32 and GDI calls, painting, hover tracking and
 * resource loading.
 */
#include "window/wnd.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "window/memory_dc.h"
#include "window/paint_dc.h"

namespace {

// The objects of attached windows, by handle. A table of this process
// rather than a window property: every routed message looks its object up,
// and a property is a round trip to the window server each time.
class CAttachedObjects {
public:
    CWnd* Find(HWND hwnd) {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = objects_.find(hwnd);
        return found == objects_.end() ? nullptr : found->second;
    }
    void Set(HWND hwnd, CWnd* object) {
        std::lock_guard<std::mutex> hold(lock_);
        // Overwrites any earlier entry for the handle, so the most recent Set wins.
        objects_[hwnd] = object;
    }
    // Removes the entry only while it still names that object.
    void Remove(HWND hwnd, const CWnd* object) {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = objects_.find(hwnd);
        // This keeps an older object that detaches late from dropping the entry a newer object
        // made for a reused handle.
        if (found != objects_.end() && found->second == object) objects_.erase(found);
    }

private:
    // Guards the map because windows of different threads can route messages at the same time.
    std::mutex lock_;
    std::unordered_map<HWND, CWnd*> objects_;
};

// Never destroyed: objects with static storage may detach during exit.
CAttachedObjects& AttachedObjects() {
    static CAttachedObjects* objects = new CAttachedObjects;
    return *objects;
}

// Finds the control a parent's notification concerns: the item window for owner-draw and compare
// messages, the control found by id for WM_MEASUREITEM (its struct carries no window), the lParam
// window for colour and command messages, and the sender for WM_NOTIFY. Menu items and every other
// message give null, and so does a WM_COMMAND whose lParam is 0.
HWND ReflectionTarget(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? ::GetDlgItem(self, static_cast<int>(item->CtlID))
                                                 : nullptr;
    }
    case WM_COMPAREITEM: {
        auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        return item ? item->hwndItem : nullptr;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    case WM_COMMAND:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header ? header->hwndFrom : nullptr;
    }
    default:
        (void)wParam;
        return nullptr;
    }
}

}  // namespace

CWnd::~CWnd() {
    // Detach runs only while the window still exists, because it may put the old window procedure
    // back on it.
    if (m_hWnd && ::IsWindow(m_hWnd)) Detach();
    // A window that went without its last message reaching this object
    // leaves no entry behind for a later window of the same handle.
    if (m_hWnd) AttachedObjects().Remove(m_hWnd, this);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (!hwnd) return nullptr;
    return AttachedObjects().Find(hwnd);
}

void CWnd::Attach(HWND hwnd, WNDPROC previous) {
    m_hWnd = hwnd;
    previousProc_ = previous;
    AttachedObjects().Set(hwnd, this);
}

void CWnd::Detach() {
    if (!m_hWnd) return;
    if (previousProc_ &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &CWnd::RoutingProc) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    }
    AttachedObjects().Remove(m_hWnd, this);
    m_hWnd = nullptr;
    previousProc_ = nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Refuses a null handle, an object that is already attached, and a handle another object
    // already owns. A zero previous procedure is treated as failure, and nothing is attached.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::RoutingProc)));
    if (!previous) return FALSE;
    Attach(hwnd, previous);
    // Runs after the map entry exists, so any messages it causes already reach this object.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || !parent->m_hWnd) return FALSE;
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    HWND hwnd = m_hWnd;
    Detach();
    return hwnd;
}

LRESULT CALLBACK CWnd::RoutingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* self = FromHandlePermanent(hwnd);
    // A handle with no object in the map still gets default handling.
    if (!self) return ::DefWindowProcA(hwnd, message, wParam, lParam);

    MSG current = {};
    current.hwnd = hwnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    // Saved and restored so that a message sent while another is being handled leaves Default
    // pointing at the outer message afterwards. current lives on this stack frame, so it is never
    // used after the call.
    const MSG* outer = self->currentMessage_;
    self->currentMessage_ = &current;
    LRESULT result = self->WindowProc(message, wParam, lParam);
    self->currentMessage_ = outer;

    // Checked after WindowProc so the handler still sees the object attached. Detach then finds
    // RoutingProc installed and puts the previous procedure back.
    if (message == WM_NCDESTROY) {
        // The window is gone; the object stays and may be attached again.
        self->Detach();
    }
    return result;
}

LRESULT CWnd::Default() {
    const MSG* m = currentMessage_;
    // Outside a routed message there is nothing to forward, so the result is 0.
    if (!m) return 0;
    return DefaultWith(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::DefaultWith(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previousProc_) return ::CallWindowProcA(previousProc_, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, &result)) return result;
    return Default();
}

BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND target = ReflectionTarget(m_hWnd, message, wParam, lParam);
    // Nothing is reflected when there is no target, the target is this window, or the target has
    // no object.
    if (!target || target == m_hWnd) return FALSE;
    CWnd* child = FromHandlePermanent(target);
    if (!child) return FALSE;
    // If OnChildNotify returns TRUE, result holds the answer and the parent's default handling is
    // skipped.
    return child->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::DoPaint(HDC) {}

void CWnd::PaintInto(HDC dc, bool buffered) {
    if (buffered) {
        DrawBuffered(m_hWnd, dc, [this](HDC target) { DoPaint(target); });
    } else {
        DoPaint(dc);
    }
}

BOOL CWnd::HandlePaintMessages(UINT message, WPARAM wParam, unsigned handled, LRESULT* result) {
    // handled is a mask of the k* flags: each paint message is taken only when its bit is set, and
    // kDoubleBuffered sends drawing through DrawBuffered.
    const bool buffered = (handled & kDoubleBuffered) != 0;
    switch (message) {
    case WM_PAINT:
        if (!(handled & kPaintMessage)) return FALSE;
        {
            CPaintDC session(m_hWnd);
            // DoPaint runs only when the paint session produced a DC; the message counts as
            // handled either way.
            if (session.GetSafeHdc()) PaintInto(session.GetSafeHdc(), buffered);
        }
        *result = 0;
        return TRUE;
    case WM_PRINTCLIENT:
        if (!(handled & kPrintClientMessage)) return FALSE;
        PaintInto(reinterpret_cast<HDC>(wParam), buffered);
        *result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        if (!(handled & kNoEraseMessage)) return FALSE;
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

HWND CWnd::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
HWND CWnd::GetParent() const { return ::GetParent(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

void CWnd::SetWindowText(const std::string& text) { ::SetWindowTextA(m_hWnd, text.c_str()); }

std::string CWnd::GetWindowText() const {
    int length = ::GetWindowTextLengthA(m_hWnd);
    // A zero or failed length gives an empty string without a second call.
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
    int copied = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    // Uses the count actually copied, because the text may get shorter between the two calls.
    return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

RECT CWnd::GetClientRect() const {
    RECT rect = {};
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetWindowRect() const {
    RECT rect = {};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetRectInParent() const {
    RECT rect = GetWindowRect();
    HWND parent = ::GetParent(m_hWnd);
    // Maps both corners from the screen to the parent's client coordinates; a window with no
    // parent keeps its screen rectangle.
    if (parent) ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

namespace {

void ModifyWindowLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
    LONG_PTR value = ::GetWindowLongPtrA(hwnd, index);
    ::SetWindowLongPtrA(hwnd, index, (value & ~static_cast<LONG_PTR>(remove)) | add);
    // Frame-affecting styles need SetWindowPos with SWP_FRAMECHANGED, which callers pass in
    // swpFlags; passing 0 skips the call.
    if (swpFlags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
}

}  // namespace

void CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

void CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    ModifyWindowLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) { return ::SetTimer(m_hWnd, id, elapseMs, nullptr); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::SetFont(HFONT font, BOOL redraw) {
    // WM_SETFONT reads the redraw flag from the low word of lParam.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
}

HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

void PaintParentBackground(HWND child, HDC dc) {
    HWND parent = ::GetParent(child);
    if (!parent) return;
    POINT origin = {0, 0};
    ::MapWindowPoints(child, parent, &origin, 1);
    POINT previous = {};
    ::OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
    ::SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT | PRF_ERASEBKGND);
    ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

void PaintControlBackground(HWND control, HDC dc, const RECT& client, bool transparent) {
    if (transparent) {
        PaintParentBackground(control, dc);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
}

BOOL RequestMouseNotices(HWND hwnd, DWORD hoverMs) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd;
    track.dwHoverTime = hoverMs;
    return ::TrackMouseEvent(&track);
}

bool CHoverState::OnMessage(HWND hwnd, UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        // Tracking is requested once while the mouse stays. WM_MOUSELEAVE clears tracking_ so the
        // next move asks again, and a failed request leaves tracking_ FALSE, so it is retried on
        // the next move.
        if (!tracking_) tracking_ = RequestMouseNotices(hwnd, hoverMs_);
        return false;
    case WM_MOUSEHOVER:
        hover_ = TRUE;
        // Hover and leave return true to report that hover_ changed; a move never does.
        return true;
    case WM_MOUSELEAVE:
        hover_ = FALSE;
        tracking_ = FALSE;
        return true;
    default:
        return false;
    }
}

HBITMAP LoadBitmapResource(UINT id, SIZE* size) {
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (size) {
        BITMAP info = {};
        // A failed load or GetObjectA reports a size of 0 x 0 rather than leaving size unset.
        bool known = bitmap && ::GetObjectA(bitmap, sizeof(info), &info);
        size->cx = known ? info.bmWidth : 0;
        size->cy = known ? info.bmHeight : 0;
    }
    return bitmap;
}

// The executable's own module; every resource lookup in this file goes there.
HINSTANCE ResourceModule() { return ::GetModuleHandleA(nullptr); }

std::string LoadResourceString(UINT id) {
    // A string-table entry holds at most 4097 characters.
    std::vector<char> buffer(8200, '\0');
    int length = ::LoadStringA(ResourceModule(), id, buffer.data(), static_cast<int>(buffer.size()));
    // An id with no string makes LoadStringA return 0, which gives the same empty string as an
    // empty entry.
    return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}
