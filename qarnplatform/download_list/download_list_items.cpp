/*
 * Keeps the download list's entries and the text shown for them. Rebuild fills the list from
 * stored table rows, deciphering each URL and deriving a thumbnail path. OnTaskEvent then keeps
 * entries current, adding new downloads at the front and mapping later events to statuses. first_
 * and visibleRows_ give the scrolled window of rows, and ScrollTo clamps them after each removal.
 * AddFront refuses an id already present, so Find, Select and Remove see at most one entry per id.
 */
#include "download_list_items.h"

#include <cstdio>

#include "des_cipher.h"
#include "mbcs_text.h"
#include "mt_name_rules.h"
#include "pathhelper.h"

namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1048576.0;

// Output longer than the 64-byte buffer is truncated by snprintf.
std::string Format(const char* pattern, double a, double b) {
    char text[64] = {};
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string Format(const char* pattern, double a) {
    char text[64] = {};
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

}  // namespace

// When DesDecryptText returns zero or less, the column becomes an empty string.
std::string CDownloadListItems::DecipherColumn(const std::string& hex) {
    std::string plain;
    return DesDecryptText(hex, &plain) > 0 ? plain : std::string();
}

// Amounts of at least 1048576 bytes are shown in MB with one decimal, and smaller amounts in KB.
// Example: 524288 of 2097152 gives "512.0 KB / 2.0 MB", a size of "2.0 MB" and a bar width of
// kBarWidth / 4.
DownloadProgressLook CDownloadListItems::FormatProgress(long long received, long long total) {
    DownloadProgressLook look;
    // A negative received count is shown as zero.
    if (received < 0) received = 0;
    if (total <= 0) {
        // The size is unknown: what has come so far, and no bar.
        look.progressText = received >= kMegabyte ? Format("%.1f MB", received / kMegabyte)
                                                  : Format("%.1f KB", received / kKilobyte);
        return look;
    }
    if (total >= kMegabyte) {
        look.progressText = received >= kMegabyte
                                ? Format("%.1f MB / %.1f MB", received / kMegabyte, total / kMegabyte)
                                : Format("%.1f KB / %.1f MB", received / kKilobyte, total / kMegabyte);
        look.sizeText = Format("%.1f MB", total / kMegabyte);
    } else {
        look.progressText = Format("%.1f KB / %.1f KB", received / kKilobyte, total / kKilobyte);
        look.sizeText = Format("%.1f KB", total / kKilobyte);
    }
    // Integer division, clamped to 0..kBarWidth, so a received count beyond total still draws a
    // full bar.
    long long width = received * kBarWidth / total;
    look.barWidth = static_cast<int>(width < 0 ? 0 : (width > kBarWidth ? kBarWidth : width));
    return look;
}

// A name wider than its label keeps what MidMbcs returns for labelWidth / 8 - 1 (9 for a width of
// 80) and is padded with dots up to the name's byte length. A label narrower than 16 pixels leaves
// only dots.
std::string CDownloadListItems::FitName(const std::string& name, int textWidth, int labelWidth) {
    if (textWidth <= labelWidth) return name;
    int keep = labelWidth / 8 - 1;
    std::string kept = keep > 0 ? MidMbcs(name, keep, 0) : std::string();
    return kept + std::string(name.size() - kept.size(), '.');
}

// A path comes only from a valid id and a name accepted by IsSafeNameStem, as the id's download
// folder, a backslash, then name.jpg; otherwise the result is empty.
std::string CDownloadListItems::ThumbnailPath(const std::string& id, const std::string& name) {
    if (!IsValidMaterialId(id) || !IsSafeNameStem(name)) return std::string();
    return GetMtDownloadFolder(id) + "\\" + name + ".jpg";
}

// A linear walk; an index past the end gives null.
CDownloadListEntry* CDownloadListItems::At(size_t index) {
    size_t i = 0;
    for (auto& entry : entries_) {
        if (i++ == index) return &entry;
    }
    return nullptr;
}

__internal_data_st* CDownloadListItems::Find(const std::string& id) {
    for (auto& entry : entries_) {
        if (entry.item.id == id) return &entry.item;
    }
    return nullptr;
}

// Returns false and leaves the list unchanged when the id is already present.
bool CDownloadListItems::AddFront(const __internal_data_st& item) {
    if (Find(item.id)) return false;
    CDownloadListEntry entry;
    entry.item = item;
    entries_.AddFront(entry);
    ::OutputDebugStringA(("================ id = " + item.id + "; \n").c_str());
    return true;
}

// Each row goes to the front, so the last row ends up first. Rows whose ids are already in the
// list are dropped, and the view returns to the top.
void CDownloadListItems::Rebuild(const CMtDlTabArray& rows) {
    entries_.Clear();
    for (const CMtDlTabStruct& row : rows) {
        __internal_data_st item;
        item.id = row.GetId();
        item.type = row.GetType();
        item.name = row.GetName();
        item.thumbnail = ThumbnailPath(item.id, item.name);
        item.date = row.GetDate();
        item.url = DecipherColumn(row.GetUrl());
        item.score = row.GetScore();
        item.status = row.GetStatus();
        AddFront(item);
    }
    first_ = 0;
}

// Re-clamps the first visible row after the list shrinks. Example: 10 entries, 4 visible and
// first_ 6; after one removal, first_ becomes 5.
void CDownloadListItems::Remove(const std::string& id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->item.id == id) {
            entries_.Remove(it);
            break;
        }
    }
    ScrollTo(first_);
}

