// Where a tip window stands beside the point it belongs to: the rule of the
// mark-up tip (html_tool_tip.h), apart from the window so that it can be
// checked without a screen.
#pragma once

#include <windows.h>

// The screen rectangle of a tip of the given size for the anchor point:
// centred on the anchor's x; above it (its bottom edge on the anchor's y)
// or below it (its top edge there). The rectangle is then moved, keeping its
// size, to stay at least gap pixels inside the work area; a tip too large
// for that keeps its left or top edge gap pixels inside the area's.
RECT PlaceTip(POINT anchor, SIZE size, bool above, const RECT& workArea, int gap);
