/*
 * Windows of the download list, drawn from the items a CDownloadListItems holds. The content
 * dialog reads the Download table into the items, and the row container makes one row window per
 * visible item, binds it to its entry and refreshes it. Each row carries a detail panel with name,
 * size, progress text, bar and cancel button. Manager events arrive at the content dialog, update
 * the items, and then repaint only the affected row or rebuild the rows from the top. Clicks
 * travel up as private messages, from panel to row to container to the page window, carrying a
 * record read anew from the table; the page window source, progress clock and last progress time
 * are shared by every row.
 */
#include "udownloaddlg.h"

#include <algorithm>

#include "material_managers.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "path_exists.h"
#include "private_messages.h"
#include "resource.h"
#include "skin_button.h"
#include "window/memory_dc.h"

namespace {

// Passed as the key colour with each action picture that RefreshAction sets.
constexpr COLORREF kStatusKey = RGB(0, 0, 0);
// Only the count before any window exists; the container's OnInitDialog and the content dialog
// replace it.
constexpr int kVisibleRows = 7;
// The row area inside the content dialog; with 43-pixel rows its 301-pixel height holds 7 whole
// rows.
constexpr int kRowAreaTop = 55;
constexpr int kRowAreaWidth = 598;
constexpr int kRowAreaHeight = 301;

// Null until SetPageWindowSource; while it is null, or its window is gone, row actions and cancels
// reach no page.
HWND (*g_pageWindowSource)() = nullptr;

// When the progress display last changed, program-wide.
DWORD g_progressShownAt = 0;

// The default progress clock; SetProgressClock can swap in another and restores this one when
// given null.
DWORD TickClock() { return ::GetTickCount(); }
CUDownloadUnit::ProgressClock g_progressClock = &TickClock;

// The row of the id as the table holds it now; false when there is none.
bool ReadRow(const std::string& id, CMtDlTabStruct* row) {
    // The id is checked first, so an id that is not a material id is never queried.
    return IsValidMaterialId(id) && CMtDbDlTabHelper().SelectOneById(id, row);
}

// Url and Score are deciphered here, so receivers of the record get plain text; the record lives
// on the sender's stack for the duration of the synchronous SendMessage.
tagDownloadRowRecord RecordOf(const CMtDlTabStruct& row) {
    tagDownloadRowRecord record;
    record.id = row.GetId();
    record.type = row.GetType();
    record.url = CDownloadListItems::DecipherColumn(row.GetUrl());
    record.score = CDownloadListItems::DecipherColumn(row.GetScore());
    return record;
}

void Place(CWnd& control, int x, int y, int width, int height) { control.MoveWindow(x, y, width, height); }

// Loads the bitmap on every paint, stretches all of it over the area, then restores the DC and
// frees both; a bitmap that fails to load paints nothing.
void PaintBitmap(HDC dc, UINT id, const RECT& area) {
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadBitmapResource(id, &size);
    if (!bitmap) return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0, size.cx,
                 size.cy, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
}

void SetUpLabel(CLabel& label, int points, COLORREF color) {
    label.SetTransparent(TRUE).SetFontName("宋体").SetFontSize(points).SetFontBold(FALSE).SetTextColor(color);
}

}  // namespace

// ------------------------------------------------------------ progress label

void CProgressLabel::SetFilled(int width) {
    // Clamped to 0..kBarWidth, so 250 becomes 200 and -3 becomes 0; it repaints only once the
    // window exists, so it can be set before creation.
    filled_ = std::max(0, std::min(width, CDownloadListItems::kBarWidth));
    if (m_hWnd) Invalidate(FALSE);
}

// The frame covers the whole client area and the fill starts 1 pixel inside it; a filled_ of 100
// covers x 1..101.
void CProgressLabel::DoPaint(HDC dc) {
    RECT client = GetClientRect();
    PaintBitmap(dc, IDB_DOWNLOAD_BAR_FRAME, client);
    if (filled_ > 0) {
        RECT fill = {1, 1, 1 + filled_, client.bottom - 1};
        PaintBitmap(dc, IDB_DOWNLOAD_BAR_FILL, fill);
    }
}

LRESULT CProgressLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Drawn straight on the screen, unlike the label's buffered text.
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage, &painted)) return painted;
    return CLabel::WindowProc(message, wParam, lParam);
}

// --------------------------------------------------------------- detail panel

CUDownloadItemDetail::CUDownloadItemDetail(CWnd* row) : CDialog(IDD_DOWNLOAD_DETAIL, row) {}