void CDownloadListItems::Select(const std::string& id) {
    for (auto& entry : entries_) entry.selected = entry.item.id == id ? 1 : 0;
}

// The first row is clamped to 0..Count - visibleRows_. Example: 3 entries and 5 visible rows give
// a negative bound, so first_ is 0.
void CDownloadListItems::ScrollTo(long long first) {
    long long last = static_cast<long long>(entries_.Count()) - static_cast<long long>(visibleRows_);
    if (first > last) first = last;
    if (first < 0) first = 0;
    first_ = static_cast<size_t>(first);
}

// True when the entry's index lies in [first_, first_ + visibleRows_); an unknown id gives false.
bool CDownloadListItems::IsVisible(const std::string& id) {
    size_t index = 0;
    for (const auto& entry : entries_) {
        if (entry.item.id == id) return index >= first_ && index < first_ + visibleRows_;
        ++index;
    }
    return false;
}

// A null record is rejected, and the record's layout depends on code. Queued and started events
// create a missing entry at the front and scroll to the top. Progress and finished events update
// only existing entries. Every other code needs an existing entry.
bool CDownloadListItems::OnTaskEvent(int code, LPARAM record) {
    if (!record) return false;
    __internal_data_st* item = Find(TaskEventMaterialId(code, record));
    switch (code) {
    case kEventDownloadQueued:
    case kEventDownloadStarted: {
        const auto& begin = *reinterpret_cast<const tagDlBeginParam*>(record);
        int status = code == kEventDownloadQueued ? kMtStatusWaiting : kMtStatusDownloading;
        if (item) {
            item->name = begin.name;
            item->status = status;
            return true;
        }
        __internal_data_st added;
        added.id = begin.id;
        added.name = begin.name;
        added.status = status;
        AddFront(added);
        ScrollTo(0);
        return true;
    }
    case kEventDownloadProgress: {
        const auto& step = *reinterpret_cast<const tagDlStepParam*>(record);
        if (!item) return false;
        item->received = step.received;
        item->total = step.total;
        item->status = kMtStatusDownloading;
        return true;
    }
    case kEventDownloaded: {
        const auto& finish = *reinterpret_cast<const tagDlFinishParam*>(record);
        if (!item) return false;
        // A finished download becomes not installed, taking the record's date and name and a
        // thumbnail path rebuilt from them.
        item->status = kMtStatusNotInstalled;
        item->date = finish.date;
        item->name = finish.name;
        item->thumbnail = ThumbnailPath(finish.id, finish.name);
        return true;
    }
    default:
        break;
    }
    if (!item) return false;
    switch (code) {
    case kEventDownloadCancelled:
    case kEventDownloadFailed:
        item->status = kMtStatusDownloadFailed;
        return true;
    case kEventInstalled:
        item->status = kMtStatusInstalled;
        return true;
    case kEventInstallQueued:
        item->status = kMtStatusWaiting;
        return true;
    case kEventInstallFailed:
        item->status = kMtStatusInstallFailed;
        return true;
    case kEventUninstallRequested:
        item->status = kMtStatusUninstalling;
        return true;
    case kEventNotInstalledAgain:
        // Removing the entry already clamps the view; ScrollTo(0) then returns to the top.
        Remove(item->id);
        ScrollTo(0);
        return true;
    default:
        return false;
    }
}
