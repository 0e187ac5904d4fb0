// The main window: layout, skin canvas, hot boxes, pages, timers and the
// message dispatcher.
#include "dvk_main_wnd.h"
#include "udownloaddlg.h"
#include "update_mgr.h"

#include "async_request.h"
#include "course_web_dlg.h"
#include "main_wnd_exit.h"
#include "main_wnd_ids.h"
#include "main_wnd_tray.h"
#include "material_web_dlg.h"
#include "page_requests.h"
#include "private_messages.h"
#include "process_utils.h"
#include "resource.h"
#include "skin_button.h"
#include "umessageboxex.h"
#include "version_info.h"
#include "window/paint_dc.h"

namespace boxes = main_wnd_boxes;

namespace {

// Tab hover and plain pictures are painted 80 pixels tall whatever the hover box's own height is;
// OnMouseMove passes this to PaintHover for both tabs.
const int kSkinTabHeight = 80;

// Each coordinate goes through a signed short so that points left of or above the client area keep
// their sign; for example, a low word of 0xFFFB becomes -5, not 65531.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// A title-strip button: a skin button with its pictures at its place.
void SetUpTitleButton(CButtonST& button, CWnd* parent, UINT controlId) {
    // The title-button table is looked up by control id and used without a check, so every id
    // handed to this helper needs an entry there.
    const tagTitleButton* look = FindTitleButton(controlId);
    button.SubclassDlgItem(controlId, parent);
    SetUpSkinButton(&button, look->hoverBitmap, look->normalBitmap);
    // Every title button is 27 x 22 pixels on the top edge; only its x comes from the table.
    button.MoveWindow(look->x, 0, 27, 22);
}

}  // namespace

// LR_SHARED leaves the icon to the system, and the same handle later serves as both the big and
// the small window icon.
CDVKMainWnd::CDVKMainWnd(CWnd* frame) : CStandardDialog(IDD_MAINWND, frame) {
    icon_ = static_cast<HICON>(::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(IDI_DRAVIK), IMAGE_ICON, 0, 0,
                                            LR_DEFAULTSIZE | LR_SHARED));
    // Until a log-in succeeds, the account shown is the guest name from the resources.
    user_.account = LoadResourceString(IDS_GUEST_NAME);
    userInfo_.Reset();
}