// Controls are subclassed before styling. The progress parts start hidden until the row shows a
// download, and returning FALSE leaves focus unset.
BOOL CUDownloadItemDetail::OnInitDialog() {
    name_.SubclassDlgItem(IDC_DETAIL_NAME, this);
    size_.SubclassDlgItem(IDC_DETAIL_SIZE, this);
    progressText_.SubclassDlgItem(IDC_DETAIL_PROGRESS_TEXT, this);
    progressBar_.SubclassDlgItem(IDC_DETAIL_PROGRESS_BAR, this);
    cancel_.SubclassDlgItem(IDC_DETAIL_CANCEL, this);
    SetUpLabel(name_, 9, RGB(145, 145, 145));
    SetUpLabel(size_, 8, RGB(128, 128, 128));
    SetUpLabel(progressText_, 7, RGB(2, 154, 53));
    progressText_.SetAlignment(CLabel::kAlignRight);
    SetUpSkinButton(&cancel_, IDB_DOWNLOAD_CANCEL_HOVER, IDB_DOWNLOAD_CANCEL);
    // Inside the 43-pixel row: the name above, the progress below it.
    Place(name_, 0, 4, 248, 18);
    Place(size_, 5, 24, 50, 15);
    Place(progressText_, 60, 22, 140, 12);
    Place(progressBar_, 8, 32, 202, 9);
    Place(cancel_, 220, 20, 22, 22);
    // Hiding also resets the bar and text, so the panel opens at zero.
    ShowProgressParts(FALSE);
    return FALSE;
}

void CUDownloadItemDetail::ShowProgressParts(BOOL show) {
    // SW_SHOWNA shows the parts without activating them, so focus is not taken from the list.
    const int command = show ? SW_SHOWNA : SW_HIDE;
    progressText_.ShowWindow(command);
    progressBar_.ShowWindow(command);
    cancel_.ShowWindow(command);
    // Zeroed on hide, so a row rebound to another material does not show the previous download's
    // figures.
    if (!show) {
        progressBar_.SetFilled(0);
        progressText_.SetText("0 KB / 0 KB");
    }
}

void CUDownloadItemDetail::SetProgress(const DownloadProgressLook& look) {
    size_.SetText(look.sizeText);
    progressText_.SetText(look.progressText);
    progressBar_.SetFilled(look.barWidth);
    Invalidate(FALSE);
}

void CUDownloadItemDetail::SetSelected(BOOL selected) {
    // Repaints only on a real change; TRUE erases so the panel bitmap switches between plain and
    // selected.
    if (selected_ == selected) return;
    selected_ = selected;
    Invalidate(TRUE);
}

// The cancel click goes to the row with no record; the row's WindowProc answers it with
// SendCancel, which builds the record.
BOOL CUDownloadItemDetail::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_DETAIL_CANCEL && code == BN_CLICKED) {
        ::SendMessageA(GetParentHandle(), WM_DOWNLOAD_ROW_CANCEL, 0, 0);
        return TRUE;
    }
    return CDialog::OnCommand(id, code, control);
}

void CUDownloadItemDetail::DoPaint(HDC dc) {
    PaintBitmap(dc, selected_ ? IDB_DOWNLOAD_PANEL_SELECTED : IDB_DOWNLOAD_PANEL, GetClientRect());
}

LRESULT CUDownloadItemDetail::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press on the panel selects its row.
        ::SendMessageA(GetParentHandle(), WM_LBUTTONDOWN, wParam, lParam);
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ------------------------------------------------------------------------ row

CUDownloadUnit::CUDownloadUnit(CWnd* container) : CDialog(IDD_DOWNLOAD_UNIT, container), detail_(this) {}

BOOL CUDownloadUnit::OnInitDialog() {
    picture_.SubclassDlgItem(IDC_UNIT_PICTURE, this);
    date_.SubclassDlgItem(IDC_UNIT_DATE, this);
    action_.SubclassDlgItem(IDC_UNIT_ACTION, this);
    SetUpLabel(date_, 9, RGB(128, 128, 128));
    Place(date_, 310, 14, 135, 16);
    action_.SetBitmaps(IDB_ACTION_HOVER, kSkinImageKey, IDB_ACTION, kSkinImageKey);
    action_.DrawBorder(FALSE);
    action_.DrawTransparent(TRUE);
    Place(action_, 470, 10, 90, 24);
    // Placed at x 56, right of the thumbnail, and as tall as the row.
    if (detail_.Create()) detail_.MoveWindow(56, 0, 248, kHeight);
    detail_.ShowWindow(SW_SHOWNA);
    return FALSE;
}

// Only the width changes, so the row keeps its slot while the scrollbar appears or goes.
void CUDownloadUnit::SetWidth(int width) { ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER); }

