/*
 * Runs the updater's window. The static dialog procedure finds the object through DWLP_USER and
 * hands each message to Handle, which passes timer ticks, download and install notices and button
 * commands to the workflow. OnInit either shows the preview at once, or takes the single-instance
 * mutex, parses the command line and lets DecideToRun choose to work, to end, or to launch a copy
 * of the program under another name. A working copy builds the engine and workflow, stays hidden
 * and off the taskbar, and starts the workflow through a one-shot timer. The skin is built only
 * when the window is first shown for consent.
 */
#include "updater_dlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include "resource.h"
#include "update_disk.h"
#include "wide_text.h"
#include "window/gdiplus_image.h"
#include "window/memory_dc.h"
#include "window/paint_dc.h"

namespace {

// The Global prefix puts the mutex in the namespace shared by all sessions, so a second updater
// started in another logon session also sees it.
const wchar_t kUpdaterMutex[] = L"Global\\updaterMutex";
// Written into the folder of the running program, which then starts it in its place.
const wchar_t kSelfCopyName[] = L"_DVK_UpDater.exe";
// The begin timer fires once, after kBeginDelayMs; it then hands over to the watch timer, which
// ticks the workflow every kWatchPeriodMs.
const UINT_PTR kBeginTimer = 1;
const UINT_PTR kWatchTimer = 2;
const UINT kBeginDelayMs = 1000;
const UINT kWatchPeriodMs = 500;

// key is the colour passed to DrawBitmapKeyed, so each button picture can name its own background
// colour.
struct ButtonSkin {
    int id;
    UINT normal;
    UINT hover;
    COLORREF key;
};
// The index of each entry is also its index in buttonNormal_, buttonHover_ and the places in
// BuildSkin; the close button must stay third.
const ButtonSkin kButtonSkins[] = {
    {IDC_UPDATE, IDB_UPDATE_NORMAL, IDB_UPDATE_HOVER, RGB(192, 192, 192)},
    {IDC_LATER, IDB_LATER_NORMAL, IDB_LATER_HOVER, RGB(255, 0, 0)},
    {IDC_CLOSE, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, RGB(0, 0, 0)},
};

// When GetObjectW fails the zeroed BITMAP gives a size of 0 by 0.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

}  // namespace

CUInstanceLock::~CUInstanceLock() {
    if (handle_) CloseHandle(handle_);
}

// GetLastError must be read straight after CreateMutexW: when the mutex already exists the call
// still returns a handle and reports ERROR_ALREADY_EXISTS, so Create succeeds and only
// AlreadyExisted tells the two cases apart.
bool CUInstanceLock::Create(const wchar_t* name) {
    handle_ = CreateMutexW(nullptr, FALSE, name);
    alreadyExisted_ = GetLastError() == ERROR_ALREADY_EXISTS;
    return handle_ != nullptr;
}

// A null command line is kept as an empty one, so Parse always gets a valid string.
CUPDaterDlg::CUPDaterDlg(const wchar_t* commandLine, CUSystem& system)
    : commandLine_(commandLine ? commandLine : L""), system_(system) {}

CUPDaterDlg::~CUPDaterDlg() {
    if (background_) DeleteObject(background_);
    for (HBITMAP image : buttonNormal_)
        if (image) DeleteObject(image);
    for (HBITMAP image : buttonHover_)
        if (image) DeleteObject(image);
    if (titleFont_) DeleteObject(titleFont_);
}

// The object's address travels as the init parameter; Proc stores it on the window at
// WM_INITDIALOG.
INT_PTR CUPDaterDlg::DoModal(HINSTANCE instance) {
    instance_ = instance;
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_UPDATER_DIALOG), nullptr, &CUPDaterDlg::Proc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CUPDaterDlg::ShowPreview(HINSTANCE instance) {
    preview_ = true;
    return DoModal(instance);
}