CDVKMainWnd::~CDVKMainWnd() {
    // Timers die with the window anyway, but each armed one is killed explicitly while the handle
    // still exists; the map is then emptied so GetArmedTimers reports none.
    for (auto& timer : armedTimers_) {
        if (m_hWnd) ::KillTimer(m_hWnd, timer.first);
    }
    armedTimers_.clear();
    // The download list is told by the store page's managers: it goes
    // first. Then the pages: they are children of this window.
    downloadList_.reset();
    // The pages are released after the download list and before the window's own handle is
    // destroyed.
    coursePage_.reset();
    materialPage_.reset();
    // The tray icon goes before DestroyWindow, since its removal is tied to this window's handle.
    RemoveTrayIcon();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// ------------------------------------------------------------- initialisation

BOOL CDVKMainWnd::OnInitDialog() {
    // The base initialisation runs first so the dialog's controls exist before they are subclassed
    // below.
    CStandardDialog::OnInitDialog();
    // A quitting update check leaves no timer, tray icon or page behind.
    if (StartUpdateCheck() != 0) return TRUE;

    // From here on, setup runs only when the update check let the program go on.
    SetTitle();
    SetUpTitleButtons();
    headPicture_.SubclassDlgItem(IDC_MW_HEAD, this);
    // The head picture is a 60 x 60 square at (11, 80).
    headPicture_.MoveWindow(11, 80, 60, 60);

    // The canvas holds a copy of the skin; the window takes the skin's size.
    canvas_.Create(m_hWnd, IDB_MAINWND_SKIN);
    // If the skin failed to load and its width is not positive, the window keeps its
    // dialog-template size.
    const SIZE skin = canvas_.GetSkinSize();
    if (skin.cx > 0) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, skin.cx, skin.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The material tab starts selected, matching currentPage_'s initial 1.
    DrawSkinBitmap(IDB_TAB_MATERIAL_SELECTED, boxes::kMaterialTab);
    DrawSkinBitmap(IDB_TAB_COURSE_NORMAL, boxes::kCourseTab);

    RefreshUserDisplay();
    // First install check of both programs; TIMER_DRAWING_PROGRAMS repeats it every second from
    // then on.
    CheckInstall(PenrikProgram());
    CheckInstall(SabloProgram());

    // White, 10-point, normal-weight, not underlined text for the two program names drawn at y
    // 320.
    SetCanvasFont("宋体", 10, FALSE, RGB(255, 255, 255), FW_NORMAL);
    canvas_.DrawText(LoadResourceString(IDS_PENRIK_NAME), 20, 320);
    canvas_.DrawText(LoadResourceString(IDS_SABLO_NAME), 86, 320);

    welcomeText_ = LoadResourceString(IDS_WELCOME);
    InitNewsLabel();
    // News is fetched again every 600000 ms (ten minutes); FinishStartUp makes the first request.
    ArmTimer(TIMER_NEWS_REQUEST, kNewsRequestMs);
    // A heartbeat goes out every 60000 ms (one minute) with the current token and account.
    ArmTimer(TIMER_HEARTBEAT, kHeartbeatMs);

    InitUserPanel();
    InitVersionLabel();

    // After 500 ms this one-shot timer completes start-up even if no paint came, then logs in; the
    // program check runs every 1000 ms.
    ArmTimer(TIMER_STARTUP_LOGIN, kStartupLoginMs);
    ArmTimer(TIMER_DRAWING_PROGRAMS, kDrawingProgramsMs);
    // The store page, the news and the client information wait until the
    // window has been painted once (FinishStartUp).
    startUpPending_ = TRUE;
    // TRUE lets the dialog manager put the focus on its default control.
    return TRUE;
}

// What the user does not see at the first moment: the updater's start, the
// window's icons, the tray icon, the tips, the store page (its browser
// controls start COM's services, which can take seconds), the news request
// and the client information. Runs once, after the first paint; the
// start-up log-in's timer runs it first should no paint have come by then.
void CDVKMainWnd::FinishStartUp() {
    // Both WM_FIRST_SHOWN and the start-up log-in timer call this; whichever comes second returns
    // here. A quitting update check never set the flag, so nothing starts.
    if (!startUpPending_) return;  // done, or the window is quitting
    startUpPending_ = FALSE;
    startUpFinished_ = TRUE;
    // The window's controls are painted before the store starts, since that
    // start may hold this thread a while.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
    // The updater that the initialisation's update check prepared.
    if (updateMgr_) updateMgr_->StartPreparedLaunch(m_hWnd);
    // The window's icons (the window is owned by its frame, so no taskbar
    // or task switcher shows them; handing them to the display driver
    // takes a while), the notification area's icon (a call into the shell's
    // process) and the tips, which only a pointer resting on a control asks
    // for.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    // The same shared icon serves as the small icon.
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    AddTrayIcon();
    InitToolTips();
    // The tutorial page may have been chosen meanwhile: the store is then
    // made behind it.
    if (currentPage_ == 1) {
        // With the store tab selected the page is made and shown; otherwise it is only made,
        // hidden behind the tutorial page.
        CreateMaterialPage();
    } else {
        MakeMaterialPage();
    }
    // The first news request goes out here, rather than ten minutes later when the request timer
    // first fires.
    RequestNews();
    VersionInfoStrings version;
    GetOwnVersionInfo(&version);
    // The own file version goes along as the extra text of the start-up client information.
    SendClientInfo(kClientInfoAtStart, version.fileVersion);
}

// The four title-strip buttons, each placed from its own table entry.
void CDVKMainWnd::SetUpTitleButtons() {
    SetUpTitleButton(settingsButton_, this, IDC_MW_SETTINGS);
    SetUpTitleButton(hideButton_, this, IDC_MW_HIDE);
    SetUpTitleButton(closeButton_, this, IDC_MW_CLOSE);
    SetUpTitleButton(downloadListButton_, this, IDC_MW_DOWNLOAD_LIST);
}

void CDVKMainWnd::InitUserPanel() {
    struct CountButton {
        CPngButton* button;
        UINT id, normal, hover, pressed, disabled;
        int x;
    };
    // Each count button gets normal, hover, pressed and disabled pictures and an x position; all
    // four sit at y 161 with a size of 20 x 20.
    const CountButton buttons[] = {
        {&pointsIcon_, IDC_MW_POINTS_ICON, IDR_PNG_POINTS, IDR_PNG_POINTS_HOVER, IDR_PNG_POINTS_PRESSED,
         IDR_PNG_POINTS_DISABLED, -50},
        {&worksIcon_, IDC_MW_WORKS_ICON, IDR_PNG_WORKS, IDR_PNG_WORKS_HOVER, IDR_PNG_WORKS_PRESSED,
         IDR_PNG_WORKS_DISABLED, 155},
        {&materialsIcon_, IDC_MW_MATERIALS_ICON, IDR_PNG_MATERIALS, IDR_PNG_MATERIALS_HOVER,
         IDR_PNG_MATERIALS_PRESSED, IDR_PNG_MATERIALS_DISABLED, 25},
        {&coursesIcon_, IDC_MW_COURSES_ICON, IDR_PNG_COURSES, IDR_PNG_COURSES_HOVER, IDR_PNG_COURSES_PRESSED,
         IDR_PNG_COURSES_DISABLED, 92},
    };
    for (const CountButton& b : buttons) {
        b.button->SubclassDlgItem(b.id, this);
        b.button->LoadFromResources(b.normal, b.hover, b.pressed, b.disabled, TRUE);
        b.button->MoveWindow(b.x, 161, 20, 20);
    }
    pointsCaption_.SubclassDlgItem(IDC_MW_POINTS_CAPTION, this);
    // The setters return the label, so the calls chain; the caption is white 9-point text in the
    // named face.
    pointsCaption_.SetFontName("宋体").SetTransparent(TRUE).SetTextColor(RGB(255, 255, 255)).SetFontSize(9);
    pointsCaption_.MoveWindow(80, 127, 40, 24);
    pointsLabel_.SubclassDlgItem(IDC_MW_POINTS, this);
    pointsLabel_.SetFontName("Arial").SetTransparent(TRUE).SetTextColor(RGB(0, 204, 255)).SetFontSize(13)
        .SetFontBold(TRUE);
    // The points value is bold, 13-point Arial in a light blue, just right of its caption.
    pointsLabel_.MoveWindow(118, 123, 80, 24);
    struct Count {
        CLabel* label;
        UINT id;
        int x;
    };
    // The three count labels are centred in 64-pixel-wide boxes at y 184, each x taken from this
    // table.
    const Count counts[] = {{&worksLabel_, IDC_MW_WORKS, 131}, {&materialsLabel_, IDC_MW_MATERIALS, 0},
                            {&coursesLabel_, IDC_MW_COURSES, 68}};
    for (const Count& c : counts) {
        c.label->SubclassDlgItem(c.id, this);
        c.label->SetTransparent(TRUE).SetTextColor(RGB(255, 255, 255)).SetFontSize(14);
        c.label->SetAlignment(CLabel::kAlignCenter);
        c.label->MoveWindow(c.x, 184, 64, 24);
    }
    // Runs once all four buttons are subclassed, so their enabled state can be set.
    EnableCountButtons();
}

void CDVKMainWnd::InitToolTips() {
    // If the tip window cannot be made, no tools are added and no tip ever shows.
    if (!toolTip_.Create(m_hWnd)) return;
    toolTip_.SetHideOnPress(TRUE);
    toolTip_.SetDirection(CPPToolTip::kAbove);
    toolTip_.SetSize(CPPToolTip::kRoundWidth, 2);
    toolTip_.SetSize(CPPToolTip::kRoundHeight, 2);
    toolTip_.SetSize(CPPToolTip::kMarginWidth, 8);
    toolTip_.SetSize(CPPToolTip::kMarginHeight, 8);
    toolTip_.SetSize(CPPToolTip::kScreenGap, 20);
    toolTip_.SetSize(CPPToolTip::kShowDelay, 100);
    toolTip_.SetSize(CPPToolTip::kHideDelay, 100);
    // Each tip's text is asked for as it is about to show (OnToolTipDisplay).
    toolTip_.SetNotify(TRUE);
    const UINT ids[] = {IDC_MW_POINTS_ICON, IDC_MW_WORKS_ICON, IDC_MW_MATERIALS_ICON, IDC_MW_COURSES_ICON,
                        IDC_MW_NICKNAME};
    // Registers the four count buttons and the nickname label as tip tools.
    for (UINT id : ids) toolTip_.AddTool(GetDlgItem(static_cast<int>(id)));
}

void CDVKMainWnd::OnToolTipDisplay(tagToolTipDisplay* display, LRESULT* result) {
    *result = 0;
    // The tool's control id decides whether the tip belongs to this window's counts.
    const int id = ::GetDlgCtrlID(display->tool);
    // Any id inside the points-to-courses id range, or the nickname, counts; every other tool
    // keeps the text and place it already has.
    const bool countTool = (id >= IDC_MW_POINTS_ICON && id <= IDC_MW_COURSES_ICON) || id == IDC_MW_NICKNAME;
    if (!countTool) return;
    display->text = GetCountTipText(id);
    // At the control's top edge: over its centre, over the nickname's start.
    RECT control = {};
    ::GetWindowRect(display->tool, &control);
    // For example, a control spanning x 100 to 140 anchors at 120, its centre; the nickname
    // anchors 20 pixels in from its left edge, so at 120 for a left edge of 100.
    display->anchor.x = id == IDC_MW_NICKNAME ? control.left + 20 : (control.left + control.right) / 2;
    display->anchor.y = control.top;
}

void CDVKMainWnd::SetTitle() {
    // The content keeps its findable title; the brand name goes on the frame.
    SetWindowText(LoadResourceString(IDS_MAINWND_TITLE));
    // The frame's title changes only if the frame handle exists.
    if (HWND frame = GetFrameHandle()) ::SetWindowTextA(frame, LoadResourceString(IDS_BRAND_NAME).c_str());
}

// ------------------------------------------------------------- canvas

BOOL CDVKMainWnd::DrawSkinBitmap(UINT id, int x, int y, int width, int height, int sourceX, int sourceY) {
    // Draws onto the canvas copy only; the screen changes once the area is invalidated.
    return canvas_.DrawBitmap(id, x, y, width, height, sourceX, sourceY);
}

void CDVKMainWnd::RestoreSkinRect(const RECT& rect) { canvas_.RestoreSkinRect(rect); }

BOOL CDVKMainWnd::DrawSkinBitmap(UINT id, const tagBox& box) { return DrawSkinBitmap(id, box.x, box.y, box.width, box.height); }

void CDVKMainWnd::RestoreSkinRect(const tagBox& box) {
    // RECT's right and bottom are exclusive: a box at x 10 with width 50 gives right 60.
    RestoreSkinRect(RECT{box.x, box.y, box.x + box.width, box.y + box.height});
}

void CDVKMainWnd::ShowTabs(UINT selectedBitmap, const tagBox& selected, UINT otherBitmap, const tagBox& other) {
    DrawSkinBitmap(selectedBitmap, selected);
    // Restoring the skin under the other tab first clears what its earlier picture left outside
    // the new picture.
    RestoreSkinRect(other);
    DrawSkinBitmap(otherBitmap, other);
    // No erase is needed: WM_ERASEBKGND would paint the same canvas again.
    InvalidateBox(boxes::kTabs, FALSE);
}

void CDVKMainWnd::SetCanvasFont(const std::string& face, int points, BOOL underline, COLORREF colour, int weight) {
    canvas_.SetFont(face, points, underline, colour, weight);
}

void CDVKMainWnd::InvalidateBox(const tagBox& box, BOOL erase) {
    RECT rect = {box.x, box.y, box.x + box.width, box.y + box.height};
    ::InvalidateRect(m_hWnd, &rect, erase);
}

void CDVKMainWnd::OnPaint() {
    {
        // The paint DC is scoped so that EndPaint runs before the first-paint message is posted.
        CPaintDC paint(m_hWnd);
        canvas_.Paint(paint.GetSafeHdc());
    }
    if (!firstPaintDone_) {
        firstPaintDone_ = TRUE;
        // Posted, not called, so FinishStartUp runs only after this paint has completed and
        // reached the screen.
        PostMessage(WM_FIRST_SHOWN);
    }
}

// ------------------------------------------------------------- pages

void CDVKMainWnd::MakeMaterialPage() {
    // The store page is made at most once; later calls keep the existing page.
    if (materialPage_) return;
    materialPage_ = std::make_unique<CUMaterialWebDlg>(m_hWnd);
    materialPage_->SetOwnerWnd(m_hWnd);
    materialPage_->Create();
    // The inner store page sends its notices to this window.
    if (CMaterialNagWebDlg* page = materialPage_->GetMaterialPage()) page->SetNotifyWnd(m_hWnd);
    const RECT r = GetPageRect();
    // Every page fills the layout's page rectangle.
    materialPage_->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CDVKMainWnd::CreateMaterialPage() {
    MakeMaterialPage();
    // The handle checks cover a page whose Create made no window.
    if (coursePage_ && coursePage_->m_hWnd) coursePage_->ShowWindow(SW_HIDE);
    if (materialPage_->m_hWnd) materialPage_->ShowWindow(SW_SHOW);
}

void CDVKMainWnd::CreateCoursePage() {
    // The tutorial page is made on its first selection and only hidden afterwards.
    if (!coursePage_) {
        coursePage_ = std::make_unique<CUCourseWebDlg>(m_hWnd);
        coursePage_->Create();
        if (CUCourseNagWwbDlg* page = coursePage_->GetCoursePage()) page->SetNotifyWnd(m_hWnd);
        const RECT r = GetPageRect();
        coursePage_->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (materialPage_ && materialPage_->m_hWnd) materialPage_->ShowWindow(SW_HIDE);
    if (coursePage_->m_hWnd) coursePage_->ShowWindow(SW_SHOW);
}

// ------------------------------------------------------------- mouse

BOOL CDVKMainWnd::IsDragPoint(POINT) const { return FALSE; }  // the caption strip is handled in OnLButtonDown

void CDVKMainWnd::OnLButtonDown(POINT point) {
    // A tab click acts only on the tab that is not selected: with tutorials shown (0), the
    // material tab switches to the store (1), and the reverse below.
    if (currentPage_ == 0 && PtInBox(point, boxes::kMaterialTab)) {
        currentPage_ = 1;
        ShowTabs(IDB_TAB_MATERIAL_SELECTED, boxes::kMaterialTab, IDB_TAB_COURSE_NORMAL, boxes::kCourseTab);
        CreateMaterialPage();
        return;
    }
    if (currentPage_ == 1 && PtInBox(point, boxes::kCourseTab)) {
        currentPage_ = 0;
        ShowTabs(IDB_TAB_COURSE_SELECTED, boxes::kCourseTab, IDB_TAB_MATERIAL_NORMAL, boxes::kMaterialTab);
        CreateCoursePage();
        return;
    }
    if (PtInBox(point, boxes::kCaption)) {
        if (HWND frame = GetFrameHandle()) {
            // Posting WM_NCLBUTTONDOWN with HTCAPTION and screen coordinates makes the frame start
            // its own move loop, so dragging the content's caption strip moves the whole pair.
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            ::PostMessageA(frame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
    } else if (PtInBox(point, boxes::kPenrikIcon)) {
        LaunchSoftware(PenrikProgram().code);
    } else if (PtInBox(point, boxes::kSabloIcon)) {
        LaunchSoftware(SabloProgram().code);
    } else if ((loggedIn_ && PtInBox(point, boxes::kSwitchUser)) || (!loggedIn_ && PtInBox(point, boxes::kLoginButton))) {
        SwitchUser();
    } else if (PtInBox(point, boxes::kNews)) {
        OpenShownNews();
    }
}

void CDVKMainWnd::PaintHover(const tagBox& box, int change, UINT hoverId, UINT normalId, int height) {
    // HoverState reports whether the pointer entered or left the box between the two points; with
    // no change nothing is drawn.
    if (change == kHoverNone) return;
    // Entering draws the hover picture and leaving draws the normal one, using the height given
    // rather than the box's own height.
    DrawSkinBitmap(change == kHoverEntered ? hoverId : normalId, box.x, box.y, box.width, height);
    InvalidateBox(tagBox{box.x, box.y, box.width, height}, FALSE);
}

void CDVKMainWnd::OnMouseMove(POINT point) {
    // Starts at (-1, -1), so the first move compares against a point outside every box.
    const POINT before = lastMouse_;
    if (currentPage_ == 0) {
        PaintHover(boxes::kMaterialTabHover, HoverState(point, before, boxes::kMaterialTabHover),
                   IDB_TAB_MATERIAL_HOVER, IDB_TAB_MATERIAL_NORMAL, kSkinTabHeight);
    } else {
        PaintHover(boxes::kCourseTabHover, HoverState(point, before, boxes::kCourseTabHover), IDB_TAB_COURSE_HOVER,
                   IDB_TAB_COURSE_NORMAL, kSkinTabHeight);
    }
    for (const tagDrawingProgram* program : {&PenrikProgram(), &SabloProgram()}) {
        // Each icon's pictures follow the program's current install state.
        const BOOL installed = StateOf(program->code).installed;
        PaintHover(program->iconBox, HoverState(point, before, program->iconBox),
                   installed ? program->installedHoverBitmap : program->missingHoverBitmap,
                   installed ? program->installedBitmap : program->missingBitmap, program->iconBox.height);
    }
    if (!loggedIn_) {
        PaintHover(boxes::kLoginButton, HoverState(point, before, boxes::kLoginButton), IDB_MW_LOGIN_HOVER,
                   IDB_MW_LOGIN, boxes::kLoginButton.height);
    } else {
        PaintHover(boxes::kSwitchUser, HoverState(point, before, boxes::kSwitchUser), IDB_SWITCH_USER_HOVER,
                   IDB_SWITCH_USER, boxes::kSwitchUser.height);
        // Logged in, but with the log-in area's content not yet shown, that area hovers between
        // the waiting pictures.
        if (!loginShown_) {
            PaintHover(boxes::kLoginButton, HoverState(point, before, boxes::kLoginButton), IDB_LOGIN_WAIT_HOVER,
                       IDB_LOGIN_WAIT, boxes::kLoginButton.height);
        }
    }
    // Saved only after every box has been compared against the old point.
    lastMouse_ = point;
}

// ------------------------------------------------------------- timers

void CDVKMainWnd::ArmTimer(UINT_PTR id, UINT periodMs) {
    // The map is updated only when SetTimer succeeds; arming an id again replaces its recorded
    // period.
    if (::SetTimer(m_hWnd, id, periodMs, nullptr)) armedTimers_[id] = periodMs;
}

void CDVKMainWnd::StopTimer(UINT_PTR id) {
    ::KillTimer(m_hWnd, id);
    // The map forgets the timer even if KillTimer found none.
    armedTimers_.erase(id);
}

void CDVKMainWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_HEARTBEAT:
        SendHeartbeat(sessionToken_, user_.account);
        break;
    case TIMER_NEWS_STEP:
        StepNews();
        break;
    case TIMER_NEWS_REQUEST:
        RequestNews();
        break;
    case TIMER_DRAWING_PROGRAMS:
        CheckInstall(PenrikProgram());
        CheckInstall(SabloProgram());
        // Install states are refreshed before the running programs are watched.
        WatchDrawingPrograms();
        break;
    case TIMER_UPDATER_WATCH:
        OnUpdaterWatch();
        break;
    case TIMER_STARTUP_LOGIN:
        // Stopped first so it fires only once; FinishStartUp is a no-op if the first paint already
        // ran it, and the log-in always comes after start-up.
        StopTimer(TIMER_STARTUP_LOGIN);
        FinishStartUp();
        Login(TRUE);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------- messages

BOOL CDVKMainWnd::PreTranslateMessage(MSG* msg) {
    // Every message passes through the tip first so it sees the pointer's moves and clicks.
    toolTip_.RelayEvent(*msg);
    // Escape never closes the main window.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
    return CStandardDialog::PreTranslateMessage(msg);
}

BOOL CDVKMainWnd::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
    case IDC_MW_SETTINGS:
        OnBtnSettings();
        return TRUE;
    case IDC_MW_HIDE:
        HideToTray();
        return TRUE;
    case IDC_MW_CLOSE:
        OnBtnClose();
        return TRUE;
    case IDC_MW_VERSION:
        OnBtnVersion();
        return TRUE;
    case IDC_MW_DOWNLOAD_LIST:
        OnBtnDownloadList();
        return TRUE;
    case IDOK:
        // Returning TRUE keeps the dialog from ending on Enter.
        return TRUE;  // Enter does nothing
    case IDCANCEL:
        // A close of the window (Escape never gets here) is the close button.
        OnBtnClose();
        return TRUE;
    default:
        break;
    }
    // Ids not handled above may be tray-menu items; anything left goes to the base class.
    if (OnTrayCommand(id)) return TRUE;
    return CStandardDialog::OnCommand(id, code, control);
}

LRESULT CDVKMainWnd::OnAsyncReply(WPARAM wParam, LPARAM lParam) {
    const tagAsyncReply* reply = AsyncReplyFromMessage(wParam, lParam);
    // A missing or failed reply is dropped, and unknown tags are ignored.
    if (!reply || !reply->result) return -1;
    if (reply->tag == "Dvk_HeartBeat") {
        OnHeartbeatReply(*reply);
    } else if (reply->tag == "Dvk_News") {
        OnNewsReply(reply->replyText);
    } else if (reply->tag == "Dvk_UserInfo") {
        OnUserInfoReply(reply->replyText);
    }
    // -1 whatever the tag.
    return -1;
}

void CDVKMainWnd::ShowPairWhole() {
    HWND frame = GetFrameHandle();
    if (!frame) return;
    // A minimised frame is restored first; SW_SHOW alone would not bring back its size.
    if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
    ::ShowWindow(frame, SW_SHOW);  // the frame shows its content with it
    // SW_SHOWNA shows the content without taking activation away from the frame, which is then
    // brought to the foreground.
    ShowWindow(SW_SHOWNA);
    ::SetForegroundWindow(frame);
}

LRESULT CDVKMainWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tray menu's measuring, drawing and keys while it is open, and the
    // icon again after a restart of the shell.
    LRESULT trayResult = 0;
    // The tray sees every message first; whatever it consumes goes no further.
    if (tray_ && tray_->HandleMessage(message, wParam, lParam, &trayResult)) return trayResult;
    // A registered message id is never 0; the extra test stops WM_NULL from being taken for the
    // show request if the registration gave 0.
    if (message == GetShowRunningCopyMessage() && message != 0) {
        ShowPairWhole();
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // The canvas is painted onto the erase DC, and TRUE stops the default erase from painting
        // the background brush over it.
        canvas_.Paint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(PointOf(lParam));
        // After the window's own handling, the default processing still runs.
        return Default();
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        return Default();
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return Default();
    case WM_ASYNC_HTTP_REPLY:
        return OnAsyncReply(wParam, lParam);
    case WM_ASK_RELOGIN:
        OnAskRelogin();
        return 0;
    case WM_HEAD_PICTURE_READY:
        RefreshUserDisplay();
        return 0;
    case WM_FIRST_SHOWN:
        FinishStartUp();
        return 0;
    case WM_UPDATER_LAUNCHED:
        OnUpdaterLaunched(wParam);
        return 0;
    case WM_TRAY_NOTIFY:
        return OnTrayNotify(wParam, lParam);
    case WM_INSTALL_NOTICE:
        return OnInstallNotice(wParam, lParam);
    case WM_SHOW_DOWNLOAD_LIST:
        return OnShowDownloadList();
    case WM_PROGRAM_INSTALL_CHANGED:
        return OnProgramInstallChanged(static_cast<int>(wParam));
    case WM_PROGRAM_UNINSTALLED:
        return OnProgramUninstalled(static_cast<int>(wParam));
    case WM_DRAWING_PROGRAM_STARTED:
        return OnDrawingProgramStarted(static_cast<int>(wParam));
    case WM_DRAWING_PROGRAM_EXITED:
        return OnDrawingProgramExited(static_cast<int>(wParam));
    case WM_PAY_POINTS_REQUEST:
    case WM_USAGE_COUNT:
        // The records are the sender's stack objects: only a page of this
        // thread may hand them over.
        if (::InSendMessage()) return -1;
        return message == WM_PAY_POINTS_REQUEST ? OnPayPointsRequest(wParam, lParam) : OnUsageCount(wParam, lParam);
    case WM_SYSCOMMAND:
        OnSysCommand(wParam, lParam);
        return 0;
    case WM_NOTIFY: {
        // Only the display notification from this window's tip is handled here; every other
        // notification goes to the base class.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && toolTip_.m_hWnd && header->hwndFrom == toolTip_.m_hWnd &&
            header->code == CPPToolTip::kDisplayNotification) {
            LRESULT result = 0;
            OnToolTipDisplay(reinterpret_cast<tagToolTipDisplay*>(lParam), &result);
            return result;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // Static controls draw with a transparent background and a null brush, so the canvas shows
        // through behind their text.
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    default:
        break;
    }
    return CStandardDialog::WindowProc(message, wParam, lParam);
}

int CDVKMainWnd::AskUser(const std::string& text, int buttonSet) {
    // Stays -1 when the box is closed without a button.
    int result = -1;
    CUMessageBoxEXProxy box(text, &result, buttonSet, m_hWnd);
    box.DoModal();
    return result;
}

// ------------------------------------------------------------- the frame

CDVKMainWndProxy::CDVKMainWndProxy(HWND parent, ContentFactory makeContent)
    : CTranslucentPair(IDD_MAINWND_FRAME, IDR_PNG_MAINWND, parent,
                       makeContent ? std::move(makeContent) : ContentFactory(&MakeContent)) {}

BOOL CDVKMainWndProxy::OnInitDialog() {
    // The title is set after the base initialisation, when the frame's window exists.
    BOOL result = CTranslucentDialog::OnInitDialog();  // the focus stays with the content
    SetWindowText(LoadResourceString(IDS_BRAND_NAME));
    return result;
}

void RunMainWindow() {
    // No content factory is given, so the pair builds a plain CDVKMainWnd; DoModal blocks until
    // the session ends.
    CDVKMainWndProxy frame(nullptr);
    frame.DoModal();
}
