// The main window: the content dialog CDVKMainWnd inside its translucent
// frame CDVKMainWndProxy (928 x 600 skin, content 908 x 580 at (10, 10)).
// The frame runs modally for the whole session; every other window of the
// session opens from here.
//
// Most of the window is painted on a canvas (a copy of skin 144): tabs,
// drawing-program icons, the log-in and switch-user buttons. Hot boxes on it
// react to the mouse; the material store and tutorial pages lie in the page
// area, each made once and only hidden afterwards.
//
// The window's work is split by subject:
//   dvk_main_wnd.cpp          layout, canvas, hot boxes, pages, timers, messages
//   dvk_main_wnd_session.cpp  log-in, heartbeat and kick-out, user display
//   dvk_main_wnd_news.cpp     the news ticker
//   dvk_main_wnd_programs.cpp the drawing programs: launch, install and running state
//   dvk_main_wnd_shell.cpp    tray, exit, settings, update check, points and
//                             usage counts (virtual: extended separately)
//
// The running copy must stay findable: the content keeps the title of string
// IDS_MAINWND_TITLE ("DVKMainWnd", SetTitle's brand name goes to the frame),
// and it answers the registered show message of a second copy by bringing
// the pair back whole, also from the notification area.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing_program_watch.h"
#include "main_wnd_canvas.h"
#include "main_wnd_layout.h"
#include "news_list.h"
#include "picture.h"
#include "pngbutton.h"
#include "user_account_db.h"
#include "user_info.h"
#include "window/button_st.h"
#include "window/html_tool_tip.h"
#include "window/label.h"
#include "window/translucent_pair.h"

struct tagAsyncReply;
class CMainWndExit;
struct ExitSessionState;
struct TrayMenuState;
class CMainWndPageRequests;
class CMainWndTray;
class CUMaterialWebDlg;
class CUDownloadDlgProxy;
class CUpdateMgr;
class CUCourseWebDlg;

enum MainWindowTimer : UINT_PTR {
    TIMER_HEARTBEAT = 1002,
    TIMER_NEWS_STEP = 1003,
    TIMER_NEWS_REQUEST = 1006,
    TIMER_DRAWING_PROGRAMS = 1007,
    TIMER_STARTUP_LOGIN = 1008,
};
constexpr UINT kHeartbeatMs = 60000;
constexpr UINT kNewsRequestMs = 600000;
constexpr UINT kDrawingProgramsMs = 1000;
constexpr UINT kStartupLoginMs = 500;
// The client information's code of the program's own start.
constexpr int kClientInfoAtStart = 333;

// The log-in dialog as the main window uses it.
class IMainLoginDialog {
public:
    virtual ~IMainLoginDialog() = default;
    // The first remembered account logs in automatically with a password.
    virtual BOOL PrepareAutoLogin() = 0;
    virtual INT_PTR DoModal() = 0;
    virtual tagUserAccount GetLoginResult() const = 0;
};

class CDVKMainWnd : public CStandardDialog {
public:
    explicit CDVKMainWnd(CWnd* frame);
    ~CDVKMainWnd() override;

    // --- layout and canvas
    BOOL DrawSkinBitmap(UINT id, int x, int y, int width, int height, int sourceX = 0, int sourceY = 0);
    void RestoreSkinRect(const RECT& rect);
    // The same, filling a hot box of the layout.
    BOOL DrawSkinBitmap(UINT id, const tagBox& box);
    void RestoreSkinRect(const tagBox& box);
    void SetCanvasFont(const std::string& face, int points, BOOL underline, COLORREF colour, int weight);
    static RECT GetPageRect() { return main_wnd_boxes::kPageRect; }
    void CreateMaterialPage();
    void CreateCoursePage();
    // The start-up work that waits for the first paint (see the .cpp).
    void FinishStartUp();
    // Draws the chosen tab selected and the other one plain, from the skin.
    void ShowTabs(UINT selectedBitmap, const tagBox& selected, UINT otherBitmap, const tagBox& other);
    void InvalidateBox(const tagBox& box, BOOL erase);
    void SetTitle();
    int GetCurrentPage() const { return currentPage_; }
    CUMaterialWebDlg* GetMaterialPage() const { return materialPage_.get(); }
    // The download list, once it was asked for.
    CUDownloadDlgProxy* GetDownloadList() const;
    CUCourseWebDlg* GetCoursePage() const { return coursePage_.get(); }

