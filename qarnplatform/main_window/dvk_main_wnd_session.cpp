// The main window's session: the log-in dialog at start and on request, the
// heartbeat and the platform's kick-out, the log-out, the user's
// information and its display, the count tips and the client information.
#include <memory>

#include "account_name.h"
#include "dvk_main_wnd.h"
#include "file_utils.h"
#include "head_picture.h"
#include "interface.h"
#include "loginexdlg.h"
#include "main_wnd_exit.h"
#include "main_wnd_ids.h"
#include "mbcs_text.h"
#include "path_exists.h"
#include "private_messages.h"
#include "session_check.h"
#include "token_mgr.h"
#include "umessageboxex.h"
#include "user_set_config.h"

namespace {

class CLoginDialog : public IMainLoginDialog {
public:
    explicit CLoginDialog(HWND parent) : dialog_(parent) {}
    BOOL PrepareAutoLogin() override { return dialog_.PrepareAutoLogin(); }
    INT_PTR DoModal() override { return dialog_.DoModal(); }
    tagUserAccount GetLoginResult() const override { return dialog_.GetLoginResult(); }

private:
    CLoginExDlgProxy dialog_;
};

bool IsResetInfo(const CUserInfoParam& info) {
    return info.errcode == "1" && info.id.empty() && info.nickname.empty() && info.score.empty() &&
           info.material_count.empty() && info.course_count.empty() && info.work_count.empty();
}

// The format with its first "%s" replaced by the value.
std::string FormatWith(const std::string& format, const std::string& value) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

}  // namespace

std::unique_ptr<IMainLoginDialog> CDVKMainWnd::MakeLoginDialog() { return std::make_unique<CLoginDialog>(m_hWnd); }

void CDVKMainWnd::SendRequest(const char* tag, const char* urlKey, const std::string& body, const std::string& extra) {
    tagAsyncRequest request;
    request.tag = tag;
    request.replyWindow = m_hWnd;
    request.url = CInterface::GetConfigValue(urlKey, urlKey);
    request.params = body;
    request.extra = extra;
    CInterface::AsyncRequest(request);
}

// ------------------------------------------------------------- log-in

void CDVKMainWnd::Login(BOOL atStartup) {
    if (interacting_) return;  // a question or the dialog is open already
    loginBusy_ = TRUE;
    loggedIn_ = ShowLoginDialog(atStartup);
    userInfo_.Reset();
    if (loggedIn_) RequestUserInfo();
    RefreshUserDisplay();
    loginBusy_ = FALSE;
}

BOOL CDVKMainWnd::ShowLoginDialog(BOOL atStartup) {
    std::unique_ptr<IMainLoginDialog> dialog = MakeLoginDialog();
    user_.account = LoadResourceString(IDS_GUEST_NAME);
    user_.pass.clear();
    if (!dialog) return FALSE;
    if (!dialog->PrepareAutoLogin() && atStartup) return FALSE;
    interacting_ = TRUE;
    const INT_PTR result = dialog->DoModal();
    interacting_ = FALSE;
    if (result != IDOK) return FALSE;
    SetUserRecord(dialog->GetLoginResult());
    return TRUE;
}

void CDVKMainWnd::SetUserRecord(const tagUserAccount& account) {
    user_.account = account.account;
    user_.pass = account.pass;
    user_.reserved = account.reserved;
}

void CDVKMainWnd::SwitchUser() {
    if (!loggedIn_) {
        Login(FALSE);
        return;
    }
    if (interacting_) return;
    interacting_ = TRUE;
    const int answer = AskUser(LoadResourceString(IDS_SWITCH_USER_QUESTION), kMessageBoxOkCancel);
    interacting_ = FALSE;
    if (answer != kResultOk) return;
    Logout(sessionToken_);
    // The account that was left no longer logs in by itself, whatever the
    // new log-in does.
    if (!GetAccountIniPath(user_.account).empty()) CUserSetConfig(user_.account).WriteAutoLogin(0);
    Login(FALSE);
}

// ------------------------------------------------------------- heartbeat

void CDVKMainWnd::SendHeartbeat(const std::string& token, const std::string& account) {
    heartbeatToken_ = token;
    CSessionCheck::Send(m_hWnd, token, account);
}

void CDVKMainWnd::OnHeartbeatReply(const tagAsyncReply& reply) {
    // Only the reply to this session's heartbeat counts: asked for the user
    // record's account (never the guest's) with the token the session holds
    // now. After a kick-out that no new log-in answered, the record keeps
    // the old account and the token is "": those replies are read the same
    // way, and a kick asks again.
    if (heartbeatToken_ != sessionToken_) return;
    if (!CSessionCheck::IsKickedOut(reply, user_.account)) return;

    Logout(sessionToken_);
    loginShown_ = FALSE;
    loggedIn_ = FALSE;
    userInfo_.Reset();
    RefreshUserDisplay();
    // The question is asked once the reply's worker is free again, and only
    // once however many replies arrive meanwhile.
    if (!reloginAsked_) {
        reloginAsked_ = TRUE;
        PostMessage(WM_ASK_RELOGIN);
    }
}

void CDVKMainWnd::OnAskRelogin() {
    reloginAsked_ = FALSE;
    if (interacting_ || loggedIn_) return;
    interacting_ = TRUE;
    const int answer = AskUser(LoadResourceString(IDS_ACCOUNT_ABNORMAL), kMessageBoxOkCancel);
    interacting_ = FALSE;
    if (answer == kResultOk) Login(FALSE);
}

void CDVKMainWnd::Logout(const std::string& token) {
    ForgetUserInfo(user_.account);
    SendRequest("Dvk_Logout", "LOGOUT", CInterface::PackParams({token}, 1));
}

