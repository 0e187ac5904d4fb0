/*
 * Runs the log-in dialog that is shown inside a translucent frame. On creation it styles and
 * places the controls, fills the account list and tries the session's automatic log-in. The log-in
 * button, Enter and IDOK go through DoLogin, which checks the fields and hands the request to
 * CLoginSession. Replies arrive as WM_ASYNC_HTTP_REPLY and go through OnOutcome, which on success
 * starts a short timer that closes the frame with IDOK; on failure it ends the busy state and
 * shows a tip or a box. busy_ blocks a second request, loggedIn_ is checked again when the timer
 * fires, and account_ is the record the proxy hands back to the caller.
 */
#include "loginexdlg.h"

#include "account_name.h"
#include "interface.h"
#include "resource.h"
#include "window/shell_open.h"
#include "skin_button.h"
#include "umessageboxex.h"
#include "users_list.h"
#include "window/memory_dc.h"

namespace {

constexpr COLORREF kInputBorder = RGB(178, 186, 188);
constexpr COLORREF kInputHoverBorder = RGB(78, 160, 209);
constexpr COLORREF kHintGrey = RGB(125, 125, 125);
// Sent by a window outside the dialog; accepted and ignored.
constexpr UINT kIgnoredMessage = 0x466;
// Posted to itself after a tip is shown.
constexpr UINT kRaiseTipMessage = WM_APP + 0x21;

}  // namespace

// session_ starts with no reply window; OnInitDialog replaces it once the dialog has a handle.
CLoginExDlg::CLoginExDlg(CWnd* frame) : CStandardDialog(IDD_LOGIN, frame), session_(nullptr) {}

CLoginExDlg::~CLoginExDlg() {
    // The tip was created with this dialog as its parent, so it is released before the dialog
    // window is destroyed.
    tip_.reset();
    // The window is destroyed here only if the handle still names a live window.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// On TRUE the session's account is copied into account_, so GetAccount returns it without the
// dialog being shown.
BOOL CLoginExDlg::PrepareAutoLogin() {
    if (!session_.PrepareAutoLogin()) return FALSE;
    account_ = session_.Account();
    return TRUE;
}

BOOL CLoginExDlg::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    // Replies of this dialog's requests come back to its own window.
    session_ = CLoginSession(m_hWnd);
    SetWindowText(LoadResourceString(IDS_LOGIN_TITLE));
    background_.LoadInto(m_hWnd, IDB_LOGIN_BACKGROUND);
    // Must run before StartAutoLogin: FillRememberedAccount searches the combo box that
    // LoadAccountList fills, and it sets the check box created here.
    SetUpControls();
    StartAutoLogin();
    return TRUE;
}

