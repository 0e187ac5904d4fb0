/*
 * Registers the common controls once per process, loading comctl32 at run time and calling
 * InitCommonControlsEx.
 */
#include "window/common_controls.h"

#include <commctrl.h>

namespace {

BOOL RegisterCommonControls() {
    HMODULE library = ::LoadLibraryA("comctl32.dll");  // kept for the process's life
    if (!library) return FALSE;
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = reinterpret_cast<InitFunction>(
        reinterpret_cast<void*>(::GetProcAddress(library, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX controls = {sizeof controls, 0xFF};
    return init && init(&controls);
}

}  // namespace

BOOL EnsureCommonControls() {
    // A function-local static runs the registration only once, even when the first calls are
    // concurrent; every later call returns that first result.
    static const BOOL registered = RegisterCommonControls();
    return registered;
}
