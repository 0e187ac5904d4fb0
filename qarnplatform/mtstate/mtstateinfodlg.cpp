/*
 * Builds the install state strip and keeps it current. OnInitDialog subclasses the eight labels
 * listed in kPlaces and styles and places each one, places the list button, hides the
 * current-download pair and fills the counts. Task events reach OnTaskEvent through WindowProc: a
 * progress event shows and updates the percentage, and any other event hides it and reloads the
 * counts from the Download table. Label() finds a label by its position in kPlaces, so labels_[i]
 * always belongs to kPlaces[i] and the two arrays must stay the same length and order.
 */
#include "mtstateinfodlg.h"

#include "material_task_events.h"
#include "mt_db_tab_helper.h"
#include "mtstate_resource.h"
#include "skin_button.h"

namespace {

// The control id, the rectangle passed to MoveWindow in client pixels, and the font size in
// points.
struct LabelPlace {
    UINT id;
    int x, y, width, height;
    int points;
    bool count;  // counts stand out from their captions
};

// Each caption is followed by its count on one row at y 15. Captions use 9 points and regular
// weight with kCaptionColor; counts use 10 points and bold with kCountColor.
const LabelPlace kPlaces[8] = {
    {IDC_MTSTATE_DOWNLOADED_CAPTION, 10, 15, 50, 30, 9, false},
    {IDC_MTSTATE_DOWNLOADED, 60, 15, 50, 30, 10, true},
    {IDC_MTSTATE_INSTALLED_CAPTION, 110, 15, 50, 30, 9, false},
    {IDC_MTSTATE_INSTALLED, 160, 15, 50, 30, 10, true},
    {IDC_MTSTATE_WAITING_CAPTION, 210, 15, 60, 30, 9, false},
    {IDC_MTSTATE_WAITING, 270, 15, 50, 30, 10, true},
    {IDC_MTSTATE_CURRENT_CAPTION, 310, 15, 60, 30, 9, false},
    {IDC_MTSTATE_CURRENT_PERCENT, 370, 15, 50, 30, 10, true},
};

constexpr COLORREF kCaptionColor = RGB(80, 92, 104);
constexpr COLORREF kCountColor = RGB(34, 112, 196);

// The percentage of a download, truncated; 0 while nothing is known.
int Percent(int received, int total) {
    // A total of zero or less, or nothing received yet, gives 0, which also avoids dividing by
    // zero.
    if (total <= 0 || received <= 0) return 0;
    double percent = static_cast<double>(received) / static_cast<double>(total) * 100.0;
    // 1499 of 3000 bytes gives 49.96, truncated to 49. More received than the total is capped at
    // 100.
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

}  // namespace

CMtStateInfoDlg::CMtStateInfoDlg(HWND parent) : CDialog(IDD_MTSTATE, parent) {}

CMtStateInfoDlg::~CMtStateInfoDlg() {
    // The window is destroyed here only when it still exists.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// A linear search of the eight entries; null for an id outside kPlaces. This file's callers pass
// only ids from the table.
CLabel* CMtStateInfoDlg::Label(UINT id) {
    for (size_t i = 0; i < 8; ++i) {
        if (kPlaces[i].id == id) return &labels_[i];
    }
    return nullptr;
}

// The non-const lookup changes nothing, so the const overload reuses it.
const CLabel* CMtStateInfoDlg::Label(UINT id) const { return const_cast<CMtStateInfoDlg*>(this)->Label(id); }

std::string CMtStateInfoDlg::GetLabelText(UINT id) const {
    const CLabel* label = Label(id);
    return label ? label->GetWindowText() : std::string();
}

BOOL CMtStateInfoDlg::IsLabelVisible(UINT id) const {
    const CLabel* label = Label(id);
    // The label's own state, whether or not the page shows the strip.
    return label && label->m_hWnd && (::GetWindowLongA(label->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

BOOL CMtStateInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Loaded before the first paint; when no bitmap is loaded, DoPaint fills with the button face
    // colour instead.
    background_.LoadInto(m_hWnd, IDB_MTSTATE_BACKGROUND);
    for (size_t i = 0; i < 8; ++i) {
        const LabelPlace& place = kPlaces[i];
        CLabel& label = labels_[i];
        // Binds each object to the template's control with that id before any style or position is
        // set on it.
        label.SubclassDlgItem(place.id, this);
        label.SetTransparent(TRUE).SetFontSize(place.points).SetFontBold(place.count ? TRUE : FALSE);
        label.SetTextColor(place.count ? kCountColor : kCaptionColor);
        label.MoveWindow(place.x, place.y, place.width, place.height);
    }
    // Placeholder text. FillCounts replaces the first two right away, and the waiting count stays
    // "0" until the first event that is not progress. The percent label stays hidden until
    // progress arrives.
    Label(IDC_MTSTATE_DOWNLOADED)->SetText("0");
    Label(IDC_MTSTATE_INSTALLED)->SetText("0");
    Label(IDC_MTSTATE_WAITING)->SetText("0");
    Label(IDC_MTSTATE_CURRENT_PERCENT)->SetText("100%");

    listButton_.SubclassDlgItem(IDC_MTSTATE_SHOW_LIST, this);
    SetUpSkinButton(&listButton_, IDB_MTSTATE_LIST_HOVER, IDB_MTSTATE_LIST_NORMAL);
    RECT button = listButton_.GetRectInParent();
    // The button keeps the size it has in the template and is moved to (560, 7).
    listButton_.MoveWindow(560, 7, button.right - button.left, button.bottom - button.top);

    ShowCurrent(FALSE);
    FillCounts();
    return TRUE;
}

void CMtStateInfoDlg::ShowCurrent(BOOL show) {
    Label(IDC_MTSTATE_CURRENT_CAPTION)->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    Label(IDC_MTSTATE_CURRENT_PERCENT)->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CMtStateInfoDlg::FillCounts() {
    // Each call opens a fresh helper and counts the rows again.
    CMtDbDlTabHelper db;
    // Installed and uninstalling both count as installed, in both labels.
    std::string installed = std::to_string(db.CountByStatus(kMtStatusInstalled) +
                                           db.CountByStatus(kMtStatusUninstalling));
    Label(IDC_MTSTATE_DOWNLOADED)->SetText(installed);
    Label(IDC_MTSTATE_INSTALLED)->SetText(installed);
}

void CMtStateInfoDlg::FillWaitingCount() {
    Label(IDC_MTSTATE_WAITING)->SetText(std::to_string(CMtDbDlTabHelper().CountByStatus(kMtStatusWaiting)));
}

void CMtStateInfoDlg::OnTaskEvent(WPARAM wParam, LPARAM lParam) {
    // A null progress parameter is ignored. The pair is shown only while hidden, so later progress
    // events just change the text.
    if (TaskEventCode(wParam) == kEventDownloadProgress) {
        const auto* step = reinterpret_cast<const tagDlStepParam*>(lParam);
        if (!step) return;
        if (!IsLabelVisible(IDC_MTSTATE_CURRENT_PERCENT)) ShowCurrent(TRUE);
        Label(IDC_MTSTATE_CURRENT_PERCENT)->SetText(std::to_string(Percent(step->received, step->total)) + "%");
        return;
    }
    // Any other event (start, end, failure, cancel, queue) hides the percentage and refreshes all
    // three counts.
    ShowCurrent(FALSE);
    FillCounts();
    FillWaitingCount();
}

BOOL CMtStateInfoDlg::OnCommand(UINT id, UINT code, HWND control) {
    // The message is posted, not sent, to the container's parent. Without a container or main
    // window the click is still reported as handled.
    if (id == IDC_MTSTATE_SHOW_LIST && code == BN_CLICKED) {
        HWND container = GetParent();
        HWND mainWindow = container ? ::GetParent(container) : nullptr;
        if (mainWindow) ::PostMessageA(mainWindow, WM_SHOW_DOWNLOAD_LIST, 0, 0);
        return TRUE;
    }
    // A child strip has no OK or Cancel to end.
    if (id == IDOK || id == IDCANCEL) return TRUE;
    return CDialog::OnCommand(id, code, control);
}

void CMtStateInfoDlg::DoPaint(HDC dc) {
    RECT client = GetClientRect();
    // The whole bitmap is stretched onto the client area. The previous object is selected back
    // into the memory DC before DeleteDC.
    if (background_.Bitmap()) {
        // The strip spans the store's width: its background, shaded from top
        // to bottom, stretches along it.
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ previous = ::SelectObject(source, background_.Bitmap());
        const SIZE size = background_.Size();
        ::StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(source, previous);
        ::DeleteDC(source);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT CMtStateInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Task events are handled before the skin and the dialog get the message.
    if (message == WM_MATERIAL_TASK_EVENT) {
        OnTaskEvent(wParam, lParam);
        return 0;
    }
    LRESULT result = 0;
    // The skin helper gets the first chance at every other message; when it claims one, its result
    // is returned.
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
}
