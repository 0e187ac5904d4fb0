// Shows the update dialog as a user asked about an optional update sees it,
// for a few seconds, so that a person can look at it.
//   updater_gallery.exe [milliseconds]
#include <windows.h>
#include <ole2.h>

#include <thread>

#include "updater_dlg.h"
#include "window/gdiplus_image.h"

int wmain(int argc, wchar_t** argv) {
    DWORD ms = argc > 1 ? static_cast<DWORD>(_wtoi(argv[1])) : 3000;
    OleInitialize(nullptr);
    CGdiplusSession gdiplus;
    std::thread closer([ms] {
        Sleep(ms);
        if (HWND dialog = FindWindowW(L"#32770", L"DVK_Updater")) PostMessageW(dialog, WM_COMMAND, 1001, 0);
    });
    CUPDaterDlg dialog(L"UPDater.exe");
    dialog.ShowPreview(GetModuleHandleW(nullptr));
    closer.join();
    OleUninitialize();
    return 0;
}