// ------------------------------------------------------------- user information

void CDVKMainWnd::RequestUserInfo() {
    if (!loggedIn_ || !userInfo_.NeedsRefresh()) return;
    const std::string token = CTokenMgr::LoadToken(user_.account);
    SendRequest("Dvk_UserInfo", "USERINFO", CInterface::PackParams({token}, 1));
}

void CDVKMainWnd::OnUserInfoReply(const std::string& replyText) {
    if (!loggedIn_) return;  // a late reply of a session that has ended
    userInfo_.ParseUserInfoReply(replyText);
    const std::string path = CUserInfoOperate::GetHeadPicturePath(user_.account);
    if (IsPlainFolderName(user_.account) && !PathExists(path)) {
        EnsureFolderExists(CUserInfoOperate::GetUserInfoFolder(user_.account));
        StartHeadPictureFetch(m_hWnd, userInfo_.Info().head, path);
    }
    RefreshUserDisplay();
}

void CDVKMainWnd::RefreshUserDisplay() {
    const std::string headPath = CUserInfoOperate::GetHeadPicturePath(user_.account);
    if (headPicture_.m_hWnd) {
        if (!(loggedIn_ && IsPlainFolderName(user_.account) && PathExists(headPath) &&
              headPicture_.LoadFromFile(headPath))) {
            headPicture_.LoadFromResource(IDR_JPG_DEFAULT_HEAD, "JPG");
        }
    }
    RestoreSkinRect(main_wnd_boxes::kUserPanel);

    if (!nicknameLabel_.m_hWnd) nicknameLabel_.SubclassDlgItem(IDC_MW_NICKNAME, this);
    nicknameLabel_.SetFontName("宋体").SetFontSize(13).SetTextColor(RGB(255, 255, 255)).SetFontBold(TRUE);
    nicknameLabel_.SetTransparent(TRUE).SetLink(TRUE, TRUE);
    nicknameLabel_.MoveWindow(78, 100, 90, 25);

    std::string nickname;
    const int show = loggedIn_ ? SW_SHOW : SW_HIDE;
    if (loggedIn_) {
        const CUserInfoParam info = userInfo_.CopyInfo();
        nickname = info.nickname;
        pointsCaption_.SetText("积分: ");
        pointsLabel_.SetText(info.score);
        worksLabel_.SetText(info.work_count);
        materialsLabel_.SetText(info.material_count);
        coursesLabel_.SetText(info.course_count);
    } else {
        nickname = user_.account;
        for (CLabel* label : {&pointsLabel_, &worksLabel_, &materialsLabel_, &coursesLabel_}) label->SetText("0");
    }
    for (CLabel* label : {&nicknameLabel_, &pointsLabel_, &pointsCaption_}) {
        if (label->m_hWnd) label->ShowWindow(show);
    }
    // The nickname as much as fits the label, in the label's font.
    HDC dc = ::GetDC(nicknameLabel_.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, nicknameLabel_.GetLabelFont() ? static_cast<HGDIOBJ>(nicknameLabel_.GetLabelFont())
                                                                      : ::GetStockObject(DEFAULT_GUI_FONT));
    nicknameLabel_.SetText(EllipsizeText(nickname, dc, 90));
    ::SelectObject(dc, old);
    ::ReleaseDC(nicknameLabel_.m_hWnd, dc);

    if (loggedIn_) {
        sessionToken_ = CTokenMgr::LoadToken(user_.account);
        loginShown_ = TRUE;
        DrawSkinBitmap(IDB_SWITCH_USER, main_wnd_boxes::kSwitchUser);
    } else {
        sessionToken_.clear();
        loginShown_ = FALSE;
        DrawSkinBitmap(IDB_MW_LOGIN, main_wnd_boxes::kLoginButton);
    }
    EnableCountButtons();
    InvalidateBox(main_wnd_boxes::kUserPanel, TRUE);
}

void CDVKMainWnd::EnableCountButtons() {
    for (CPngButton* button : {&pointsIcon_, &worksIcon_, &materialsIcon_, &coursesIcon_}) {
        if (button->m_hWnd) ::EnableWindow(button->m_hWnd, loggedIn_);
    }
}

std::string CDVKMainWnd::GetCountTipText(int controlId) {
    RequestUserInfo();  // a due update is asked for whenever a tip shows
    const CUserInfoParam& info = userInfo_.Info();
    if (IsResetInfo(info) && loggedIn_) return LoadResourceString(IDS_INFO_UPDATING);
    std::string value;
    UINT format = 0;
    switch (controlId) {
    case IDC_MW_POINTS_ICON:
        value = info.score, format = IDS_TIP_POINTS;
        break;
    case IDC_MW_WORKS_ICON:
        value = info.work_count, format = IDS_TIP_WORKS;
        break;
    case IDC_MW_MATERIALS_ICON:
        value = info.material_count, format = IDS_TIP_MATERIALS;
        break;
    case IDC_MW_COURSES_ICON:
        value = info.course_count, format = IDS_TIP_COURSES;
        break;
    case IDC_MW_NICKNAME:
        value = loggedIn_ ? info.nickname : user_.account, format = IDS_TIP_NICKNAME;
        break;
    default:
        return std::string();
    }
    return FormatWith(LoadResourceString(format), FormatWith(LoadResourceString(IDS_TIP_VALUE_FORMAT), value));
}

void CDVKMainWnd::SendClientInfo(int code, const std::string& extra) {
    CInterface platform;
    std::string body;
    if (platform.BuildClientInfoParams(&body, code, extra)) SendRequest("Dvk_CollectInfo", "COLLECTINFO", body);
}
