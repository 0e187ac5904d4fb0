// The log-in dialog: account (with the accounts used before on this
// machine), password, automatic log-in next time, the register and
// forgot-password pages, and the guest's way out. It ends with IDOK only
// when the platform logged the user in (or accepted the stored session),
// with IDCANCEL otherwise; the caller then reads the account record.
#pragma once

#include <memory>
#include <string>

#include "advedit.h"
#include "ctrlcombobox.h"
#include "customwindowtip.h"
#include "login_session.h"
#include "mycheck.h"
#include "pngbutton.h"
#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/picture_ex.h"
#include "window/translucent_pair.h"

class CLoginExDlg : public CStandardDialog {
public:
    static constexpr UINT_PTR kEndTimer = 102;
    static constexpr UINT kEndDelayMs = 100;
    static constexpr size_t kMaxFieldBytes = 30;

    explicit CLoginExDlg(CWnd* frame);
    ~CLoginExDlg() override;

    // The automatic log-in's condition (see CLoginSession). TRUE fills the
    // account record.
    BOOL PrepareAutoLogin();

    const tagUserAccount& GetAccount() const { return account_; }
    BOOL IsLoggedIn() const { return loggedIn_; }
    BOOL IsBusy() const { return busy_; }
    // The tip shown now, or null.
    const CCustomArrowTip* GetTip() const { return tip_.get(); }

    BOOL PreTranslateMessage(MSG* msg) override;
    // Busy: the inputs and links are hidden, the buttons disabled and the
    // animation shown, while a request is on its way.
    void SetBusy(BOOL busy);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The background picture under the controls.
    void DoPaint(HDC dc) override;

private:
    void SetUpControls();
    void LoadAccountList();
    void StartAutoLogin();
    void FillRememberedAccount();
    void DoLogin();
    void OnAsyncReply(const tagAsyncReply* reply);
    void OnOutcome(LoginOutcome outcome);
    void ShowArrowTip(HWND control, UINT textId);
    void ShowBox(UINT textId);
    void OpenPage(const char* section, const char* key);
    std::string AccountText() const;

    CLoginSession session_;
    tagUserAccount account_;
    std::unique_ptr<CCustomArrowTip> tip_;
    BOOL loggedIn_ = FALSE;
    BOOL busy_ = FALSE;

    CCtrlComboboxS accountBox_;
    CAdvEdit passwordBox_;
    CPngButton registerLink_;
    CPngButton forgotLink_;
    CMYCheck autoLoginBox_;
    CButtonST loginButton_;
    CButtonST guestButton_;
    CButtonST closeButton_;
    CButtonST minimizeButton_;
    CPictureEx busyAnimation_;
    CDialogBackground background_;
};

class CLoginExDlgProxy : public CRenderingTranslucentPair<CLoginExDlg> {
public:
    explicit CLoginExDlgProxy(CWnd* parent = nullptr);
    explicit CLoginExDlgProxy(HWND parent);

    BOOL PrepareAutoLogin();
    tagUserAccount GetLoginResult() const;
};
