/*
 * Runs the settings dialog. OnInitDialog lays out the skinned controls and fills them from
 * CUserSetConfig's flags. OK and Apply gather the controls back into those same flags, switch the
 * start at log-on through the agent only when that choice changed, and write everything. The
 * agent's result is judged by polling the machine's Run key while messages keep being dispatched.
 * The applying_ flag turns away button presses that arrive during that wait. The proxy forwards
 * the user, agent and probe to the dialog it hosts.
 */
#include "user_set_dlg.h"

#include <cstdio>
#include <cstring>

#include "dvk_server.h"
#include "file_utils.h"
#include "interface.h"
#include "pathhelper.h"
#include "process_utils.h"
#include "private_messages.h"
#include "resource.h"
#include "skin_button.h"
#include "window/wnd.h"
#include "umessageboxex.h"
#include "user_setting_defaults.h"
#include "window/memory_dc.h"

namespace {

constexpr char kRunKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kAutostartValue[] = "Tolvane";

// The group boxes are drawn as part of the dialog's picture, so that the
// transparent controls inside them show their frames.
constexpr COLORREF kGroupText = RGB(40, 64, 90);
constexpr COLORREF kGroupLine = RGB(210, 227, 237);
constexpr COLORREF kGroupCaptionBack = RGB(247, 253, 255);
constexpr UINT kGroupIds[] = {IDC_USERSET_SYSTEM_GROUP, IDC_USERSET_UPDATE_GROUP, IDC_USERSET_EXIT_GROUP};

// Adapts CDvkServer to IAutostartSwitch, one call per method. The dialog sees only the interface,
// so SetAutostartSwitch can replace it.
class CDvkServerSwitch : public IAutostartSwitch {
public:
    BOOL Start() override { return server_.Start(); }
    BOOL Send(const std::string& command) override { return server_.Send(command); }
    BOOL Stop() override { return server_.Stop(); }

private:
    CDvkServer server_;
};

// A modal box with a resource string and an OK button alone; the answer is not used.
void ShowBox(UINT stringId) {
    int result = kResultOk;
    CUMessageBoxEXProxy box(LoadResourceString(stringId), &result, kMessageBoxOk);
    box.DoModal();
}

// A quit already queued for this thread's loop (left there, not taken).
bool IsQuitPending() {
    MSG msg;
    // PM_NOREMOVE leaves the quit in the queue, so the outer message loop still ends.
    return ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

}  // namespace

std::unique_ptr<IAutostartSwitch> MakeAgentSwitch() { return std::unique_ptr<IAutostartSwitch>(new CDvkServerSwitch); }

bool IsAutostartValuePresent() {
    HKEY key = nullptr;
    // A Run key that cannot be opened reads as the value being absent.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    // Only the value's existence is asked for, so no type or data buffers are passed.
    const bool present = ::RegQueryValueExA(key, kAutostartValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return present;
}

BOOL WaitForAutostartValue(const AutostartProbe& probe, bool present, DWORD timeoutMs) {
    // The deadline is fixed once, before the first probe.
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        // The probe is asked before any waiting. A Run key already in the wanted state therefore
        // returns TRUE at once, even with a timeout of 0.
        if (probe() == present) return TRUE;
        // The program is ending: waiting on would only spin to the bound.
        if (::GetTickCount64() >= end || IsQuitPending()) return FALSE;
        // Waits 50 ms between probes while messages are dispatched, so the dialog keeps painting
        // and clicks arrive; OnCommand turns those clicks away through applying_.
        WaitPumpingMessages(50);
    }
}

CUserSetDlg::CUserSetDlg(CWnd* frame)
    : CStandardDialog(IDD_USERSET, frame), agent_(MakeAgentSwitch()), probe_(IsAutostartValuePresent) {}

CUserSetDlg::~CUserSetDlg() {
    // The window is destroyed while agent_ still exists, so the WM_DESTROY branch can stop the
    // agent.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (groupFont_) ::DeleteObject(groupFont_);
}

void CUserSetDlg::SetUser(const std::string& user) {
    user_ = user;
    // config_ is pointed at this user's file; OnInitDialog reads from it, so the user must be set
    // first for the shown values to be theirs.
    config_.SetUser(user);
}

void CUserSetDlg::Place(UINT id, int x, int y, int width, int height) {
    ::MoveWindow(GetDlgItem(static_cast<int>(id)), x, y, width, height, TRUE);
}

BOOL CUserSetDlg::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    background_.LoadInto(m_hWnd, IDB_USERSET_BACKGROUND);
    // The font is made once, kept if the dialog is initialised again, and freed in the destructor.
    if (!groupFont_) {
        groupFont_ = ::CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    }

