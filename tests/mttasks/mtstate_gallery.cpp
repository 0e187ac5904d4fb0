// Shows the install state strip of the material store for a few seconds, with
// a download at 37%, so that a person can look at it (shot by
// mtstate_screenshot.sh).  mtstate_gallery.exe [milliseconds]
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "material_data_root.h"
#include "material_task_events.h"
#include "mt_db_tab_helper.h"
#include "mtstateinfodlg.h"
#include "window/dialog.h"

int main(int argc, char** argv) {
    unsigned ms = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 3000;
    MaterialDataRoot root("mtstate_gallery");
    int serial = 10;
    for (int status : {kMtStatusInstalled, kMtStatusInstalled, kMtStatusUninstalling, kMtStatusWaiting}) {
        CMtDbDlTabHelper().SetStatus("53301203123456" + std::to_string(serial++), status);
    }
    HWND frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 310, 480, 660, 44, nullptr, nullptr,
                                   nullptr, nullptr);
    CMtStateInfoDlg strip(frame);
    strip.Create();
    tagDlStepParam step{4000, 1480, "5330120312345613"};
    ::SendMessageA(strip.m_hWnd, WM_MATERIAL_TASK_EVENT, kEventDownloadStarted, 0);  // counts the waiting rows
    ::SendMessageA(strip.m_hWnd, WM_MATERIAL_TASK_EVENT, 1, reinterpret_cast<LPARAM>(&step));
    const DWORD end = ::GetTickCount() + ms;
    ::SetTimer(nullptr, 0, 100, nullptr);  // wakes the loop to look at the clock
    RunMessageLoopUntil([&] { return ::GetTickCount() >= end; });
    ::DestroyWindow(frame);
    return 0;
}
