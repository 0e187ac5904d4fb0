/*
 * Starts common controls, OLE and a GDI+ session, runs the updater dialog modally inside that
 * session's scope, then undoes OLE only if it had started; always returns 0.
 */
#include "updater_app.h"

#include <commctrl.h>
#include <ole2.h>

#include "updater_dlg.h"
#include "window/gdiplus_image.h"

int CUPDaterApp::Run(HINSTANCE instance, const wchar_t* commandLine, CUSystem& system) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HRESULT ole = OleInitialize(nullptr);
    {
        CGdiplusSession gdiplus;
        CUPDaterDlg dialog(commandLine, system);
        dialog.DoModal(instance);
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    return 0;
}
