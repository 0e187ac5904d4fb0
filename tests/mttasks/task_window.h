// A window on the test's thread that stands in for the receivers of the
// material managers: it records every task event (copying the record, as
// receivers must), writes status changes into the Download table as the
// store page does, and records the notices posted to the main window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "mt_dl_tab_struct.h"
#include "mt_package_builder.h"

struct RecordedEvent {
    int code = 0;
    std::string id;
    std::string name;  // events 2, 5, 6
    std::string date;  // event 2
    int total = 0;     // event 1
    int received = 0;  // event 1
};

struct PostedMessage {
    UINT message;
    WPARAM wParam;
};

class TaskWindow {
public:
    TaskWindow();
    ~TaskWindow();
    TaskWindow(const TaskWindow&) = delete;
    TaskWindow& operator=(const TaskWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

    std::vector<RecordedEvent> events;
    std::vector<std::pair<std::string, int>> statuses;  // WM_MATERIAL_STATUS_CHANGED
    std::vector<PostedMessage> posted;  // WM_INSTALL_NOTICE, WM_DRAWING_PROGRAM_EXITED, WM_SHOW_DOWNLOAD_LIST
    int progressEvents = 0;
    // Called for each task event while the sender waits.
    std::function<void(const RecordedEvent&)> onEvent;

    // The events other than progress, in order.
    std::vector<int> Codes() const;
    // The final events (2, 3, 4) of the id.
    std::vector<int> EndsOf(const std::string& id) const;
    int Count(int code) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// A downloaded material as the download engine leaves it: the recipe's
// unpacked package in Sorc\<id> (with the id and name put in) and its row
// in status 1. FALSE when the row could not be written.
bool RecordDownloaded(const std::string& id, const std::string& name, mtpackage::PackageRecipe recipe,
                      const std::string& type);

// The Download row of the id (a default record when there is none), and
// whether there is one.
CMtDlTabStruct Row(const std::string& id);
bool HasRow(const std::string& id);

// Handles this thread's messages until done() or the time is over; the
// value of done() at the end.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 20000);
