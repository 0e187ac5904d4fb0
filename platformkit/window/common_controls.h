// The common controls (tooltips are the program's only ones) are registered
// on their first use rather than at the program's start: their library's
// start registers all of its classes and the theming of the process's
// windows, which under Wine added about a tenth of a second before the main
// window showed and slowed the making of each window that came after.
#pragma once

#include <windows.h>

// Loads the common controls' library the first time and registers all of
// its standard classes (set 0xFF). TRUE once they are registered; a library
// that cannot be loaded answers FALSE every time.
BOOL EnsureCommonControls();
