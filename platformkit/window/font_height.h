// The character height of a font of a given size on the screen, as
// CreateFont takes it (negative: the em height). The screen's pixels per inch
// are read once per process: a program that is not DPI-aware sees the same
// figure for its whole life, and each reading costs a device context.
#pragma once

// Height for a size in points; for a size in tenths of a point, tenths = true.
int FontHeightOfPoints(int points, bool tenths = false);