// Messages that arrive before WM_INITDIALOG find no stored pointer and get FALSE; window_ is set
// before Handle runs, so OnInit can already use it.
INT_PTR CALLBACK CUPDaterDlg::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<CUPDaterDlg*>(lParam)->window_ = window;
    }
    auto* self = reinterpret_cast<CUPDaterDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR CUPDaterDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            if (!OnInit()) EndDialog(window_, IDCANCEL);
            return TRUE;
        case WM_TIMER:
            // The one-shot timer is killed first and the watch timer set before Begin, so ticks
            // start even while Begin is still running.
            if (wParam == kBeginTimer) {
                KillTimer(window_, kBeginTimer);
                SetTimer(window_, kWatchTimer, kWatchPeriodMs, nullptr);
                if (workflow_) workflow_->Begin();
            } else if (wParam == kWatchTimer && workflow_) {
                workflow_->OnTick();
            }
            return TRUE;
        // Both parameters carry ints from the poster; the dialog only forwards them.
        case WM_UPDATE_DOWNLOAD_DONE:
            if (workflow_) workflow_->OnDownloadDone(static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        case WM_PACKAGE_INSTALLED:
            if (workflow_) workflow_->OnPackageInstalled(wParam);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // Without a workflow the button ends the dialog only in preview; in a copy that
                // ended in OnInit it does nothing.
                case IDC_UPDATE:
                    if (workflow_) workflow_->OnUpdateClicked();
                    else if (preview_) EndUpdater();
                    return TRUE;
                // Later, the close button and Escape are one choice: the workflow decides, or the
                // dialog simply ends.
                case IDC_LATER:
                case IDC_CLOSE:
                case IDCANCEL:
                    if (workflow_) workflow_->OnLater();
                    else EndUpdater();
                    return TRUE;
                case IDOK:
                    return TRUE;  // Enter does nothing; only the buttons decide
            }
            return FALSE;
        case WM_LBUTTONDOWN: {
            // The top strip moves the window like a caption.
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            // Client coordinates of the press; only the strip from 1 to 899 across and 1 to 99
            // down starts a system move, by posing as a press on the caption after the capture is
            // released.
            if (x >= 1 && x <= 899 && y >= 1 && y <= 99) {
                ReleaseCapture();
                SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
            }
            return TRUE;
        }
        // Stripping SWP_SHOWWINDOW while mayShow_ is false keeps the modal loop's own show from
        // showing the window; FALSE lets the changed flags go through.
        case WM_WINDOWPOSCHANGING: {
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!mayShow_) position->flags &= ~SWP_SHOWWINDOW;
            return FALSE;
        }
        // Nothing is erased: Paint covers the whole client area with the background, which avoids
        // flicker.
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        // Both timers stop here, so no tick reaches the workflow while the dialog is torn down.
        case WM_DESTROY:
            KillTimer(window_, kBeginTimer);
            KillTimer(window_, kWatchTimer);
            UpdaterTrace(L"destroy dlg");
            return FALSE;
    }
    return FALSE;
}