// Binding to a different entry clears showsProgress_ and sets shownStatus_ to -1, which matches no
// status, so the next RefreshAction redraws the button. A downloading entry gets refreshNow_ so
// the next Refresh paints its progress immediately.
void CUDownloadUnit::Bind(CDownloadListEntry* entry) {
    if (entry_ != entry) {
        showsProgress_ = FALSE;
        shownStatus_ = -1;
    }
    entry_ = entry;
    if (!entry_) return;
    if (entry_->item.status != kMtStatusDownloading) {
        entry_->item.progressText = "未知";
    } else {
        refreshNow_ = TRUE;
    }
}

void CUDownloadUnit::RefreshThumbnail() {
    const std::string& path = entry_->item.thumbnail;
    bool exists = PathExists(path);
    // Skips reloading when this path already loaded successfully.
    if (exists && shownThumbnail_ == path && !defaultThumbnail_) return;
    // A missing or broken thumbnail shows the default picture, also when the
    // row showed another material's thumbnail before.
    defaultThumbnail_ = !(exists && picture_.LoadFromFile(path));
    // A missing or unloadable file falls back to the bundled default picture, and shownThumbnail_
    // is cleared so a later valid file reloads.
    if (defaultThumbnail_) picture_.LoadFromResource(IDR_JPG_DEFAULT_THUMB, "JPG");
    shownThumbnail_ = defaultThumbnail_ ? std::string() : path;
    SIZE size = picture_.GetImageSize();
    // A picture size outside 1..56 by 1..40 is placed in a 44×33 box; a 200×150 image, for
    // example, gets 44×33.
    if (size.cx <= 0 || size.cx > 56 || size.cy <= 0 || size.cy > 40) size = SIZE{44, 33};
    Place(picture_, 8, 5, size.cx, size.cy);
}

// Measures the name in the name label's own font so FitName compares real pixel widths with
// kNameLabelWidth; the previous font is put back before the DC is released.
void CUDownloadUnit::RefreshName() {
    const std::string& name = entry_->item.name;
    HDC dc = ::GetDC(detail_.m_hWnd);
    HFONT font = detail_.NameLabel().GetLabelFont();
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(detail_.m_hWnd, dc);
    detail_.NameLabel().SetText(CDownloadListItems::FitName(name, size.cx, kNameLabelWidth));
}

void CUDownloadUnit::RefreshAction() {
    const int status = entry_->item.status;
    // kMtStatusNotDownloaded keeps whatever button is shown; an unchanged status skips the bitmap
    // reload.
    if (status == kMtStatusNotDownloaded || status == shownStatus_) return;
    // Recorded before the switch, so even an unknown status is not checked again until the status
    // changes.
    shownStatus_ = status;
    UINT hover = 0, normal = 0;
    BOOL enabled = TRUE;
    switch (status) {
    case kMtStatusNotInstalled:
    case kMtStatusDownloadFailed:
    case kMtStatusInstallFailed:
        hover = IDB_ACTION_AGAIN_HOVER, normal = IDB_ACTION_AGAIN;
        break;
    case kMtStatusWaiting:
        hover = IDB_CANCEL_HOVER, normal = IDB_ACTION_WAITING;
        break;
    case kMtStatusDownloading:
        // Busy states show a disabled button, so no action can be sent while downloading,
        // installing or uninstalling.
        hover = normal = IDB_ACTION_DOWNLOADING, enabled = FALSE;
        break;
    case kMtStatusInstalling:
        hover = normal = IDB_ACTION_INSTALLING, enabled = FALSE;
        break;
    case kMtStatusInstalled:
        hover = IDB_ACTION_UNINSTALL_HOVER, normal = IDB_ACTION_UNINSTALL;
        break;
    case kMtStatusUninstalling:
        hover = normal = IDB_ACTION_UNINSTALLING, enabled = FALSE;
        break;
    default:
        return;
    }
    action_.SetBitmaps(hover, kStatusKey, normal, kStatusKey);
    ::EnableWindow(action_.m_hWnd, enabled);
    action_.Invalidate();
    actionPicture_ = normal;
    // The progress parts are shown only while downloading; leaving that state clears
    // showsProgress_, so the next OnProgress restarts the timer.
    const BOOL downloading = status == kMtStatusDownloading;
    detail_.ShowProgressParts(downloading);
    if (!downloading) showsProgress_ = FALSE;
}

// Needs both an entry and a window. Selection is applied before progress, and progress runs only
// while downloading with refreshNow_ set.
void CUDownloadUnit::Refresh() {
    if (!entry_ || !m_hWnd) return;
    RefreshThumbnail();
    RefreshName();
    date_.SetText(entry_->item.date);
    RefreshAction();
    detail_.SetSelected(entry_->selected);
    if (entry_->item.status == kMtStatusDownloading && refreshNow_) OnProgress();
    Invalidate(FALSE);
}

