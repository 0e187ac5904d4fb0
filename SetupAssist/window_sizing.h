// Moving and sizing the installer's windows and controls.
#pragma once

#include <windows.h>

// Control id not 0: the control of that id in the window gets position
// (x, y) and size width x height, keeping its place in the window order; an
// id that names no control changes nothing. Id 0: the window itself is sized,
// not moved, so that its inside (client area) is width x height, whatever
// frame and caption its own styles give it.
void PlaceControlOrSizeWindow(HWND window, int controlId, int x, int y, int width, int height);

// The same on the installer's inner page (the first child of the window of
// the dialog class "#32770"); with id 0 the page is sized to exactly
// width x height. Nothing changes when there is no page.
void PlaceControlOrSizePage(HWND window, int controlId, int x, int y, int width, int height);
