/*
 * Runs test steps inside a modal dialog's own loop. Drive keeps a Session in a global pointer,
 * starts a 20 ms thread timer and calls show. Each Tick finds the visible content dialog and runs
 * the next step. Once the timeout passes, Tick ends the content's owner with IDABORT instead. A
 * step made by WaitFor rewinds the counter, so it runs again on the next tick until it is ready.
 */
#include "dialog_driver.h"

#include <windows.h>

namespace dialog_test {
namespace {

struct Session {
    std::vector<Step> steps;
    bool repeat = false;
    DriveResult result;
    DWORD started = 0;
    unsigned timeoutMs = 0;
};
Session* g_session = nullptr;

// Enumeration callback that keeps the last visible window of the thread that is a CStandardDialog.
// Returning TRUE continues through every window.
BOOL CALLBACK CollectContent(HWND hwnd, LPARAM out) {
    auto* content = dynamic_cast<CStandardDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (content && ::IsWindowVisible(hwnd)) *reinterpret_cast<CStandardDialog**>(out) = content;
    return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Session* session = g_session;
    if (!session) return;
    CStandardDialog* content = FindOpenContent();
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound.
    if (::GetTickCount() - session->started > session->timeoutMs) {
        session->result.timedOut = true;
        if (content) {
            // The content's owner is the frame dialog, and ending it with IDABORT ends show's
            // modal loop. After a timeout no further steps run.
            HWND frame = ::GetWindow(content->m_hWnd, GW_OWNER);
            if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(frame))) dialog->EndDialog(IDABORT);
        }
        return;
    }
    if (content && session->result.stepsRun < session->steps.size()) {
        // The counter advances before the step runs and repeat is cleared first. A step can then
        // ask to repeat without a previous step's request carrying over.
        Step step = session->steps[session->result.stepsRun++];
        session->repeat = false;
        step(content);
        if (session->repeat) --session->result.stepsRun;
    }
}

}  // namespace

CStandardDialog* FindOpenContent() {
    CStandardDialog* content = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectContent, reinterpret_cast<LPARAM>(&content));
    return content;
}

DriveResult Drive(std::vector<Step> steps, const std::function<void()>& show, unsigned timeoutMs) {
    Session session;
    session.steps = std::move(steps);
    session.started = ::GetTickCount();
    session.timeoutMs = timeoutMs;
    g_session = &session;
    // A timer with no window and a callback is dispatched by any message loop on this thread, the
    // modal one included, so ticks run while show blocks.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Tick);
    show();
    ::KillTimer(nullptr, timer);
    g_session = nullptr;
    return session.result;
}

Step WaitFor(std::function<bool(CStandardDialog* content)> ready) {
    return [ready](CStandardDialog* content) {
        if (!ready(content) && g_session) g_session->repeat = true;
    };
}

Step Click(int id) {
    return [id](CStandardDialog* content) { ::SendMessageA(content->GetDlgItem(id), BM_CLICK, 0, 0); };
}

Step Key(unsigned virtualKey) {
    return [virtualKey](CStandardDialog* content) {
        HWND focus = ::GetFocus();
        // The key goes to the focused window if it lies within the content dialog, otherwise to
        // the dialog itself. It is posted, so it passes through the modal loop's keyboard
        // handling.
        HWND target = (focus && ::GetAncestor(focus, GA_ROOT) == content->m_hWnd) ? focus : content->m_hWnd;
        ::PostMessageA(target, WM_KEYDOWN, virtualKey, 1);
        ::PostMessageA(target, WM_KEYUP, virtualKey, 0xC0000001);
    };
}

}  // namespace dialog_test
