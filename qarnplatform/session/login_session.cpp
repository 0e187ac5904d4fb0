#include "login_session.h"

#include <cstdio>
#include <ctime>

#include "account_name.h"
#include "app_config.h"
#include "file_utils.h"
#include "interface.h"
#include "log_file.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "reply_fields.h"
#include "session_check.h"
#include "token_mgr.h"
#include "user_info.h"
#include "user_set_config.h"
#include "user_setting_defaults.h"
#include "users_list.h"

const char kLoginTag[] = "Dvk_login";

namespace {

// Errcodes of the log-in reply.
enum { kLoginOk = 0, kNoSuchAccount = 1, kWrongPassword = 2, kNotActivated = 3, kLocked = 4 };

}  // namespace

CLoginSession::CLoginSession(HWND replyWindow) : replyWindow_(replyWindow) {}

LoginOutcome CLoginSession::Login(const std::string& account, const std::string& password, bool autoLogin) {
    loggedIn_ = FALSE;
    account_.account = account;
    account_.pass = password;
    autoLogin_ = autoLogin;
    if (!IsSavableAccountName(account)) return LoginOutcome::kUnsavableName;

    CAppConfig config;
    config.ReadConfigIni();
    tagAsyncRequest request;
    request.tag = kLoginTag;
    request.replyWindow = replyWindow_;
    request.url = config.GetRecord().url3;
    request.params = CInterface::PackParams({account, password}, 0);
    awaitedTag_ = kLoginTag;
    CInterface::AsyncRequest(request);
    return LoginOutcome::kPending;
}

BOOL CLoginSession::PrepareAutoLogin() {
    const std::string first = CUsersListFile().FirstAccount();
    // A list entry that cannot be a folder is never opened as one.
    if (!IsSavableAccountName(first)) return FALSE;

    const std::string autoLogin = CUserSetConfig(first).ReadAutoLoginText();
    if (autoLogin.empty() || autoLogin[0] != '1') return FALSE;

    tagUserAccount stored;
    int status = 0;
    CUserAccountDb(first).Load(stored, status);
    // An empty password is what a log-in without auto-login stores.
    if (status == -1 || stored.pass.empty()) return FALSE;

    account_.account = first;
    account_.pass = stored.pass;
    autoLoginPrepared_ = TRUE;
    return TRUE;
}

LoginOutcome CLoginSession::StartAutoLogin() {
    if (!PrepareAutoLogin()) return LoginOutcome::kNotStarted;
    // Settings copied from another machine start no automatic log-in.
    if (!CTokenMgr::CheckMachineMarker(account_.account)) return LoginOutcome::kNotStarted;
    const std::string token = CTokenMgr::LoadToken(account_.account);
    if (!token.empty() && CSessionCheck::Send(replyWindow_, token, account_.account)) {
        awaitedTag_ = kHeartbeatTag;
        return LoginOutcome::kPending;
    }
    return Login(account_.account, account_.pass, true);
}

LoginOutcome CLoginSession::OnReply(const tagAsyncReply* reply) {
    if (!reply || awaitedTag_.empty() || reply->tag != awaitedTag_) return LoginOutcome::kIgnored;
    awaitedTag_.clear();
    if (reply->tag == kLoginTag) return OnLoginReply(*reply);
    return OnSessionCheckReply(*reply);
}

LoginOutcome CLoginSession::OnSessionCheckReply(const tagAsyncReply& reply) {
    if (reply.result && CSessionCheck::IsSessionValid(reply.replyText)) {
        loggedIn_ = TRUE;
        return LoginOutcome::kLoggedIn;
    }
    // The platform no longer accepts the token: the remembered password.
    return Login(account_.account, account_.pass, true);
}

