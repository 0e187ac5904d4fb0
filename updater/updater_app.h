// The application object: common controls, OLE (the tip page's browser) and
// GDI+ for the dialog's life, then the dialog, modally; the program ends
// when it ends.
#pragma once

#include <windows.h>

#include "updater_system.h"

class CUPDaterApp {
public:
    // system: what the updater does to the rest of the system (the
    // program's own, or a test's).
    int Run(HINSTANCE instance, const wchar_t* commandLine, CUSystem& system = DefaultSystem());
};
