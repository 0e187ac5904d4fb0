/*
 * Creates a hidden popup window that receives the messages the material managers send and turns
 * each one into a record the tests read back. The constructor registers the window class once per
 * process and passes `this` through CreateWindowExA, so Proc can bind the HWND to the object at
 * WM_NCCREATE and forward later messages to Handle. Handle stores task events in events, status
 * changes in statuses and the Download table, and three notices in posted, while Codes, EndsOf and
 * Count query events afterwards. The free helpers read Download rows, or write a downloaded
 * material's files and row for test setup.
 */
#include "task_window.h"

#include "material_task_events.h"
#include "message_pump.h"
#include "file_utils.h"
#include "mt_db_tab_helper.h"
#include "pathhelper.h"
#include "test_files.h"

TaskWindow::TaskWindow() {
    // Class registration is per process, so this static flag stops a second TaskWindow from
    // registering the class again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &TaskWindow::Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KestrinTaskWindow";
        ::RegisterClassA(&wc);
        registered = true;
    }
    // Passing `this` as the creation parameter is what lets Proc find the object, and Proc sets
    // hwnd_ before this call returns.
    hwnd_ = ::CreateWindowExA(0, "KestrinTaskWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), this);
}

TaskWindow::~TaskWindow() {
    // hwnd_ is null when creation failed, so only a created window is destroyed.
    if (hwnd_) ::DestroyWindow(hwnd_);
}

LRESULT CALLBACK TaskWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE arrives during CreateWindowExA, so the object pointer is stored in GWLP_USERDATA
    // here. Any message seen before it finds no pointer and goes to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<TaskWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<TaskWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self) return self->Handle(message, wParam, lParam);
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT TaskWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // wParam is the event code. Each case copies the fields it needs from the structure lParam
    // points at into a record that owns its strings.
    case WM_MATERIAL_TASK_EVENT: {
        RecordedEvent event;
        event.code = static_cast<int>(wParam);
        switch (event.code) {
        case kEventDownloadProgress: {
            const auto* step = reinterpret_cast<const tagDlStepParam*>(lParam);
            event.id = step->id;
            event.total = step->total;
            event.received = step->received;
            ++progressEvents;
            break;
        }
        case kEventDownloaded: {
            const auto* finish = reinterpret_cast<const tagDlFinishParam*>(lParam);
            event.id = finish->id;
            event.name = finish->name;
            event.date = finish->date;
            break;
        }
        case kEventDownloadQueued:
        case kEventDownloadStarted: {
            const auto* begin = reinterpret_cast<const tagDlBeginParam*>(lParam);
            event.id = begin->id;
            event.name = begin->name;
            break;
        }
        default:
            // Any other code carries only an id, which is read from lParam through TaskEventId.
            event.id = *TaskEventId(lParam);
            break;
        }
        // A run of progress events collapses into one entry holding the latest counts. For
        // example, queued, progress, progress, progress, downloaded leaves three entries, while
        // progressEvents reaches 3.
        if (event.code != kEventDownloadProgress || events.empty() || events.back().code != kEventDownloadProgress) {
            events.push_back(event);
        } else {
            events.back() = event;  // one entry for a run of progress events
        }
        // onEvent runs after the record is stored, so a callback that inspects events already sees
        // this one.
        if (onEvent) onEvent(event);
        return 0;
    }
    case WM_MATERIAL_STATUS_CHANGED: {
        // wParam is read as a pointer to the id string and lParam as the new status, which is both
        // logged and written to that id's Download row.
        const std::string& id = *reinterpret_cast<const std::string*>(wParam);
        statuses.emplace_back(id, static_cast<int>(lParam));
        CMtDbDlTabHelper().SetStatus(id, static_cast<int>(lParam));
        return 0;
    }
    case WM_INSTALL_NOTICE:
    case WM_DRAWING_PROGRAM_EXITED:
    case WM_SHOW_DOWNLOAD_LIST:
        // Only the message and its wParam are kept.
        posted.push_back({message, wParam});
        return 0;
    default:
        return ::DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

// Progress entries are left out, so the result does not depend on how many progress runs were
// recorded.
std::vector<int> TaskWindow::Codes() const {
    std::vector<int> codes;
    for (const RecordedEvent& event : events) {
        if (event.code != kEventDownloadProgress) codes.push_back(event.code);
    }
    return codes;
}

// Collects, in arrival order, every downloaded, cancelled or failed event of the id. More than one
// entry means the id ended more than once.
std::vector<int> TaskWindow::EndsOf(const std::string& id) const {
    std::vector<int> ends;
    for (const RecordedEvent& event : events) {
        if (event.id == id && (event.code == kEventDownloaded || event.code == kEventDownloadCancelled ||
                               event.code == kEventDownloadFailed)) {
            ends.push_back(event.code);
        }
    }
    return ends;
}

int TaskWindow::Count(int code) const {
    int count = 0;
    // Count reads the collapsed list, so for progress it counts runs, not events; progressEvents
    // holds the raw number.
    for (const RecordedEvent& event : events) count += event.code == code;
    return count;
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    return testing_support::PumpUntil(done, timeoutMs);
}

// The rows SelectById fills are checked again for an exact id match. When none matches, a
// default-constructed record is returned.
CMtDlTabStruct Row(const std::string& id) {
    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectById(rows, id);
    for (const CMtDlTabStruct& row : rows) {
        if (row.GetId() == id) return row;
    }
    return CMtDlTabStruct();
}

bool HasRow(const std::string& id) {
    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectById(rows, id);
    for (const CMtDlTabStruct& row : rows) {
        if (row.GetId() == id) return true;
    }
    return false;
}

// recipe is taken by value, so the id and name can be put into it without touching the caller's
// copy. The files and the row then carry the same id and name.
bool RecordDownloaded(const std::string& id, const std::string& name, mtpackage::PackageRecipe recipe,
                      const std::string& type) {
    recipe.id = id;
    recipe.name = name;
    const std::string folder = GetMtDownloadFolder(id);
    // The folder is created first so that both files can be written into it.
    EnsureFolderExists(folder);
    testing_support::WriteWholeFile(folder + "\\info.xml", mtpackage::BuildDescription(recipe));
    // The inner package is written unpacked as "<name>.mt" next to info.xml.
    testing_support::WriteWholeFile(folder + "\\" + name + ".mt", mtpackage::BuildInnerPackage(recipe));
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetName(name);
    row.SetType(type);
    row.SetStatus(kMtStatusNotInstalled);
    // The row starts as not installed, and the result is whether WriteRecord returned nonzero. The
    // files stay on disk even when the write fails.
    return CMtDbDlTabHelper().WriteRecord(row) != FALSE;
}