    // --- timers: every timer the window arms, with its period, while armed
    const std::map<UINT_PTR, UINT>& GetArmedTimers() const { return armedTimers_; }

    // --- session (dvk_main_wnd_session.cpp)
    void Login(BOOL atStartup);
    BOOL ShowLoginDialog(BOOL atStartup);
    void SetUserRecord(const tagUserAccount& account);
    void SwitchUser();
    BOOL IsLoggedIn() const { return loggedIn_; }
    void SendHeartbeat(const std::string& token, const std::string& account);
    void OnHeartbeatReply(const tagAsyncReply& reply);
    void Logout(const std::string& token);
    void RequestUserInfo();
    void OnUserInfoReply(const std::string& replyText);
    void RefreshUserDisplay();
    void EnableCountButtons();
    std::string GetCountTipText(int controlId);
    // The count tips' notification: the text and place of the tip of a
    // count button or the nickname; other tools are left as they are.
    void OnToolTipDisplay(tagToolTipDisplay* display, LRESULT* result);
    void SendClientInfo(int code, const std::string& extra);
    const tagUserAccount& GetUserRecord() const { return user_; }
    const std::string& GetSessionToken() const { return sessionToken_; }
    const CUserInfoMgr& GetUserInfo() const { return userInfo_; }

    // --- news (dvk_main_wnd_news.cpp)
    void RequestNews();
    void OnNewsReply(const std::string& replyText);
    void StepNews();
    void OpenShownNews();
    const NewsList& GetNews() const { return news_; }
    int GetNewsIndex() const { return newsIndex_; }
    const CLabel& GetNewsLabel() const { return newsLabel_; }

    // --- drawing programs (dvk_main_wnd_programs.cpp)
    void CheckInstall(const tagDrawingProgram& program);
    void LaunchSoftware(int code);
    void WatchDrawingPrograms();
    LRESULT OnDrawingProgramExited(int code);
    LRESULT OnDrawingProgramStarted(int code);
    LRESULT OnProgramInstallChanged(int code);
    LRESULT OnProgramUninstalled(int code);
    void ResetPageStatuses(int code, const std::vector<std::string>& ids);
    void ResetPageStatusesOfProgram(int code);
    BOOL IsProgramInstalled(int code) const;
    std::string GetProgramPath(int code) const;

    // --- what the tray, exit, settings and update check parts provide
    // (dvk_main_wnd_shell.cpp); each is virtual so they can be extended.
    // Non-zero: the program is quitting and the window must set up nothing.
    // At initialisation the updater itself starts after the first paint.
    virtual int StartUpdateCheck();
    // Timer 1004 while the updater runs: its progress on the version label.
    void OnUpdaterWatch();
    // The outcome of the updater's launch (WM_UPDATER_LAUNCHED): a failed
    // launch ends the program.
    virtual void OnUpdaterLaunched(WPARAM outcome);
    virtual void AddTrayIcon();
    virtual void RemoveTrayIcon();
    virtual void ExitProgram(BOOL askFirst);
    virtual void HideToTray();
    virtual void OnBtnSettings();
    virtual void OnBtnClose();
    virtual void OnBtnVersion();
    virtual void OnBtnDownloadList();
    virtual BOOL OnTrayCommand(UINT id);
    virtual LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnInstallNotice(WPARAM code, LPARAM lParam);
    virtual LRESULT OnShowDownloadList();
    // Answers 0 to go on, -1 to stop.
    virtual LRESULT OnPayPointsRequest(WPARAM kind, LPARAM request);
    virtual LRESULT OnUsageCount(WPARAM kind, LPARAM request);
    virtual void OnSysCommand(WPARAM command, LPARAM lParam);
    virtual void InitVersionLabel();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL IsDragPoint(POINT clientPoint) const override;

    // The log-in dialog of a log-in; replaceable for tests.
    virtual std::unique_ptr<IMainLoginDialog> MakeLoginDialog();
    // The processes running now; replaceable for tests.
    virtual CProcessSnapshot TakeProcessSnapshot();
    // Shows the program's box and answers its result (1 OK, 2 Cancel,
    // -1 closed).
    int AskUser(const std::string& text, int buttonSet);

