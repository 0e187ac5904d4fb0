// The download list window: every material of the Download table as a row
// with its thumbnail, name, date, progress while it downloads and one action
// button whose picture tells the row's status. It follows the download and
// install managers through WM_MATERIAL_TASK_EVENT and hands the user's row
// actions to the material store page. Made once, modeless; closing it only
// hides it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "download_list_items.h"
#include "picture.h"
#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/label.h"
#include "window/translucent_pair.h"

class IMaterialDownloads;
class IMaterialInstalls;

// A label that shows a progress bar: the frame picture over the whole
// label, the fill picture from (1, 1) over the filled width.
class CProgressLabel : public CLabel {
public:
    void SetFilled(int width);
    int GetFilled() const { return filled_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The bar's frame, then its filled part.
    void DoPaint(HDC dc) override;

private:
    int filled_ = 0;
};

// The name and the progress of one row.
class CUDownloadItemDetail : public CDialog {
public:
    explicit CUDownloadItemDetail(CWnd* row);

    void ShowProgressParts(BOOL show);
    void SetProgress(const DownloadProgressLook& look);
    void SetSelected(BOOL selected);

    CLabel& NameLabel() { return name_; }
    CLabel& ProgressText() { return progressText_; }
    CProgressLabel& ProgressBar() { return progressBar_; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The panel picture, the selected one for a selected row.
    void DoPaint(HDC dc) override;

private:
    CLabel name_;
    CLabel size_;
    CLabel progressText_;
    CProgressLabel progressBar_;
    CButtonST cancel_;
    BOOL selected_ = FALSE;
};

// One visible row, bound to an item of the list.
class CUDownloadUnit : public CDialog {
public:
    static constexpr int kHeight = 43;
    static constexpr int kNameLabelWidth = 248;
    // A process-wide clock throttles the progress display.
    static constexpr DWORD kProgressIntervalMs = 500;
    // That clock in milliseconds: GetTickCount, unless a test puts another in
    // its place. Returns the clock it replaces; null puts GetTickCount back.
    using ProgressClock = DWORD (*)();
    static ProgressClock SetProgressClock(ProgressClock clock);

    explicit CUDownloadUnit(CWnd* container);

    void Bind(CDownloadListEntry* entry);
    CDownloadListEntry* GetEntry() const { return entry_; }
    // Shows what the item holds now: thumbnail, name, date, action button.
    void Refresh();
    // A progress event for this row's item (already applied to the item).
    void OnProgress();
    void StopProgress();
    void SetWidth(int width);

    // For tests: what the row shows.
    std::string GetShownName() const;
    std::string GetShownProgress() const;
    int GetShownBarWidth() const;
    UINT GetActionPicture() const { return actionPicture_; }
    BOOL IsActionEnabled() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    void RefreshThumbnail();
    void RefreshName();
    void RefreshAction();
    void SendAction();
    void SendCancel();

    CDownloadListEntry* entry_ = nullptr;
    CPictureStatic picture_;
    CLabel date_;
    CButtonST action_;
    CUDownloadItemDetail detail_;
    UINT actionPicture_ = 0;
    int shownStatus_ = -1;
    BOOL showsProgress_ = FALSE;
    BOOL refreshNow_ = FALSE;
    BOOL restartTimer_ = FALSE;
    BOOL defaultThumbnail_ = TRUE;
    std::string shownThumbnail_;
};

// The rows, the scrollbar and the items behind them.
class CUDownloadListBox : public CDialog {
public:
    static constexpr int kScrollbarWidth = 20;

    explicit CUDownloadListBox(CWnd* content);
    ~CUDownloadListBox() override;

    // Where the store page's window comes from (the store page keeps it
    // program-wide); null: the row requests go nowhere.
    static void SetPageWindowSource(HWND (*source)());

    CDownloadListItems& Items() { return items_; }
    // Binds the rows to the items from the first visible one, making or
    // dropping row windows so that every visible item has one.
    void ShowFrom(long long first);
    void DestroyRows();
    CUDownloadUnit* RowOf(const std::string& id);
    const std::vector<std::unique_ptr<CUDownloadUnit>>& Rows() const { return rows_; }
    BOOL IsScrollbarShown() const { return scrollbarShown_; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    void OnRowAction(int status, const tagDownloadRowRecord* record);
    void OnScroll(int code);
    void OnWheel(int delta);
    void UpdateScrollbar();

    CDownloadListItems items_;
    std::vector<std::unique_ptr<CUDownloadUnit>> rows_;
    BOOL scrollbarShown_ = FALSE;
    int wheelDelta_ = 0;
};

class CUDownloadDlg : public CStandardDialog {
public:
    explicit CUDownloadDlg(CWnd* frame);
    ~CUDownloadDlg() override;

    // Reads every row of the Download table and rebuilds the list.
    void ReloadList();
    BOOL TakeReloadFlag();
    void SetDownloadManager(IMaterialDownloads* manager) { downloadManager_ = manager; }
    CUDownloadListBox& ListBox() { return listBox_; }
    // Hides the pair (the close button, Escape and Alt+F4 too).
    void HidePair();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    void OnTaskEvent(WPARAM wParam, LPARAM lParam);
    void Sort(BOOL byName);
    void ClearFinished();
    void Close();

    CUDownloadListBox listBox_;
    CButtonST minimize_, close_, headThumb_, headName_, headDate_, headOperation_, clear_;
    IMaterialDownloads* downloadManager_ = nullptr;
    BOOL reload_ = FALSE;
    BOOL nameDescending_ = TRUE;
    BOOL dateDescending_ = TRUE;
    CDialogBackground background_;
};

class CUDownloadDlgProxy : public CRenderingTranslucentPair<CUDownloadDlg> {
public:
    explicit CUDownloadDlgProxy(CWnd* parent);
    explicit CUDownloadDlgProxy(HWND parent);

    // Makes the pair the first time, shows it (reloading the list after a
    // close), and registers the content with both managers once.
    void Show(IMaterialDownloads* downloads, IMaterialInstalls* installs);
    BOOL TakeReloadFlag();
    void ReloadList();
    using CRenderingTranslucentPair::Content;

protected:
    BOOL OnCommand(UINT id, UINT code, HWND control) override;

private:
    IMaterialInstalls* registeredInstalls_ = nullptr;
    IMaterialDownloads* registeredDownloads_ = nullptr;
};
