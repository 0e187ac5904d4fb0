// Dravik.exe: the main program's entry.
#include <windows.h>

#include "qarn_platform_app.h"

CQarnPlatformApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return theApp.Run(); }
