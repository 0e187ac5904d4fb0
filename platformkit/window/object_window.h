// A window of its own for an object of the window layer: the popups and
// children that the program makes and draws itself (tips, mostly).
#pragma once

#include "window/wnd.h"

// Makes a window of the class className and attaches it to object. The class
// is registered once per process (the default window procedure, the arrow
// cursor, the default application icon and the given background brush,
// which may be none). Null, with no window left behind, when the class or
// the window cannot be made or the object cannot be attached to it.
HWND CreateObjectWindow(CWnd* object, const char* className, HBRUSH background, DWORD exStyle, const char* title,
                        DWORD style, const RECT& rect, HWND parent);