// Buttons are subclassed before either path, so hover tracking also works in preview. Preview
// ignores the parse result and takes no mutex. Returning false makes Handle end the dialog with
// IDCANCEL.
bool CUPDaterDlg::OnInit() {
    HICON icon = LoadIconW(instance_, MAKEINTRESOURCEW(IDR_MAINFRAME));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    for (const ButtonSkin& skin : kButtonSkins) {
        SetWindowSubclass(GetDlgItem(window_, skin.id), &CUPDaterDlg::ButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    if (preview_) {
        arguments_.Parse(commandLine_.c_str());
        SetWindowTextW(window_, L"DVK_Updater");
        ShowForConsent();
        return true;
    }
    // The mutex is taken first: a second updater still creates its handle and learns from
    // AlreadyExisted that another holds it; when creation itself fails the command line is not
    // even parsed.
    if (!instanceLock_.Create(kUpdaterMutex) || !arguments_.Parse(commandLine_.c_str())) {
        UpdaterTrace(L"deal fail, will exit app!");
        return false;
    }
    UpdaterTrace(L"app Init complete");
    UpdaterTrace(L"命令行参数:<" + arguments_.RebuiltArguments() + L">");
    if (!DecideToRun()) return false;
    UpdaterTrace(L"can run");
    // The engine must exist before the workflow, which keeps a reference to it; engine_ is
    // declared before workflow_, so the workflow is also destroyed first.
    engine_.reset(new CUApp(window_, arguments_, PathsOfRunningUpdater(), system_));
    workflow_.reset(new CUpdateWorkflow(*engine_, *this));
    SetWindowTextW(window_, arguments_.Title().c_str());
    // No SWP_NOMOVE or SWP_NOSIZE: the hidden window is moved to 0,0 with a size of 0 by 0 until
    // ShowForConsent places it.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_HIDE);
    // A tool window without WS_EX_APPWINDOW gets no taskbar button; ShowForConsent turns both
    // back.
    SetWindowLongPtrW(window_, GWL_EXSTYLE, (GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
    SetTimer(window_, kBeginTimer, kBeginDelayMs, nullptr);
    return true;
}

// Three outcomes: the self-copy always works, even though the copy that launched it may still hold
// the mutex; any other updater ends when the mutex already existed; a first copy with the main
// program's arguments launches the self-copy and ends.
bool CUPDaterDlg::DecideToRun() {
    if (arguments_.IsSelfCopy()) return true;
    if (instanceLock_.AlreadyExisted()) {
        UpdaterTrace(L"has exist inst");
        return false;
    }
    // Only the main program's seven arguments make a first copy: anything
    // else would start a chain of copies that never recognise themselves.
    if (arguments_.Count() != kMainProgramArgumentCount) return false;
    // The copy goes beside the running file, for example C:\App\Updater.exe gives
    // C:\App\_DVK_UpDater.exe; with no backslash rfind gives npos, npos + 1 is 0, and the bare
    // name is used.
    const std::wstring self = OwnProgramPath();
    const std::wstring copy = self.substr(0, self.rfind(L'\\') + 1) + kSelfCopyName;
    // FALSE lets a copy left from an earlier run be overwritten; if copying fails nothing is
    // launched and this updater still ends.
    if (CopyFileW(self.c_str(), copy.c_str(), FALSE)) {
        // The extra argument gives the copy one argument more than kMainProgramArgumentCount, so
        // it can never pass the count test and launch a further copy.
        const std::wstring parameters = arguments_.RebuiltArguments() + L" \"1\"";
        ShellExecuteW(nullptr, L"open", copy.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    }
    // Whatever happened, this copy stops; the work belongs to the launched one.
    return false;
}

// Built at most once, on the first ShowForConsent. Missing pictures fall back to fixed sizes: the
// window keeps backgroundSize_'s default, buttons 92 by 32, the close button 32 by 18.
void CUPDaterDlg::BuildSkin() {
    if (skinBuilt_) return;
    skinBuilt_ = true;
    background_ = static_cast<HBITMAP>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (background_) backgroundSize_ = BitmapSize(background_);
    for (size_t i = 0; i < ARRAYSIZE(kButtonSkins); ++i) {
        buttonNormal_[i] = LoadBitmapW(instance_, MAKEINTRESOURCEW(kButtonSkins[i].normal));
        buttonHover_[i] = LoadBitmapW(instance_, MAKEINTRESOURCEW(kButtonSkins[i].hover));
    }
    icon_ = LoadImageResource(IDR_ICON_PNG, "PNG");
    struct Place {
        int x, y;
    };
    // The close button sits flush with the top-right corner: with a 376-wide background and a
    // 32-wide picture it is placed at x 344.
    const HBITMAP closeImage = buttonNormal_[2];
    SIZE closeSize = closeImage ? BitmapSize(closeImage) : SIZE{32, 18};
    // In the order of kButtonSkins.
    const Place places[] = {
        {63, 240},
        {193, 240},
        {static_cast<int>(backgroundSize_.cx - closeSize.cx), 0},
    };
    // Each button takes its normal picture's size, so the picture fills it exactly.
    for (size_t i = 0; i < ARRAYSIZE(kButtonSkins); ++i) {
        SIZE size = buttonNormal_[i] ? BitmapSize(buttonNormal_[i]) : SIZE{92, 32};
        SetWindowPos(GetDlgItem(window_, kButtonSkins[i].id), nullptr, places[i].x, places[i].y, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The title icon is disabled so it takes no clicks; it is only drawn.
    SetWindowPos(GetDlgItem(window_, IDC_ICON_BUTTON), nullptr, 5, 3, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(GetDlgItem(window_, IDC_ICON_BUTTON), FALSE);
    SetWindowTextW(GetDlgItem(window_, IDC_TITLE), L"版本升级");
    // One line high: the title must not reach into the tip page below it.
    SetWindowPos(GetDlgItem(window_, IDC_TITLE), nullptr, 35, 8, 150, 16, SWP_NOZORDER | SWP_NOACTIVATE);
    // A bold font 15 units high and 7 wide, selected only while the title is drawn.
    titleFont_ = CreateFontW(15, 7, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    // The window takes the background's size, keeping its position.
    SetWindowPos(window_, nullptr, 0, 0, backgroundSize_.cx, backgroundSize_.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The tip page: its placeholder first, then the update server's page.
    const RECT area = {4, 26, 4 + 368, 26 + 198};
    tipPage_.reset(new CHtmlDlg(window_));
    // The page is loaded only when the browser control could be created; otherwise the area stays
    // background.
    if (tipPage_->CreateIn(area)) tipPage_->Navigate(arguments_.TipPageUrl());
}

// mayShow_ must be set before any show, or WM_WINDOWPOSCHANGING strips it. The window is centred
// in the work area: a work area of 1920 by 1040 and a 376 by 282 skin give x 772 and y 379.
void CUPDaterDlg::ShowForConsent() {
    mayShow_ = true;
    BuildSkin();
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left + (work.right - work.left - backgroundSize_.cx) / 2;
    int y = work.top + (work.bottom - work.top - backgroundSize_.cy) / 2;
    // The window is hidden while its extended style changes and SWP_FRAMECHANGED applies the new
    // frame, so the taskbar button appears with the next show.
    ShowWindow(window_, SW_HIDE);
    SetWindowLongPtrW(window_, GWL_EXSTYLE, (GetWindowLongPtrW(window_, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW);
    SetWindowPos(window_, HWND_TOP, x, y, backgroundSize_.cx, backgroundSize_.cy, SWP_FRAMECHANGED);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

// Update is disabled so a second click cannot reach the workflow; mayShow_ is cleared after
// hiding, so later attempts to show are suppressed again.
void CUPDaterDlg::HideAfterConsent() {
    EnableWindow(GetDlgItem(window_, IDC_UPDATE), FALSE);
    ShowWindow(window_, SW_HIDE);
    mayShow_ = false;
}

// Does nothing before the dialog exists.
void CUPDaterDlg::EndUpdater() {
    if (window_) EndDialog(window_, IDCANCEL);
}

// A minimised window shows the program icon centred in the client area; otherwise the background
// is drawn at its own size from the top-left corner.
void CUPDaterDlg::Paint() {
    CPaintDC paint(window_);
    HDC dc = paint.GetSafeHdc();
    if (IsIconic(window_)) {
        HICON icon = LoadIconW(instance_, MAKEINTRESOURCEW(IDR_MAINFRAME));
        RECT client;
        GetClientRect(window_, &client);
        DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
                 (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, icon);
    } else {
        DrawBitmap(dc, background_, 0, 0, backgroundSize_.cx, backgroundSize_.cy);
    }
}

// The control's rectangle is mapped into dialog coordinates and used as the source offset into the
// background, so each control first repaints the slice of skin behind it: a button at 63,240 gets
// the background from 63,240 drawn at its own 0,0.
void CUPDaterDlg::DrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& box = item.rcItem;
    // The background under the control first: every control is drawn over
    // the skin.
    RECT placed = box;
    MapWindowPoints(item.hwndItem, window_, reinterpret_cast<POINT*>(&placed), 2);
    DrawBitmap(dc, background_, box.left, box.top, box.right - box.left, box.bottom - box.top, placed.left,
               placed.top);
    // The title always draws the same fixed text in white, transparent over the skin, with the old
    // font restored afterwards.
    if (item.CtlID == IDC_TITLE) {
        HGDIOBJ oldFont = SelectObject(dc, titleFont_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT text = box;
        DrawTextW(dc, L"版本升级", -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        return;
    }
    if (item.CtlID == IDC_ICON_BUTTON) {
        DrawImageBlended(dc, icon_.get(), box.left, box.top, box.right - box.left, box.bottom - box.top);
        return;
    }
    for (size_t i = 0; i < ARRAYSIZE(kButtonSkins); ++i) {
        if (static_cast<int>(item.CtlID) != kButtonSkins[i].id) continue;
        // The hover picture is used only for the hovered, enabled button, so the disabled Update
        // button keeps its normal picture.
        const bool hover = item.hwndItem == hovered_ && !(item.itemState & ODS_DISABLED);
        const HBITMAP image = hover ? buttonHover_[i] : buttonNormal_[i];
        if (!image) continue;
        const SIZE size = BitmapSize(image);
        // Drawn at the picture's own size, not the control's; a missing picture leaves only the
        // background.
        DrawBitmapKeyed(dc, image, box.left, box.top, size.cx, size.cy, kButtonSkins[i].key);
    }
}

// Hover tracking: the first move over a button records it, asks once for WM_MOUSELEAVE and
// repaints it; the leave clears hovered_ and repaints, so the next move arms tracking again.
LRESULT CALLBACK CUPDaterDlg::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR selfValue) {
    auto* self = reinterpret_cast<CUPDaterDlg*>(selfValue);
    switch (message) {
        case WM_MOUSEMOVE:
            if (self->hovered_ != button) {
                self->hovered_ = button;
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, button, 1};
                TrackMouseEvent(&track);
                InvalidateRect(button, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            if (self->hovered_ == button) self->hovered_ = nullptr;
            InvalidateRect(button, nullptr, FALSE);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            // VK_SPACE and L' ' have the same value, so Space neither presses nor clicks a button;
            // only the mouse does.
            if (wParam == VK_SPACE || wParam == L' ') return 0;  // the Space key is swallowed
            break;
        case WM_LBUTTONDBLCLK:
            // A double click counts as a press.
            return DefSubclassProc(button, WM_LBUTTONDOWN, wParam, lParam);
        case WM_NCDESTROY:
            // The subclass is removed when the button is destroyed.
            RemoveWindowSubclass(button, &CUPDaterDlg::ButtonProc, 1);
            break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}