// Null restores the tick clock; the previous clock is returned so a caller can put it back.
CUDownloadUnit::ProgressClock CUDownloadUnit::SetProgressClock(ProgressClock clock) {
    ProgressClock previous = g_progressClock;
    g_progressClock = clock ? clock : &TickClock;
    return previous;
}

// Throttled program-wide: any row updates its display only when kProgressIntervalMs has passed
// since the last update by any row, because g_progressShownAt is shared. The first progress of a
// showing restarts that timer, so without refreshNow_ it shows nothing yet. refreshNow_ backdates
// the time by one interval: at now 5000, with an interval of 500, shownAt becomes 4500, the
// difference 500 is not below 500, and it paints. The unsigned subtraction still works across tick
// wraparound.
void CUDownloadUnit::OnProgress() {
    if (!entry_) return;
    if (!showsProgress_) {
        showsProgress_ = TRUE;
        restartTimer_ = TRUE;
        RefreshAction();
    }
    const DWORD now = g_progressClock();
    if (restartTimer_) {
        g_progressShownAt = now;
        restartTimer_ = FALSE;
    }
    if (refreshNow_) {
        g_progressShownAt = now - kProgressIntervalMs;
        refreshNow_ = FALSE;
    }
    if (now - g_progressShownAt < kProgressIntervalMs) return;
    g_progressShownAt = now;
    // The texts are kept in the item as well, so a row rebound to this entry shows them before the
    // next event.
    DownloadProgressLook look = CDownloadListItems::FormatProgress(entry_->item.received, entry_->item.total);
    entry_->item.progressText = look.progressText;
    entry_->item.sizeText = look.sizeText;
    detail_.SetProgress(look);
    Invalidate(FALSE);
}

void CUDownloadUnit::StopProgress() {
    showsProgress_ = FALSE;
    detail_.ShowProgressParts(FALSE);
}

// The const_casts only reach label getters that read text; nothing is changed.
std::string CUDownloadUnit::GetShownName() const { return const_cast<CUDownloadItemDetail&>(detail_).NameLabel().GetWindowText(); }
std::string CUDownloadUnit::GetShownProgress() const {
    return const_cast<CUDownloadItemDetail&>(detail_).ProgressText().GetWindowText();
}
int CUDownloadUnit::GetShownBarWidth() const { return const_cast<CUDownloadItemDetail&>(detail_).ProgressBar().GetFilled(); }
BOOL CUDownloadUnit::IsActionEnabled() const { return ::IsWindowEnabled(action_.m_hWnd); }

// Reads the row anew; a material with no row sends nothing. The WPARAM carries the table's status,
// not the one last shown.
void CUDownloadUnit::SendAction() {
    if (!entry_) return;
    CMtDlTabStruct row;
    if (!ReadRow(entry_->item.id, &row)) return;
    // The status the table holds now, not what the row last showed.
    entry_->item.status = row.GetStatus();
    tagDownloadRowRecord record = RecordOf(row);
    ::SendMessageA(GetParentHandle(), WM_DOWNLOAD_ROW_ACTION, static_cast<WPARAM>(row.GetStatus()),
                   reinterpret_cast<LPARAM>(&record));
}

// When the row is gone, the record falls back to the item's id, type and deciphered url, and score
// stays empty.
void CUDownloadUnit::SendCancel() {
    if (!entry_) return;
    CMtDlTabStruct row;
    tagDownloadRowRecord record;
    if (ReadRow(entry_->item.id, &row)) {
        record = RecordOf(row);
    } else {
        record.id = entry_->item.id;
        record.type = entry_->item.type;
        record.url = entry_->item.url;
    }
    ::SendMessageA(GetParentHandle(), WM_DOWNLOAD_ROW_CANCEL, 0, reinterpret_cast<LPARAM>(&record));
}

BOOL CUDownloadUnit::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_UNIT_ACTION && code == BN_CLICKED) {
        SendAction();
        return TRUE;
    }
    return CDialog::OnCommand(id, code, control);
}

void CUDownloadUnit::DoPaint(HDC dc) {
    PaintBitmap(dc, entry_ && entry_->selected ? IDB_DOWNLOAD_ROW_SELECTED : IDB_DOWNLOAD_ROW, GetClientRect());
}

LRESULT CUDownloadUnit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_DOWNLOAD_ROW_CANCEL:
        // From the detail panel: the container gets the row's whole record.
        SendCancel();
        return 0;
    // The address of this row's handle is sent, and the container matches it against its rows to
    // find the item to select.
    case WM_LBUTTONDOWN: {
        HWND self = m_hWnd;
        ::SendMessageA(GetParentHandle(), WM_DOWNLOAD_ROW_SELECT, 1,
                       reinterpret_cast<LPARAM>(&self));
        return 0;
    }
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ------------------------------------------------------------- row container

