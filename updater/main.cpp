// UPDater.exe: keeps the main program current. Started by the main program
// with seven arguments; it works as a copy of itself ("_DVK_UpDater.exe") so
// that an update can replace UPDater.exe too.
#include <windows.h>

#include "updater_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    CUPDaterApp app;
    return app.Run(instance, GetCommandLineW());
}
