// UPDater.exe: keeps the main program current. Started by the main program
// with seven arguments; it works as a copy of itself ("_DVK_UpDater.exe") so
// that an update can replace UPDater.exe too.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "updater_dlg.h"
#include "window/gdiplus_image.h"

// The application object: common controls, OLE (the tip page's browser) and
// GDI+ for the dialog's life, then the dialog, modally; the program ends
// when it ends.
class CUPDaterApp {
public:
    int Run(HINSTANCE instance, const wchar_t* commandLine) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        HRESULT ole = OleInitialize(nullptr);
        {
            CGdiplusSession gdiplus;
            CUPDaterDlg dialog(commandLine);
            dialog.DoModal(instance);
        }
        if (SUCCEEDED(ole)) OleUninitialize();
        return 0;
    }
};

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    CUPDaterApp app;
    return app.Run(instance, GetCommandLineW());
}