    void ArmTimer(UINT_PTR id, UINT periodMs);
    void StopTimer(UINT_PTR id);

private:
    friend class CMainWndTestAccess;

    void OnPaint();
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnTimer(UINT_PTR id);
    LRESULT OnAsyncReply(WPARAM wParam, LPARAM lParam);
    void OnAskRelogin();
    void SendRequest(const char* tag, const char* urlKey, const std::string& body,
                     const std::string& extra = std::string());
    void SetUpTitleButtons();
    void InitUserPanel();
    void InitToolTips();
    void InitNewsLabel();
    void PlaceNewsLabel(const std::string& text);
    void ShowNewsItem(int index);
    void PaintHover(const tagBox& box, int change, UINT hoverId, UINT normalId, int height);
    void ShowPairWhole();
    // The store page, made (hidden) when it does not exist.
    void MakeMaterialPage();
    BOOL OpenDownloadPage(const tagDrawingProgram& program);

    struct ProgramState {
        BOOL installed = FALSE;
        std::string path;
        bool firstCheckPending = true;
        CRunningWatch running;
    };
    ProgramState& StateOf(int code);
    const ProgramState& StateOf(int code) const;

    HICON icon_ = nullptr;
    CSkinCanvas canvas_;
    int currentPage_ = 1;  // 1 material store, 0 tutorials
    tagUserAccount user_;
    BOOL loginShown_ = FALSE;
    ProgramState penrik_;
    ProgramState sablo_;
    std::string welcomeText_;
    CButtonST settingsButton_, hideButton_, closeButton_, downloadListButton_;
    std::string sessionToken_;
    NewsList news_;
    BOOL loggedIn_ = FALSE;
    CUserInfoMgr userInfo_;
    POINT lastMouse_ = {-1, -1};
    CLabel newsLabel_;
    int newsIndex_ = 0;
    std::unique_ptr<CUCourseWebDlg> coursePage_;
    std::unique_ptr<CUMaterialWebDlg> materialPage_;
    // Made on the first request for it, kept for the session.
    std::unique_ptr<CUDownloadDlgProxy> downloadList_;
    // The updater hand-off: its pipe and watch live with the window.
    std::unique_ptr<CUpdateMgr> updateMgr_;
    BOOL loginBusy_ = FALSE;
    BOOL firstPaintDone_ = FALSE;
    // Set by a completed initialisation until FinishStartUp has run.
    BOOL startUpPending_ = FALSE;
    // Set once FinishStartUp has run.
    BOOL startUpFinished_ = FALSE;
    CPngButton pointsIcon_, worksIcon_, materialsIcon_, coursesIcon_;
    CLabel versionLabel_, nicknameLabel_, pointsCaption_, pointsLabel_, worksLabel_, materialsLabel_, coursesLabel_;
    CPictureStatic headPicture_;
    std::map<UINT_PTR, UINT> armedTimers_;
    // The tips of the count buttons and the nickname.
    CPPToolTip toolTip_;
    // One question or log-in dialog at a time; a kick-out asks once.
    BOOL interacting_ = FALSE;
    BOOL reloginAsked_ = FALSE;
    // The token the last heartbeat was sent for.
    std::string heartbeatToken_;

    // --- tray icon and menu, exit, settings and the pages' requests
    // (dvk_main_wnd_shell.cpp)
    TrayMenuState ReadTrayMenuState() const;
    ExitSessionState ExitSession() const;
    CMainWndTray& Tray();
    CMainWndExit& Exit();
    std::unique_ptr<CMainWndTray> tray_;
    std::unique_ptr<CMainWndExit> exit_;
    std::unique_ptr<CMainWndPageRequests> pageRequests_;
    BOOL settingsShown_ = FALSE;
};

class CDVKMainWndProxy : public CTranslucentPair<CDVKMainWnd> {
public:
    // makeContent: the content dialog to create (tests hand in a subclass);
    // none: a CDVKMainWnd.
    using ContentFactory = ContentMaker;
    explicit CDVKMainWndProxy(HWND parent = nullptr, ContentFactory makeContent = nullptr);

    CDVKMainWnd* GetMainWnd() const { return Content(); }

protected:
    BOOL OnInitDialog() override;
};

// Start-up's one way into the main window: builds the pair without a parent
// and runs it modally until the session ends.
void RunMainWindow();
