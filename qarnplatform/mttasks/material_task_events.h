// What the download and install managers tell windows with
// WM_MATERIAL_TASK_EVENT (wParam the event code, lParam the event's record),
// and the record a download-list row hands on with its action and cancel
// messages. Every record lives on the sender's stack and is valid only
// during the one SendMessage that carries it; receivers copy what they keep.
#pragma once

#include <windows.h>

#include <string>

#include "private_messages.h"

enum MaterialTaskEvent {
    kEventDownloadProgress = 1,   // tagDlStepParam
    kEventDownloaded = 2,         // tagDlFinishParam
    kEventDownloadCancelled = 3,  // id text
    kEventDownloadFailed = 4,     // id text
    kEventDownloadQueued = 5,     // tagDlBeginParam
    kEventDownloadStarted = 6,    // tagDlBeginParam
    kEventInstalled = 10,         // id text
    kEventInstallQueued = 11,     // id text
    kEventInstallFailed = 13,     // id text
    kEventUninstallRequested = 16,  // id text
    kEventNotInstalledAgain = 17,   // id text
};

// The download list and the install state dialog read only the low byte.
inline int TaskEventCode(WPARAM wParam) { return static_cast<int>(wParam & 0xFF); }

struct tagDlBeginParam {
    std::string id;
    std::string name;  // as the store page gave it
};

struct tagDlStepParam {
    int total = 0;     // the Content-Length in bytes
    int received = 0;  // bytes written so far
    std::string id;
};

struct tagDlFinishParam {
    std::string id;
    std::string name;  // from the package's description
    std::string date;  // the Date column text, UTC
};

// Events 3, 4, 10, 11, 13, 16 and 17 carry a pointer to the id text.
inline const std::string* TaskEventId(LPARAM lParam) { return reinterpret_cast<const std::string*>(lParam); }

// The material id in the record of any event; "" without a record.
inline std::string TaskEventMaterialId(int code, LPARAM record) {
    if (!record) return std::string();
    switch (code) {
    case kEventDownloadQueued:
    case kEventDownloadStarted:
        return reinterpret_cast<const tagDlBeginParam*>(record)->id;
    case kEventDownloadProgress:
        return reinterpret_cast<const tagDlStepParam*>(record)->id;
    case kEventDownloaded:
        return reinterpret_cast<const tagDlFinishParam*>(record)->id;
    default:
        return *TaskEventId(record);
    }
}

// A row of the download list: what its action button and its cancel hand
// to the row container (WM_DOWNLOAD_ROW_ACTION, WM_DOWNLOAD_ROW_CANCEL) and
// the container hands to the store page. Url and Score are deciphered.
struct tagDownloadRowRecord {
    std::string id;
    std::string type;
    std::string url;
    std::string score;
};

// Notice codes of WM_INSTALL_NOTICE (wParam): the outcome of an install,
// an uninstall or a failed download, shown as a tray balloon.
enum InstallNotice {
    kNoticeInstalled = 0,
    kNoticeUnknownError = 1,
    kNoticeProgramMissing = 4,
    kNoticeInstallFailed = 5,
    kNoticeUninstalled = 6,
    kNoticeProgramNeverStarted = 12,
    kNoticeDownloadFailed = 14,
};
