// What the download list shows, without its windows: one item per material
// of the Download table, kept in step with the download and install
// managers' events, sorted, cleared and scrolled. The windows bind their
// rows to these items and draw what they hold.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "list_data.h"
#include "material_task_events.h"
#include "mt_dl_tab_struct.h"

// One item of the list.
struct __internal_data_st {
    std::string id;
    std::string type;
    std::string thumbnail;  // "" when the id or name cannot name a file
    std::string name;
    std::string sizeText;
    std::string progressText = "未知";
    std::string date;
    std::string url;    // deciphered
    std::string score;  // as stored (enciphered)
    int status = 0;
    long long received = 0;
    long long total = 0;
};

struct CDownloadListEntry {
    __internal_data_st item;
    int selected = 0;
};

// The texts of a download's progress, and the bar's filled width.
struct DownloadProgressLook {
    std::string progressText;
    std::string sizeText;
    int barWidth = 0;  // 0..kBarWidth
};

class CDownloadListItems {
public:
    static constexpr int kBarWidth = 200;

    // received of total bytes. A total of 0 or less is unknown: no bar and
    // only the received size.
    static DownloadProgressLook FormatProgress(long long received, long long total);
    // The name as the row shows it: when textWidth exceeds labelWidth, the
    // first (labelWidth / 8 - 1) characters stay and every further byte
    // becomes a period, so the text keeps its length. Characters are never
    // split.
    static std::string FitName(const std::string& name, int textWidth, int labelWidth);
    // <download folder of the id>\<name>.jpg, or "" when the id is not a
    // material id or the name not a plain name stem.
    static std::string ThumbnailPath(const std::string& id, const std::string& name);
    // A column the table holds enciphered (Url, Score) as plain text; ""
    // when it does not decipher.
    static std::string DecipherColumn(const std::string& hex);

    // Rebuilds the items from rows in the order given: each goes in front
    // (so the list shows the reverse order), an id already present is not
    // added again. The first visible item becomes the first.
    void Rebuild(const CMtDlTabArray& rows);
    // Adds in front unless the id is present; false when it was.
    bool AddFront(const __internal_data_st& item);

    // Applies a manager's event to the item of its id, visible or not.
    // Queued and started events for an unknown id add it in front and
    // scroll to the top. What it changed is reported so the windows can
    // repaint: true when anything changed.
    bool OnTaskEvent(int code, LPARAM record);

    // Deletes the rows of finished or failed materials (stored status 1, 7
    // or 8, read anew for each): the item goes only when its row was
    // deleted. Answers how many were removed.
    template <typename Store>
    int ClearFinished(Store& store);

    __internal_data_st* Find(const std::string& id);
    void Remove(const std::string& id);
    void Select(const std::string& id);

    CListData<CDownloadListEntry>& Entries() { return entries_; }
    const CListData<CDownloadListEntry>& Entries() const { return entries_; }
    size_t Count() const { return entries_.Count(); }
    // The entry at the position from the front, or null.
    CDownloadListEntry* At(size_t index);

    // Scrolling: the first visible item, kept within 0 .. count - visible.
    void SetVisibleRows(size_t rows) { visibleRows_ = rows; ScrollTo(first_); }
    size_t VisibleRows() const { return visibleRows_; }
    void ScrollTo(long long first);
    size_t FirstVisible() const { return first_; }
    bool IsVisible(const std::string& id);

private:
    CListData<CDownloadListEntry> entries_;
    size_t first_ = 0;
    size_t visibleRows_ = 7;
};

template <typename Store>
int CDownloadListItems::ClearFinished(Store& store) {
    int removed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        int stored = store.StoredStatus(it->item.id);
        bool finished = stored == kMtStatusNotInstalled || stored == kMtStatusDownloadFailed ||
                        stored == kMtStatusInstallFailed;
        if (finished && store.Delete(it->item.id)) {
            it = entries_.Remove(it);
            ++removed;
        } else {
            // Its material moved on meanwhile (or the delete failed): the row
            // and the item stay, with the status the table holds.
            if (stored >= 0) it->item.status = stored;
            ++it;
        }
    }
    ScrollTo(0);
    return removed;
}