CUDownloadListBox::CUDownloadListBox(CWnd* content) : CDialog(IDD_DOWNLOAD_LISTBOX, content) {
    // Holds until the window exists, when OnInitDialog sizes it from the client height.
    items_.SetVisibleRows(kVisibleRows);
}

CUDownloadListBox::~CUDownloadListBox() { DestroyRows(); }

void CUDownloadListBox::SetPageWindowSource(HWND (*source)()) { g_pageWindowSource = source; }

BOOL CUDownloadListBox::OnInitDialog() {
    RECT client = GetClientRect();
    // Whole rows that fit the client, at least 1; a 301-pixel client with 43-pixel rows gives 7.
    items_.SetVisibleRows(static_cast<size_t>(std::max<LONG>(1, client.bottom / CUDownloadUnit::kHeight)));
    return FALSE;
}

// Rows are owned through unique pointers, so clearing destroys their windows and objects.
void CUDownloadListBox::DestroyRows() { rows_.clear(); }

// Searches only the row windows that exist, so an item scrolled out of view has no row and gets
// null.
CUDownloadUnit* CUDownloadListBox::RowOf(const std::string& id) {
    for (auto& row : rows_) {
        if (row->GetEntry() && row->GetEntry()->item.id == id) return row.get();
    }
    return nullptr;
}

// Clamps the first item, trims or creates row windows to match what remains, then rebinds every
// row, since positions shift. With 10 items, 7 visible rows and first 3 there are 7 rows; with 3
// items there are 3.
void CUDownloadListBox::ShowFrom(long long first) {
    if (!m_hWnd) return;
    items_.ScrollTo(first);
    const size_t visible = std::min(items_.VisibleRows(), items_.Count() - std::min(items_.Count(), items_.FirstVisible()));
    while (rows_.size() > visible) rows_.pop_back();
    // Shown whenever the items outnumber the visible rows; the rows are then narrowed by its width
    // plus 1.
    scrollbarShown_ = items_.Count() > items_.VisibleRows();
    RECT client = GetClientRect();
    const int width = client.right - (scrollbarShown_ ? kScrollbarWidth + 1 : 0);
    while (rows_.size() < visible) {
        auto row = std::make_unique<CUDownloadUnit>(this);
        // A row that fails to create ends the loop, and fewer rows are shown.
        if (!row->Create()) break;
        const int slot = static_cast<int>(rows_.size());
        ::SetWindowPos(row->m_hWnd, nullptr, 0, slot * CUDownloadUnit::kHeight, width, CUDownloadUnit::kHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        rows_.push_back(std::move(row));
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->SetWidth(width);
        rows_[i]->Bind(items_.At(items_.FirstVisible() + i));
        rows_[i]->Refresh();
    }
    UpdateScrollbar();
    Invalidate(FALSE);
}

void CUDownloadListBox::UpdateScrollbar() {
    HWND bar = GetDlgItem(IDC_DOWNLOAD_SCROLLBAR);
    if (!bar) return;
    RECT client = GetClientRect();
    ::MoveWindow(bar, client.right - kScrollbarWidth, 0, kScrollbarWidth, client.bottom, TRUE);
    if (!scrollbarShown_) {
        ::ShowWindow(bar, SW_HIDE);
        return;
    }
    // With 10 items and 7 visible rows the range is 1..4, and the position is the first visible
    // item plus 1.
    const int maximum = static_cast<int>(items_.Count() - items_.VisibleRows() + 1);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 1;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(std::max<int>(1, maximum / static_cast<int>(items_.VisibleRows())));
    info.nPos = static_cast<int>(items_.FirstVisible()) + 1;
    ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
    ::ShowWindow(bar, SW_SHOWNA);
}

// Lines and pages both move one item. The thumb's 1-based track position becomes the 0-based first
// item. SB_BOTTOM asks for the count, which ScrollTo clamps to count minus visible. Rows are
// rebuilt only when the first item actually changed.
void CUDownloadListBox::OnScroll(int code) {
    long long first = static_cast<long long>(items_.FirstVisible());
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        --first;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++first;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(GetDlgItem(IDC_DOWNLOAD_SCROLLBAR), SB_CTL, &info);
        first = info.nTrackPos - 1;
        break;
    }
    case SB_TOP:
        first = 0;
        break;
    case SB_BOTTOM:
        first = static_cast<long long>(items_.Count());
        break;
    default:
        return;
    }
    size_t before = items_.FirstVisible();
    items_.ScrollTo(first);
    if (items_.FirstVisible() != before) ShowFrom(static_cast<long long>(items_.FirstVisible()));
}

