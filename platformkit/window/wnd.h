// The window layer: a C++ object behind a window handle. Messages of an
// attached window reach the object's WindowProc; what it does not handle goes
// on to the window's previous procedure (Default). Messages a parent receives
// about a control (owner drawing, colour requests, notifications) are
// reflected to the control's object first.
#pragma once

#include <windows.h>

#include <string>

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to a window by this layer, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Attaches the object to an existing window (a control of a dialog
    // template, usually) and routes the window's messages through it.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Called before a queued message is dispatched, for the window the
    // message is for and each of its parents; TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Plain wrappers of the Windows calls on m_hWnd.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND GetDlgItem(int id) const;
    HWND GetParent() const;
    int GetDlgCtrlID() const;
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    // The window's rectangle in its parent's client coordinates.
    RECT GetRectInParent() const;
    void ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    void ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;

protected:
    // Every message of the attached window. Overrides handle theirs and pass
    // the rest to the base class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The previous procedure's handling of the message being processed.
    LRESULT Default();
    // The previous procedure's handling of a changed message.
    LRESULT DefaultWith(UINT message, WPARAM wParam, LPARAM lParam);

    // A message the parent received about this control. Return TRUE with
    // *result set to answer it in the parent's place; FALSE lets the parent
    // handle it too.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Called after the window is attached, before its first routed message.
    virtual void PreSubclassWindow() {}

    // Offers a parent's message to the control it concerns.
    BOOL ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The picture of a window that paints itself, drawn into dc: the paint
    // DC of WM_PAINT, the DC that WM_PRINTCLIENT brings, or a buffer of the
    // client's size that then goes to one of them. Nothing by default.
    virtual void DoPaint(HDC dc);

    // The paint messages a window leaves to HandlePaintMessages, combined.
    enum PaintMessages : unsigned {
        kPaintMessage = 1u << 0,        // WM_PAINT: DoPaint on the paint DC
        kPrintClientMessage = 1u << 1,  // WM_PRINTCLIENT: DoPaint on its DC
        kNoEraseMessage = 1u << 2,      // WM_ERASEBKGND: answered done, nothing erased
        kDoubleBuffered = 1u << 3,      // DoPaint draws into a client-sized buffer first
    };
    // Answers WM_PAINT, WM_PRINTCLIENT and WM_ERASEBKGND when handled names
    // them; TRUE (with *result) then, FALSE for every other message. A
    // buffered paint falls back to the target DC when no buffer can be made.
    BOOL HandlePaintMessages(UINT message, WPARAM wParam, unsigned handled, LRESULT* result);

    void Attach(HWND hwnd, WNDPROC previous);

private:
    static LRESULT CALLBACK RoutingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();
    // DoPaint into dc, through a client-sized buffer when buffered.
    void PaintInto(HDC dc, bool buffered);

    WNDPROC previousProc_ = nullptr;
    const MSG* currentMessage_ = nullptr;

    friend class CDialog;
};

// Draws the parent's client area under the child into dc (at the child's
// client origin), so that a control can draw itself over its parent's skin.
// The parent paints through WM_PRINTCLIENT.
void PaintParentBackground(HWND child, HDC dc);

// The background of a control: its parent's skin when transparent, the
// button face colour otherwise.
void PaintControlBackground(HWND control, HDC dc, const RECT& client, bool transparent);

// Asks for WM_MOUSEHOVER after hoverMs of rest (HOVER_DEFAULT: the system's
// hover time) and for WM_MOUSELEAVE. TRUE when the request was taken.
BOOL RequestMouseNotices(HWND hwnd, DWORD hoverMs);

// The hover look of a control: WM_MOUSEMOVE asks for the notices (once per
// stay), WM_MOUSEHOVER sets it, WM_MOUSELEAVE clears it.
class CHoverState {
public:
    explicit CHoverState(DWORD hoverMs) : hoverMs_(hoverMs) {}
    // True when the look changed and the control should repaint.
    bool OnMessage(HWND hwnd, UINT message);
    BOOL IsHover() const { return hover_; }

private:
    DWORD hoverMs_;
    BOOL hover_ = FALSE;
    BOOL tracking_ = FALSE;
};

// A bitmap resource of the resource module (owned by the caller), with its
// size when asked; null when it is missing.
HBITMAP LoadBitmapResource(UINT id, SIZE* size = nullptr);

// The module whose resources the program's windows and images use.
HINSTANCE ResourceModule();

// A string of the resource module's string table; "" when it is missing.
std::string LoadResourceString(UINT id);