void CLoginSession::AppendLogLine() const {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char tail[64] = {};
    std::snprintf(tail, sizeof tail, " %04d-%02d-%02d %02d:%02d:%02d\n", local->tm_year + 1900, local->tm_mon + 1,
                  local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    CLogFile::AppendLine("[Post UserInfo] post user's info to contents:" + account_.account + tail,
                         common::pathhelper::GetUserLoginLogPath());
}

LoginOutcome CLoginSession::OnLoginReply(const tagAsyncReply& reply) {
    if (!reply.result) return LoginOutcome::kNetworkFailure;
    AppendLogLine();

    CReplyFields fields;
    std::string errcodeText, token;
    int errcode = -1;
    if (!fields.Load(reply.replyText) || !fields.Find("errcode", &errcodeText) ||
        !ReadReplyCode(errcodeText, kLoginOk, kLocked, &errcode)) {
        return LoginOutcome::kNetworkFailure;
    }
    switch (errcode) {
        case kNoSuchAccount: return LoginOutcome::kNoSuchAccount;
        case kWrongPassword: return LoginOutcome::kWrongPassword;
        case kNotActivated: return LoginOutcome::kNotActivated;
        case kLocked: return LoginOutcome::kLocked;
        default: break;
    }
    // The token comes after errcode; an empty one is no session.
    if (!fields.Next("token", &token) || token.empty()) return LoginOutcome::kNetworkFailure;
    if (!SaveLoginSession(token)) return LoginOutcome::kNetworkFailure;
    return LoginOutcome::kLoggedIn;
}

namespace {

// The entries of an account that a log-in makes when they are missing, so
// that a log-in that fails after all can take them back.
class NewAccountEntries {
public:
    explicit NewAccountEntries(const std::string& account)
        : folder_(GetAccountFolder(account)),
          userInfo_(CUserInfoOperate::GetUserInfoFolder(account)),
          ini_(GetAccountIniPath(account)),
          folderExisted_(PathExists(folder_)),
          userInfoExisted_(PathExists(userInfo_)),
          iniExisted_(PathExists(ini_)) {}

    void TakeBack() const {
        if (!iniExisted_) DeleteFileA(ini_.c_str());
        if (!userInfoExisted_) RemoveDirectoryA(userInfo_.c_str());
        if (!folderExisted_) RemoveDirectoryA(folder_.c_str());
    }

private:
    std::string folder_, userInfo_, ini_;
    bool folderExisted_, userInfoExisted_, iniExisted_;
};

}  // namespace

BOOL CLoginSession::SaveLoginSession(const std::string& token) {
    const std::string& account = account_.account;
    if (!IsSavableAccountName(account)) return FALSE;
    // A session that could not be kept writes nothing: the token must fit a
    // session check, or the session would end at the first check after the
    // dialog closed, and must come out of the token store as it went in.
    std::string heartbeat;
    if (!CInterface::BuildHeartbeatParams(token, &heartbeat) || !CTokenMgr::CanKeepToken(token)) return FALSE;
    const NewAccountEntries made(account);

    // 1. The user's folder and its UserInfo folder.
    const std::string folder = GetAccountFolder(account);
    EnsureFolderExists(folder);
    CreateDirectoryA(CUserInfoOperate::GetUserInfoFolder(account).c_str(), nullptr);

    // 2. The first settings of an account new on this machine.
    PrepareLoginSettings(account);

    // 3. and 4. The token and the machine marker. A token the file does not
    // take (a store that cannot be written) takes back what this log-in made.
    if (!CTokenMgr::SaveToken(token, account) || CTokenMgr::LoadToken(account) != token) {
        made.TakeBack();
        return FALSE;
    }
    CTokenMgr::SaveMachineMarker(account);

    // 5. The auto-login choice.
    CUserSetConfig settings(account);
    settings.WriteAutoLogin(autoLogin_ ? 1 : 0);
    if (autoLogin_) settings.WriteRememberAccount(1);

    // 6. The remembered account; the password only for the automatic
    // log-in, the one reader of it.
    tagUserAccount remembered = account_;
    if (!autoLogin_) remembered.pass.clear();
    CUserAccountDb(account).Save(remembered);

    // 7. The account first in the list of local accounts.
    CUsersListFile().PutFirst(account);

    // 8.
    loggedIn_ = TRUE;
    return TRUE;
}
