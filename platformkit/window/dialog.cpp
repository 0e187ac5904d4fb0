/*
 * Runs resource dialogs and the program's modal loop. CreateDialogParamA hands the object to
 * DialogProc, which reroutes the window through CWnd::RoutingProc on WM_INITDIALOG and attaches
 * it, so later messages reach WindowProc. DoModal disables the owner and calls PumpOneMessage
 * until EndDialog sets ending_ or m_hWnd is null. Each message goes to the pre-translate hooks
 * first, then to the dialog keyboard rules, then is dispatched.
 */
#include "window/dialog.h"

namespace {

// The pre-translate hook: the target window, then each parent up to its
// top-level window.
BOOL PreTranslateThroughParents(MSG* msg) {
    // The walk stops at the first window without WS_CHILD, so a top-level window's owner is never
    // asked; windows with no object are passed over.
    for (HWND hwnd = msg->hwnd; hwnd;) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd)) {
            if (wnd->PreTranslateMessage(msg)) return TRUE;
        }
        if (!(::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) break;
        hwnd = ::GetParent(hwnd);
    }
    return FALSE;
}

BOOL IsOwnDialog(HWND hwnd) { return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd)) != nullptr; }

}  // namespace

BOOL PumpOneMessage() {
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    if (got == -1) return FALSE;
    if (PreTranslateThroughParents(&msg)) return TRUE;
    HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // Only the program's own dialogs get the dialog keyboard rules such as Tab and Enter; when
    // IsDialogMessageA takes a message, it has already handled it.
    if (root && IsOwnDialog(root) && ::IsDialogMessageA(root, &msg)) return TRUE;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return TRUE;
}

CDialog::CDialog(UINT templateId, HWND parent) : parent_(parent), templateId_(templateId) {}
CDialog::CDialog(UINT templateId, CWnd* parent) : parentWnd_(parent), templateId_(templateId) {}

CDialog::~CDialog() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // The lParam of WM_INITDIALOG is the pointer Create passed to CreateDialogParamA; messages
    // that arrive before WM_INITDIALOG never reach the object.
    auto* self = reinterpret_cast<CDialog*>(lParam);
    // From here on the window's messages go through the object first and then
    // on to the dialog class procedure, which calls this procedure again.
    auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::RoutingProc)));
    self->Attach(hwnd, previous);
    return self->OnInitDialog();
}

BOOL CDialog::Create() {
    if (m_hWnd) return TRUE;
    HWND parent = GetParentHandle();
    // The flags are reset before the window exists, because OnInitDialog may already call
    // EndDialog, which DoModal then sees and does not show the window.
    ending_ = false;
    result_ = IDCANCEL;
    ::CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(templateId_), parent, &CDialog::DialogProc,
                         reinterpret_cast<LPARAM>(this));
    return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
    if (!Create()) return -1;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);

    if (!ending_ && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOW);
    // The loop also ends when m_hWnd becomes null; the answer is then whatever result_ holds,
    // which is IDCANCEL unless EndDialog ran.
    RunMessageLoopUntil([this] { return ending_ || !m_hWnd; });

    // The owner gets the activation back before this window goes.
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        ::DestroyWindow(m_hWnd);
    }
    if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
    return result_;
}

void CDialog::EndDialog(INT_PTR result) {
    if (ending_) return;
    ending_ = true;
    result_ = result;
    // Wakes the modal loop, which checks the flag after each message.
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, &result)) return result;
    if (message == WM_CLOSE) {
        // As with the system's dialogs, closing the window is the Cancel
        // command, so that a dialog answers Alt+F4 as it answers Cancel.
        if (!OnCommand(IDCANCEL, BN_CLICKED, GetDlgItem(IDCANCEL))) OnCancel();
        return 0;
    }
    if (message == WM_COMMAND) {
        if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return 0;
    }
    return Default();
}

BOOL CDialog::OnInitDialog() { return TRUE; }

BOOL CDialog::OnCommand(UINT id, UINT code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::HandleSkinnedBackground(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (HandlePaintMessages(message, wParam, kPaintMessage | kPrintClientMessage | kNoEraseMessage, result))
        return TRUE;
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // A control that answers its own colour request keeps its answer; others get a transparent
        // background and the null brush, so the dialog's picture shows through.
        if (ReflectToChild(message, wParam, lParam, result)) return TRUE;
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return TRUE;
    default:
        return FALSE;
    }
}