// A fine wheel sending 40 three times scrolls one item on the third; a 240 notch scrolls two.
void CUDownloadListBox::OnWheel(int delta) {
    // Deltas add up (fine-grained wheels send less than 120 at a time); one
    // item per 120.
    wheelDelta_ += delta;
    while (wheelDelta_ >= WHEEL_DELTA) {
        OnScroll(SB_LINEUP);
        wheelDelta_ -= WHEEL_DELTA;
    }
    while (wheelDelta_ <= -WHEEL_DELTA) {
        OnScroll(SB_LINEDOWN);
        wheelDelta_ += WHEEL_DELTA;
    }
}

// Maps the table status to the page's request. Downloading, installing and other states send
// nothing, and the record pointer is passed through for the synchronous call.
void CUDownloadListBox::OnRowAction(int status, const tagDownloadRowRecord* record) {
    HWND page = g_pageWindowSource ? g_pageWindowSource() : nullptr;
    if (!record || !page || !::IsWindow(page)) return;
    UINT message = 0;
    switch (status) {
    case kMtStatusNotInstalled:
    case kMtStatusDownloadFailed:
    case kMtStatusInstallFailed:
        message = WM_MATERIAL_DOWNLOAD_AGAIN;
        break;
    case kMtStatusWaiting:
        message = WM_MATERIAL_CANCEL_DOWNLOAD;
        break;
    case kMtStatusInstalled:
        message = WM_MATERIAL_UNINSTALL;
        break;
    default:
        return;
    }
    ::SendMessageA(page, message, 0, reinterpret_cast<LPARAM>(record));
}

void CUDownloadListBox::DoPaint(HDC dc) { PaintBitmap(dc, IDB_DOWNLOAD_LISTBOX, GetClientRect()); }

LRESULT CUDownloadListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    // The row messages come from this window's own rows, on this thread.
    case WM_DOWNLOAD_ROW_ACTION:
        // InSendMessage is false for sends from this thread, so only the container's own rows are
        // served; sends from other threads are dropped.
        if (!::InSendMessage()) OnRowAction(static_cast<int>(wParam), reinterpret_cast<const tagDownloadRowRecord*>(lParam));
        return 0;
    case WM_DOWNLOAD_ROW_CANCEL: {
        // Requires a record; the detail panel's record-less cancel is handled by its row, not
        // here.
        if (::InSendMessage() || !lParam) return 0;
        HWND page = g_pageWindowSource ? g_pageWindowSource() : nullptr;
        if (page && ::IsWindow(page)) ::SendMessageA(page, WM_MATERIAL_CANCEL_DOWNLOAD, 0, lParam);
        return 0;
    }
    case WM_DOWNLOAD_ROW_SELECT: {
        if (::InSendMessage() || !lParam) return 0;
        HWND rowWindow = *reinterpret_cast<const HWND*>(lParam);
        for (auto& row : rows_) {
            if (row->m_hWnd == rowWindow && row->GetEntry()) items_.Select(row->GetEntry()->item.id);
        }
        // Every row is refreshed so the old and the new selection both repaint.
        for (auto& row : rows_) row->Refresh();
        return 0;
    }
    case WM_VSCROLL:
        OnScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Without a scrollbar everything fits, so the wheel goes to the base window procedure.
        if (!scrollbarShown_) break;
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ content dialog

CUDownloadDlg::CUDownloadDlg(CWnd* frame) : CStandardDialog(IDD_DOWNLOAD, frame), listBox_(this) {}