// Each control is subclassed onto its dialog item before it is styled, so the setters act on a
// live window; MoveWindow values are client pixels.
void CLoginExDlg::SetUpControls() {
    passwordBox_.SubclassDlgItem(IDC_LOGIN_PASSWORD, this);
    passwordBox_.SetBorderColors(kInputBorder, kInputHoverBorder);
    passwordBox_.SetRimColors(RGB(247, 253, 255), RGB(247, 253, 255));
    passwordBox_.SetCornerSize(2, 2);
    passwordBox_.SetPlaceholder(LoadResourceString(IDS_PASSWORD_PLACEHOLDER), kHintGrey);
    passwordBox_.SetPasswordMode(TRUE);
    passwordBox_.SetTextFont(90, "宋体");
    passwordBox_.MoveWindow(34, 155, 192, 12);

    accountBox_.SubclassDlgItem(IDC_LOGIN_ACCOUNT, this);
    accountBox_.LoadButtonImage(IDB_LOGIN_DROP_BUTTON);
    accountBox_.SetButtonOnFocusOnly(FALSE);
    accountBox_.SetBorderColor(kInputBorder);
    accountBox_.SetHoverBorderColor(kInputHoverBorder);
    accountBox_.MoveWindow(30, 108, 200, 20);
    LoadAccountList();

    registerLink_.SubclassDlgItem(IDC_LOGIN_REGISTER, this);
    registerLink_.MoveWindow(30, 226, 55, 18);
    registerLink_.LoadFromResources(IDR_PNG_REGISTER, IDR_PNG_REGISTER_HOVER, IDR_PNG_REGISTER_HOVER,
                                    IDR_PNG_REGISTER, TRUE);
    forgotLink_.SubclassDlgItem(IDC_LOGIN_FORGOT, this);
    forgotLink_.MoveWindow(117, 226, 55, 18);
    forgotLink_.LoadFromResources(IDR_PNG_FORGOT, IDR_PNG_FORGOT_HOVER, IDR_PNG_FORGOT_HOVER, IDR_PNG_FORGOT,
                                  TRUE);

    autoLoginBox_.SubclassDlgItem(IDC_LOGIN_AUTO, this);
    autoLoginBox_.SetBitmaps(IDB_CHECK_HOVER_CHECKED, IDB_CHECK_HOVER_UNCHECKED, IDB_CHECK_UNCHECKED,
                             IDB_CHECK_CHECKED);
    autoLoginBox_.MoveWindow(30, 185, 200, 15);

    loginButton_.SubclassDlgItem(IDC_LOGIN_BUTTON, this);
    loginButton_.MoveWindow(252, 108, 80, 64);
    SetUpSkinButton(&loginButton_, IDB_LOGIN_BUTTON_HOVER, IDB_LOGIN_BUTTON);
    guestButton_.SubclassDlgItem(IDC_LOGIN_GUEST, this);
    guestButton_.MoveWindow(252, 223, 80, 24);
    SetUpSkinButton(&guestButton_, IDB_GUEST_HOVER, IDB_GUEST);
    closeButton_.SubclassDlgItem(IDC_LOGIN_CLOSE, this);
    closeButton_.MoveWindow(333, 0, 27, 22);
    SetUpSkinButton(&closeButton_, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    minimizeButton_.SubclassDlgItem(IDC_LOGIN_MINIMIZE, this);
    SetUpSkinButton(&minimizeButton_, IDB_MINIMIZE_HOVER, IDB_LOGIN_MINIMIZE);
    // The minimize button is set up but stays hidden.
    minimizeButton_.ShowWindow(SW_HIDE);

    busyAnimation_.SubclassDlgItem(IDC_LOGIN_BUSY, this);
    busyAnimation_.MoveWindow(0, 90, 360, 170);
    busyAnimation_.ShowWindow(SW_HIDE);
    // The animation is drawn only if the GIF resource loads; otherwise the busy area is an empty
    // control.
    if (busyAnimation_.Load(IDR_GIF_LOGIN_BUSY, "GIF")) busyAnimation_.Draw();
}

// Example: saved names {"a","b"} give two items with "a" selected; no names leaves grey
// placeholder text, which AccountText reads as empty.
void CLoginExDlg::LoadAccountList() {
    accountBox_.SendMessage(CB_RESETCONTENT);
    const std::vector<std::string> names = CUsersListFile().Accounts();
    for (const std::string& name : names) {
        accountBox_.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (!names.empty()) {
        accountBox_.SendMessage(CB_SETCURSEL, 0);
    } else {
        accountBox_.SetEditTextColor(kHintGrey);
        accountBox_.SetWindowText(LoadResourceString(IDS_ACCOUNT_PLACEHOLDER));
    }
}

// Only a kPending outcome, meaning a request went out, makes the dialog busy and shows the
// remembered account; any other outcome leaves the inputs to the user.
void CLoginExDlg::StartAutoLogin() {
    LoginOutcome outcome = session_.StartAutoLogin();
    // A prepared account stays the dialog's record even when nothing was
    // sent (settings from another machine).
    if (session_.IsAutoLoginPrepared()) account_ = session_.Account();
    if (outcome != LoginOutcome::kPending) return;  // the dialog simply waits for the user
    SetBusy(TRUE);
    FillRememberedAccount();
}

void CLoginExDlg::FillRememberedAccount() {
    // A wParam of -1 searches the whole list. An account that is not in the list gives CB_ERR
    // (-1), and the current selection is kept.
    int index = static_cast<int>(
        accountBox_.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(account_.account.c_str())));
    if (index >= 0) accountBox_.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
    accountBox_.SetEditTextColor(RGB(0, 0, 0));
    // The stored password is handed to the password box, and the check box is ticked so automatic
    // log-in stays on.
    passwordBox_.RefreshPasswordMask(account_.pass);
    autoLoginBox_.SetCheck(1);
    autoLoginBox_.Invalidate();
}

// The placeholder counts as an empty account, so text typed to match it exactly is also treated as
// empty.
std::string CLoginExDlg::AccountText() const {
    std::string text = accountBox_.GetWindowText();
    return text == LoadResourceString(IDS_ACCOUNT_PLACEHOLDER) ? std::string() : text;
}

void CLoginExDlg::DoLogin() {
    // One request at a time: the buttons are disabled while busy, and Enter
    // or a late message must not send a second one.
    if (busy_) return;
    // Cleared on every attempt, including those that fail the checks below.
    loggedIn_ = FALSE;
    account_.account = AccountText();
    account_.pass = passwordBox_.GetUserText();

    HWND accountWindow = accountBox_.m_hWnd;
    HWND passwordWindow = passwordBox_.m_hWnd;
    // Only the first failing check shows a tip: an empty account with an empty password shows only
    // the account tip. Lengths are in bytes, so 31 bytes is too long, and a multibyte character
    // counts more than once.
    if (account_.account.empty()) return ShowArrowTip(accountWindow, IDS_ACCOUNT_EMPTY);
    if (account_.account.size() > kMaxFieldBytes) return ShowArrowTip(accountWindow, IDS_ACCOUNT_TOO_LONG);
    if (!IsSavableAccountName(account_.account)) return ShowArrowTip(accountWindow, IDS_ACCOUNT_NAME_UNSAVABLE);
    if (account_.pass.empty()) return ShowArrowTip(passwordWindow, IDS_PASSWORD_EMPTY);
    if (account_.pass.size() > kMaxFieldBytes) return ShowArrowTip(passwordWindow, IDS_PASSWORD_TOO_LONG);

    // Busy is set before Login returns, so the guard is up while the request is out; a kPending
    // result keeps it until a reply comes.
    SetBusy(TRUE);
    OnOutcome(session_.Login(account_.account, account_.pass, autoLoginBox_.GetCheck() != FALSE));
}

void CLoginExDlg::OnAsyncReply(const tagAsyncReply* reply) {
    // A null reply only ends the busy state, with no message.
    if (!reply) {
        SetBusy(FALSE);
        return;
    }
    OnOutcome(session_.OnReply(reply));
}

void CLoginExDlg::OnOutcome(LoginOutcome outcome) {
    // kPending and kIgnored change nothing. kLoggedIn keeps the busy state, so the inputs stay
    // hidden until the end timer closes the frame after kEndDelayMs (100 ms).
    switch (outcome) {
    case LoginOutcome::kPending:
    case LoginOutcome::kIgnored:
        return;
    case LoginOutcome::kLoggedIn:
        account_ = session_.Account();
        loggedIn_ = TRUE;
        SetTimer(kEndTimer, kEndDelayMs);
        return;
    default:
        break;
    }
    // Every other outcome re-enables the inputs before its message; kNotStarted shows none, and
    // any outcome not listed gets the network-failure box.
    SetBusy(FALSE);
    switch (outcome) {
    case LoginOutcome::kNotStarted:
        return;
    case LoginOutcome::kNoSuchAccount:
        return ShowArrowTip(accountBox_.m_hWnd, IDS_NO_SUCH_ACCOUNT);
    case LoginOutcome::kWrongPassword:
        return ShowArrowTip(passwordBox_.m_hWnd, IDS_WRONG_PASSWORD);
    case LoginOutcome::kUnsavableName:
        return ShowArrowTip(accountBox_.m_hWnd, IDS_ACCOUNT_NAME_UNSAVABLE);
    case LoginOutcome::kNotActivated:
        return ShowBox(IDS_NOT_ACTIVATED);
    case LoginOutcome::kLocked:
        return ShowBox(IDS_ACCOUNT_LOCKED);
    default:
        return ShowBox(IDS_NETWORK_FAILURE);
    }
}

void CLoginExDlg::SetBusy(BOOL busy) {
    busy_ = busy;
    const int inputs = busy ? SW_HIDE : SW_SHOW;
    for (CWnd* control : std::initializer_list<CWnd*>{&accountBox_, &passwordBox_, &registerLink_, &forgotLink_,
                                                      &autoLoginBox_}) {
        control->ShowWindow(inputs);
    }
    ::EnableWindow(loginButton_.m_hWnd, !busy);
    ::EnableWindow(guestButton_.m_hWnd, !busy);
    busyAnimation_.ShowWindow(busy ? SW_SHOW : SW_HIDE);
    // Becoming busy also drops any tip, since the control it pointed at is now hidden.
    if (busy) tip_.reset();
}

// Only one tip exists at a time. The text area is 6 px per byte wide, so a 10-byte text gets 60
// px. If Create fails, no tip is shown and tip_ stays null.
void CLoginExDlg::ShowArrowTip(HWND control, UINT textId) {
    tip_.reset();
    const std::string text = LoadResourceString(textId);
    auto tip = std::make_unique<CCustomArrowTip>(this);
    tip->SetWindowRect(0, 0, 175, 31);
    tip->SetTextRect(6, 10, 6 * static_cast<int>(text.size()), 21);
    tip->SetBackgroundPng(IDR_PNG_LOGIN_TIP);
    tip->SetTexts({text}, {POINT{3, 0}});
    if (!tip->Create()) return;
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    tip->MoveTo(rect.left + 5, rect.bottom - 5);
    tip->ShowWindow(SW_SHOWNA);
    tip->UpdateWindow();
    tip_ = std::move(tip);
    // Once the click that led here is over (it may raise the dialog), the
    // tip comes to the top again.
    PostMessage(kRaiseTipMessage);
}

void CLoginExDlg::ShowBox(UINT textId) {
    // Parented to the dialog: while the box is open nothing else can be
    // clicked here.
    int result = 0;
    CUMessageBoxEXProxy box(LoadResourceString(textId), &result, kMessageBoxOk, this);
    box.DoModal();
}

void CLoginExDlg::OpenPage(const char* section, const char* key) {
    const std::string address = CInterface::GetConfigValue(section, key);
    // An empty configured address opens nothing.
    if (!address.empty()) ShellOpenTarget(address, SW_SHOWMAXIMIZED);
}

void CLoginExDlg::OnOK() {
    // Enter is the log-in button; only the platform's answer ends the dialog
    // with IDOK.
    DoLogin();
}

BOOL CLoginExDlg::PreTranslateMessage(MSG* msg) {
    // Escape is swallowed here, so it cannot end the dialog with IDCANCEL.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
    return CStandardDialog::PreTranslateMessage(msg);
}

BOOL CLoginExDlg::OnCommand(UINT id, UINT code, HWND control) {
    // On focus the grey placeholder is cleared and the text turns black; on losing focus with no
    // text the placeholder returns. Other combo notifications return FALSE and do not reach the
    // base class.
    if (id == IDC_LOGIN_ACCOUNT) {
        if (code == CBN_SETFOCUS && accountBox_.GetWindowText() == LoadResourceString(IDS_ACCOUNT_PLACEHOLDER)) {
            accountBox_.SetWindowText("");
            accountBox_.SetEditTextColor(RGB(0, 0, 0));
        } else if (code == CBN_KILLFOCUS && AccountText().empty()) {
            accountBox_.SetEditTextColor(kHintGrey);
            accountBox_.SetWindowText(LoadResourceString(IDS_ACCOUNT_PLACEHOLDER));
        }
        return code == CBN_SETFOCUS || code == CBN_KILLFOCUS;
    }
    if (code != BN_CLICKED) return CStandardDialog::OnCommand(id, code, control);
    switch (id) {
    case IDC_LOGIN_BUTTON:
        DoLogin();
        return TRUE;
    case IDC_LOGIN_GUEST:
    case IDC_LOGIN_GUEST_OTHER:
    case IDC_LOGIN_CLOSE:
    case IDCANCEL:
        // The guest buttons do nothing while busy, but close and cancel work even during a
        // request. loggedIn_ is cleared so a pending end timer cannot also close with IDOK.
        if (busy_ && id != IDC_LOGIN_CLOSE && id != IDCANCEL) return TRUE;
        loggedIn_ = FALSE;
        CloseThroughFrame(IDCANCEL);
        return TRUE;
    case IDC_LOGIN_MINIMIZE:
        ::ShowWindow(GetFrameHandle(), SW_MINIMIZE);
        return TRUE;
    case IDC_LOGIN_REGISTER:
        OpenPage("REG", "REG");
        return TRUE;
    case IDC_LOGIN_FORGOT:
        OpenPage("FBK", "FBK");
        return TRUE;
    case IDOK:
        DoLogin();
        return TRUE;
    default:
        return CStandardDialog::OnCommand(id, code, control);
    }
}

void CLoginExDlg::DoPaint(HDC dc) {
    background_.Paint(dc, GetClientRect());
}

LRESULT CLoginExDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The skinned background gets the first look at each message; if it handles one, the handlers
    // below are skipped.
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_ASYNC_HTTP_REPLY:
        OnAsyncReply(AsyncReplyFromMessage(wParam, lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kEndTimer) {
            // The end timer is one-shot: it is killed on its first tick, and it closes with IDOK
            // only if loggedIn_ is still set.
            KillTimer(kEndTimer);
            if (loggedIn_) CloseThroughFrame(IDOK);
            return 0;
        }
        break;
    case kIgnoredMessage:
        return 0;
    case kRaiseTipMessage:
        // Only a tip that exists and is visible is shown again as topmost without taking
        // activation; otherwise the message does nothing.
        if (tip_ && tip_->m_hWnd && tip_->IsWindowVisible()) {
            // Shown anew: Wine restacks a window when it is mapped.
            tip_->ShowWindow(SW_HIDE);
            ::SetWindowPos(tip_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        return 0;
    case WM_ACTIVATE:
        // The tip floats above every window: it goes when the user turns to
        // another window.
        if (LOWORD(wParam) == WA_INACTIVE && tip_ && tip_->m_hWnd) tip_->ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
    return CStandardDialog::WindowProc(message, wParam, lParam);
}

// Pairs the IDD_LOGIN_FRAME frame and its PNG with a CLoginExDlg content. The two constructors
// differ only in the parent's type.
CLoginExDlgProxy::CLoginExDlgProxy(CWnd* parent) : CRenderingTranslucentPair(IDD_LOGIN_FRAME, IDR_PNG_LOGIN, parent) {}
CLoginExDlgProxy::CLoginExDlgProxy(HWND parent) : CRenderingTranslucentPair(IDD_LOGIN_FRAME, IDR_PNG_LOGIN, parent) {}

BOOL CLoginExDlgProxy::PrepareAutoLogin() { return Content()->PrepareAutoLogin(); }

// Returns a copy of the content's account record.
tagUserAccount CLoginExDlgProxy::GetLoginResult() const { return Content()->GetAccount(); }