    remember_.SubclassDlgItem(IDC_USERSET_REMEMBER, this);
    autoLogin_.SubclassDlgItem(IDC_USERSET_AUTO_LOGIN, this);
    autoOpen_.SubclassDlgItem(IDC_USERSET_AUTO_OPEN, this);
    updateNever_.SubclassDlgItem(IDC_USERSET_UPDATE_NEVER, this);
    updateAuto_.SubclassDlgItem(IDC_USERSET_UPDATE_AUTO, this);
    updateNotify_.SubclassDlgItem(IDC_USERSET_UPDATE_NOTIFY, this);
    exitMinimize_.SubclassDlgItem(IDC_USERSET_EXIT_MINIMIZE, this);
    exitQuit_.SubclassDlgItem(IDC_USERSET_EXIT_QUIT, this);
    okButton_.SubclassDlgItem(IDOK, this);
    cancelButton_.SubclassDlgItem(IDCANCEL, this);
    applyButton_.SubclassDlgItem(IDC_USERSET_APPLY, this);
    closeButton_.SubclassDlgItem(IDC_USERSET_CLOSE, this);

    SetUpSkinButton(&okButton_, IDB_USERSET_OK_HOVER, IDB_USERSET_OK_NORMAL);
    SetUpSkinButton(&cancelButton_, IDB_USERSET_CANCEL_HOVER, IDB_USERSET_CANCEL_NORMAL);
    SetUpSkinButton(&applyButton_, IDB_USERSET_APPLY_HOVER, IDB_USERSET_APPLY_NORMAL);
    SetUpSkinButton(&closeButton_, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    // The three check boxes share one bitmap set; the five radio buttons share one strip with
    // glyph set 1.
    for (CMYCheck* box : {&remember_, &autoLogin_, &autoOpen_}) {
        box->SetBitmaps(IDB_CHECK_HOVER_CHECKED, IDB_CHECK_HOVER_UNCHECKED, IDB_CHECK_UNCHECKED, IDB_CHECK_CHECKED);
    }
    for (CDibRadioButton* radio : {&updateNever_, &updateAuto_, &updateNotify_, &exitMinimize_, &exitQuit_}) {
        radio->SetBitmapId(IDB_RADIO_STRIP);
        radio->SetGlyphSet(1);
    }

    Place(IDC_USERSET_SYSTEM_GROUP, 17, 40, 569, 80);
    Place(IDC_USERSET_REMEMBER, 44, 75, 150, 20);
    Place(IDC_USERSET_AUTO_LOGIN, 204, 75, 140, 20);
    Place(IDC_USERSET_AUTO_OPEN, 364, 75, 180, 20);
    Place(IDC_USERSET_UPDATE_GROUP, 17, 143, 569, 80);
    Place(IDC_USERSET_UPDATE_NEVER, 44, 179, 150, 20);
    Place(IDC_USERSET_UPDATE_AUTO, 204, 179, 140, 20);
    Place(IDC_USERSET_UPDATE_NOTIFY, 364, 179, 210, 20);
    Place(IDC_USERSET_EXIT_GROUP, 17, 251, 569, 80);
    Place(IDC_USERSET_EXIT_LABEL, 44, 277, 300, 20);
    Place(IDC_USERSET_EXIT_MINIMIZE, 44, 303, 150, 20);
    Place(IDC_USERSET_EXIT_QUIT, 204, 303, 100, 20);
    okButton_.MoveWindow(140, 360, 80, 30);
    cancelButton_.MoveWindow(260, 360, 80, 30);
    applyButton_.MoveWindow(380, 360, 80, 30);
    closeButton_.MoveWindow(573, 0, 27, 22);
    // The group boxes stay hidden. DoPaint draws their frames and captions using the rectangles
    // and texts of these hidden windows.
    for (UINT id : kGroupIds) ::ShowWindow(GetDlgItem(static_cast<int>(id)), SW_HIDE);

    // Read fills the flags that both this method and ApplySettings use.
    config_.Read();
    UserSetFlags& flags = config_.Flags();
    autoOpen_.SetCheck(flags.autoOpen);
    autoLogin_.SetCheck(flags.autoLogin);
    remember_.SetCheck(flags.rememberAccount);
    // Any update mode other than automatic or notify, including the 2-bit field's value 3, shows
    // as never.
    CDibRadioButton* update = flags.updateMode == kUpdateAutomatic ? &updateAuto_
                              : flags.updateMode == kUpdateNotify  ? &updateNotify_
                                                                   : &updateNever_;
    update->SetCheck(1);
    (flags.exitType == 0 ? exitMinimize_ : exitQuit_).SetCheck(1);
    ::EnableWindow(autoLogin_.m_hWnd, flags.rememberAccount ? TRUE : FALSE);
    return TRUE;
}

void CUserSetDlg::OnRememberChanged(BOOL remember) {
    // Logging in by itself needs the remembered account.
    if (!remember) {
        // When remember is cleared, automatic log-in is unchecked as well and repainted at once.
        autoLogin_.SetCheck(0);
        autoLogin_.Invalidate();
    }
    ::EnableWindow(autoLogin_.m_hWnd, remember);
}

BOOL CUserSetDlg::SwitchAutostart(bool enable) {
    // A missing agent, or one that does not start, fails before any command is sent.
    if (!agent_ || !agent_->Start()) return FALSE;
    if (!agent_->Send(PowerbootCommand(enable))) return FALSE;
    // The agent may have obeyed, refused or failed to write: the Run key says.
    return WaitForAutostartValue(probe_, enable, probeWaitMs_);
}

void CUserSetDlg::Apply() {
    // applying_ is held around the whole apply, so OnCommand ignores clicks dispatched while
    // SwitchAutostart waits.
    applying_ = true;
    ApplySettings();
    applying_ = false;
}

void CUserSetDlg::ApplySettings() {
    UserSetFlags& flags = config_.Flags();
    flags.autoOpen = autoOpen_.GetCheck() ? 1 : 0;
    flags.autoLogin = autoLogin_.GetCheck() ? 1 : 0;
    flags.rememberAccount = remember_.GetCheck() ? 1 : 0;
    // Automatic wins over notify, and neither being checked means never.
    flags.updateMode = updateAuto_.GetCheck() ? kUpdateAutomatic : updateNotify_.GetCheck() ? kUpdateNotify : kUpdateNever;
    flags.exitType = exitMinimize_.GetCheck() ? 0 : 1;

    // The box is compared with the stored choice, not with the state it opened in. The agent is
    // therefore involved only when the stored value would change.
    const int stored = config_.ReadAutoOpen() ? 1 : 0;
    const int wanted = flags.autoOpen;
    bool switched = true;
    if (wanted != stored) {
        switched = SwitchAutostart(wanted != 0) != FALSE;
        // On failure the flag falls back, so Write keeps the old choice while the other settings
        // are still written. For example, stored 0 and the box checked with the agent failing
        // gives autoOpen 0, the box unchecked, and the failure box.
        if (!switched) flags.autoOpen = static_cast<uint8_t>(stored);
    }
    // The setting folder is made first, with any missing parents, so the program-wide file can be
    // written on a fresh data root.
    EnsureFolderExists(common::pathhelper::GetSettingMainFolder());
    // A failed write has shown its own box already: no success after it.
    const BOOL written = config_.Write();
    // The failure box is shown even when Write succeeded, and then no success box follows.
    if (!switched) {
        autoOpen_.SetCheck(stored);
        autoOpen_.Invalidate();
        ShowBox(IDS_SETTING_FAILED);
    } else if (written) {
        ShowBox(IDS_SETTING_DONE);
    }
}

void CUserSetDlg::ClearAccountRecords() {
    // The guest has no records to clear: a box says so and the dialog stays open.
    if (user_ == kGuestUserName) {
        ShowBox(IDS_GUEST_NOTHING_TO_CLEAR);
        return;
    }
    CInterface::RemoveLocalUser(user_);
    // After removal, PrepareUserSettings writes a fresh file with the named user's defaults, if no
    // file is left.
    PrepareUserSettings(user_);
    ShowBox(IDS_CLEAR_DONE);
    // Closes as cancel, so nothing from the controls is written.
    CloseThroughFrame(IDCANCEL);
}

BOOL CUserSetDlg::OnCommand(UINT id, UINT code, HWND) {
    // Only clicks are handled; any other notification answers FALSE.
    if (code != BN_CLICKED) return FALSE;
    // The agent's start and the Run key are waited for with the messages
    // pumped: a second press meanwhile is not a second apply.
    if (applying_) return TRUE;
    switch (id) {
    case IDOK:
        Apply();
        // OK closes even when the apply failed, after its boxes have been shown.
        CloseThroughFrame(IDOK);
        return TRUE;
    case IDC_USERSET_APPLY:
        Apply();
        return TRUE;
    case IDCANCEL:
    case IDC_USERSET_CLOSE:
        CloseThroughFrame(IDCANCEL);
        return TRUE;
    case IDC_USERSET_REMEMBER:
        // The current check state travels in wParam; WindowProc hands it to OnRememberChanged once
        // this click's handling is over.
        PostMessage(WM_USERSET_REMEMBER_CHANGED, remember_.GetCheck() ? 1 : 0);
        return TRUE;
    case IDC_USERSET_CLEAR_RECORDS:
        ClearAccountRecords();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUserSetDlg::IsDragPoint(POINT point) const {
    // Only the strip with x from 1 to 599 and y from 1 to 24, above the first group at y 40, drags
    // the window.
    if (!(point.x >= 1 && point.x <= 599 && point.y >= 1 && point.y <= 24)) return FALSE;
    char line[64];
    // Each drag point is written to the debugger output; 64 bytes hold the longest possible text.
    std::snprintf(line, sizeof line, "x = %d, y = %d \n", static_cast<int>(point.x), static_cast<int>(point.y));
    ::OutputDebugStringA(line);
    return TRUE;
}

void CUserSetDlg::DoPaint(HDC dc) {
    background_.Paint(dc, GetClientRect());
    // The previous font, pen and brush are kept and selected back at the end, and the pen is then
    // deleted.
    HGDIOBJ previousFont = ::SelectObject(dc, groupFont_);
    HPEN line = ::CreatePen(PS_SOLID, 1, kGroupLine);
    HGDIOBJ previousPen = ::SelectObject(dc, line);
    HGDIOBJ previousBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    for (UINT id : kGroupIds) {
        HWND group = GetDlgItem(static_cast<int>(id));
        if (!group) continue;
        RECT box;
        ::GetWindowRect(group, &box);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
        char caption[128] = {};
        ::GetWindowTextA(group, caption, sizeof caption);
        ::RoundRect(dc, box.left, box.top + 8, box.right, box.bottom, 6, 6);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &extent);
        // The caption's background reaches 4 pixels beyond each side of the text drawn at left+14,
        // covering the frame line under it.
        RECT label = {box.left + 10, box.top, box.left + 18 + extent.cx, box.top + extent.cy};
        // A brush is made and freed for each group.
        HBRUSH back = ::CreateSolidBrush(kGroupCaptionBack);
        ::FillRect(dc, &label, back);
        ::DeleteObject(back);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, kGroupText);
        ::TextOutA(dc, box.left + 14, box.top, caption, static_cast<int>(std::strlen(caption)));
    }
    ::SelectObject(dc, previousBrush);
    ::SelectObject(dc, previousPen);
    ::DeleteObject(line);
    ::SelectObject(dc, previousFont);
}

LRESULT CUserSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The skin helper sees every message first; a message it takes never reaches the cases below.
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_USERSET_REFRESH: {
        // Only this small area is repainted, without erasing it first.
        RECT area = {210, 90, 230, 136};
        ::InvalidateRect(m_hWnd, &area, FALSE);
        return 0;
    }
    case WM_USERSET_REMEMBER_CHANGED:
        OnRememberChanged(wParam ? TRUE : FALSE);
        return 0;
    case WM_DESTROY:
        // The agent goes with the dialog, whether or not it was started.
        if (agent_) agent_->Stop();
        break;
    default:
        break;
    }
    // Every message, WM_DESTROY included after the agent stops, still reaches the base window
    // procedure.
    return CStandardDialog::WindowProc(message, wParam, lParam);
}

// The frame dialog and PNG resource host a CUserSetDlg; each setter forwards to Content().
CUserSetDlgProxy::CUserSetDlgProxy(CWnd* parent)
    : CRenderingTranslucentPair(IDD_USERSET_FRAME, IDR_PNG_USERSET, parent) {}
CUserSetDlgProxy::CUserSetDlgProxy(HWND parent)
    : CRenderingTranslucentPair(IDD_USERSET_FRAME, IDR_PNG_USERSET, parent) {}

void CUserSetDlgProxy::SetUser(const std::string& user) { Content()->SetUser(user); }

// Replaces the real agent only if called before the dialog runs.
void CUserSetDlgProxy::SetAutostartSwitch(std::unique_ptr<IAutostartSwitch> agent) {
    Content()->SetAutostartSwitch(std::move(agent));
}

void CUserSetDlgProxy::SetAutostartProbe(AutostartProbe probe, DWORD waitMs) {
    Content()->SetAutostartProbe(std::move(probe), waitMs);
}