CUDownloadDlg::~CUDownloadDlg() {
    listBox_.DestroyRows();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// Buttons are laid out from a table: close sits at the right edge of the background, and minimize
// sits 5 pixels left of it; the others use fixed positions and optional tooltips.
BOOL CUDownloadDlg::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    background_.LoadInto(m_hWnd, IDB_DOWNLOAD_BACKGROUND);
    const struct {
        CButtonST* button;
        UINT id, hover, normal;
        int x, y;
        const char* tip;
    } buttons[] = {
        {&close_, IDC_DOWNLOAD_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL, 0, 1, nullptr},
        {&minimize_, IDC_DOWNLOAD_MINIMIZE, IDB_MINIMIZE_HOVER, IDB_MINIMIZE_NORMAL, 0, 1, nullptr},
        {&headThumb_, IDC_DOWNLOAD_HEAD_THUMB, IDB_HEAD_THUMB_HOVER, IDB_HEAD_THUMB, 0, 28, nullptr},
        {&headName_, IDC_DOWNLOAD_HEAD_NAME, IDB_HEAD_NAME_HOVER, IDB_HEAD_NAME, 62, 28, "单击进行素材名排序"},
        {&headDate_, IDC_DOWNLOAD_HEAD_DATE, IDB_HEAD_DATE_HOVER, IDB_HEAD_DATE, 310, 28, "单击进行日期排序"},
        {&headOperation_, IDC_DOWNLOAD_HEAD_OPERATION, IDB_HEAD_OPERATION_HOVER, IDB_HEAD_OPERATION, 445, 28,
         "单击进行状态排序"},
        {&clear_, IDC_DOWNLOAD_CLEAR, IDB_DOWNLOAD_CLEAR_HOVER, IDB_DOWNLOAD_CLEAR, 20, 366, "清除所有下载失败的条目"},
    };
    // The background's width when it loaded, else the client width.
    const int width = background_.Size().cx > 0 ? background_.Size().cx : GetClientRect().right;
    for (const auto& b : buttons) {
        b.button->SubclassDlgItem(b.id, this);
        SetUpSkinButton(b.button, b.hover, b.normal);
        RECT rect = b.button->GetWindowRect();
        int x = b.x;
        if (b.button == &close_) x = width - (rect.right - rect.left);
        if (b.button == &minimize_) {
            RECT closeRect = close_.GetWindowRect();
            x = width - (closeRect.right - closeRect.left) - 5 - (rect.right - rect.left);
        }
        ::SetWindowPos(b.button->m_hWnd, nullptr, x, b.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (b.tip) b.button->SetTooltipText(b.tip);
    }
    ::EnableWindow(headThumb_.m_hWnd, FALSE);
    if (listBox_.Create()) {
        ::SetWindowPos(listBox_.m_hWnd, nullptr, 0, kRowAreaTop, kRowAreaWidth, kRowAreaHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The row area's height decides the visible rows, overriding what the container computed
        // from its own client.
        listBox_.Items().SetVisibleRows(kRowAreaHeight / CUDownloadUnit::kHeight);
    }
    ReloadList();
    return FALSE;
}

// Reads the whole table, rebuilds the items and redraws from the top.
void CUDownloadDlg::ReloadList() {
    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectAll(rows);
    listBox_.Items().Rebuild(rows);
    listBox_.ShowFrom(0);
}

// Read-and-clear, so one Close triggers exactly one reload.
BOOL CUDownloadDlg::TakeReloadFlag() {
    BOOL flag = reload_;
    reload_ = FALSE;
    return flag;
}

// Each header toggles its own direction flag. Since Rebuild reverses, a descending read of C, B, A
// shows A, B, C.
void CUDownloadDlg::Sort(BOOL byName) {
    BOOL& descending = byName ? nameDescending_ : dateDescending_;
    descending = !descending;
    CMtDlTabArray rows;
    CMtDbDlTabHelper helper;
    // The items go in front one by one, so the list shows the opposite order
    // of the one read.
    if (byName) {
        helper.SelectAllByName(rows, descending);
    } else {
        helper.SelectAllByDate(rows, descending);
    }
    listBox_.Items().Rebuild(rows);
    listBox_.ShowFrom(0);
}

namespace {

// The table as the clearing sees it: each item's status read anew.
struct TableStore {
    // -1 when the material has no row; ClearFinished then leaves the item's status unchanged.
    int StoredStatus(const std::string& id) {
        CMtDlTabStruct row;
        return ReadRow(id, &row) ? row.GetStatus() : -1;
    }
    // The id is checked before the delete, so an invalid id is never passed to the table.
    bool Delete(const std::string& id) { return IsValidMaterialId(id) && CMtDbDlTabHelper().DeleteById(id); }
};

}  // namespace

void CUDownloadDlg::ClearFinished() {
    // An empty list has no rows, and nothing is cleared.
    if (listBox_.Rows().empty()) return;
    TableStore store;
    listBox_.Items().ClearFinished(store);
    listBox_.ShowFrom(0);
}

void CUDownloadDlg::HidePair() {
    ::ShowWindow(GetFrameHandle(), SW_HIDE);
    ShowWindow(SW_HIDE);
}

// Marks the list for reload on the next Show, drops rows and items, and unregisters only the
// download manager before hiding; the install manager stays registered.
void CUDownloadDlg::Close() {
    reload_ = TRUE;
    listBox_.DestroyRows();
    listBox_.Items().Entries().Clear();
    if (downloadManager_) downloadManager_->RemoveNotifyWindow(m_hWnd);
    HidePair();
}

void CUDownloadDlg::OnCancel() { Close(); }

BOOL CUDownloadDlg::OnCommand(UINT id, UINT code, HWND control) {
    // Only clicks are handled here; other notifications go to the base dialog.
    if (code != BN_CLICKED) return CStandardDialog::OnCommand(id, code, control);
    switch (id) {
    case IDC_DOWNLOAD_MINIMIZE:
        HidePair();
        return TRUE;
    case IDC_DOWNLOAD_CLOSE:
    case IDCANCEL:
        Close();
        return TRUE;
    case IDOK:
        return TRUE;  // Enter does nothing here
    case IDC_DOWNLOAD_HEAD_NAME:
        Sort(TRUE);
        return TRUE;
    case IDC_DOWNLOAD_HEAD_DATE:
        Sort(FALSE);
        return TRUE;
    case IDC_DOWNLOAD_HEAD_OPERATION:
        return TRUE;
    case IDC_DOWNLOAD_CLEAR:
        ClearFinished();
        return TRUE;
    default:
        return CStandardDialog::OnCommand(id, code, control);
    }
}

// Whether the id was known is read before the items change, since queued and started events add
// unknown ids. An unchanged list returns early. A new item, or a not-installed-again event,
// rebuilds the rows from the top; progress goes to the row's throttled display; cancel and failure
// hide the progress parts before refreshing. The row is null when the item is off-screen.
void CUDownloadDlg::OnTaskEvent(WPARAM wParam, LPARAM lParam) {
    const int code = TaskEventCode(wParam);
    CDownloadListItems& items = listBox_.Items();
    const std::string id = TaskEventMaterialId(code, lParam);
    const bool known = items.Find(id) != nullptr;
    if (!items.OnTaskEvent(code, lParam)) return;
    CUDownloadUnit* row = listBox_.RowOf(id);
    switch (code) {
    case kEventDownloadQueued:
    case kEventDownloadStarted:
        if (!known) {
            listBox_.ShowFrom(0);
            return;
        }
        break;
    case kEventDownloadProgress:
        if (row) row->OnProgress();
        return;
    case kEventDownloadCancelled:
    case kEventDownloadFailed:
        if (row) row->StopProgress();
        break;
    case kEventNotInstalledAgain:
        listBox_.ShowFrom(0);
        return;
    default:
        break;
    }
    if (row) row->Refresh();
}

void CUDownloadDlg::DoPaint(HDC dc) {
    background_.Paint(dc, GetClientRect());
}

LRESULT CUDownloadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_MATERIAL_TASK_EVENT:
        // The managers' threads send these; their records live for the call.
        if (lParam) OnTaskEvent(wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel goes to the list box, which scrolls only while its scrollbar shows.
        return listBox_.SendMessage(message, wParam, lParam);
    default:
        return CStandardDialog::WindowProc(message, wParam, lParam);
    }
}

// --------------------------------------------------------------------- frame

CUDownloadDlgProxy::CUDownloadDlgProxy(CWnd* parent)
    : CRenderingTranslucentPair(IDD_DOWNLOAD_FRAME, IDR_PNG_DOWNLOAD, parent) {}
CUDownloadDlgProxy::CUDownloadDlgProxy(HWND parent)
    : CRenderingTranslucentPair(IDD_DOWNLOAD_FRAME, IDR_PNG_DOWNLOAD, parent) {}

BOOL CUDownloadDlgProxy::OnCommand(UINT id, UINT code, HWND control) {
    // The frame's close (Alt+F4, the content's cancel path) hides the pair.
    if (id == IDCANCEL || id == IDOK) {
        // Cancel hides the frame and content together; OK is swallowed.
        if (Content() && Content()->m_hWnd && id == IDCANCEL) Content()->HidePair();
        return TRUE;
    }
    return CTranslucentDialog::OnCommand(id, code, control);
}

// Creates the pair on first use. After a Close, the list reloads, and the download manager is
// forgotten because Close unregistered it, so it is added again below. The install manager is
// added only when it is a different pointer. The download manager is handed to the content so
// Close can unregister it.
void CUDownloadDlgProxy::Show(IMaterialDownloads* downloads, IMaterialInstalls* installs) {
    if (!m_hWnd) {
        if (!Create()) return;
    } else if (Content()->TakeReloadFlag()) {
        Content()->ReloadList();
        registeredDownloads_ = nullptr;  // the close unregistered it
    }
    ShowWindow(SW_SHOW);
    Content()->ShowWindow(SW_SHOW);
    HWND content = Content()->m_hWnd;
    if (installs && installs != registeredInstalls_) {
        installs->AddNotifyWindow(content);
        registeredInstalls_ = installs;
    }
    if (downloads && downloads != registeredDownloads_) {
        downloads->AddNotifyWindow(content);
        registeredDownloads_ = downloads;
    }
    Content()->SetDownloadManager(downloads);
}

BOOL CUDownloadDlgProxy::TakeReloadFlag() { return Content()->TakeReloadFlag(); }
void CUDownloadDlgProxy::ReloadList() { Content()->ReloadList(); }
