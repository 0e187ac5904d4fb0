#include "window/tip_placement.h"

#include <algorithm>

namespace {

// Moves [start, start + length) into [low + gap, high - gap]; the low end
// wins when both cannot hold.
LONG KeepInside(LONG start, LONG length, LONG low, LONG high, int gap) {
    start = std::min<LONG>(start, high - gap - length);
    return std::max<LONG>(start, low + gap);
}

}  // namespace

RECT PlaceTip(POINT anchor, SIZE size, bool above, const RECT& workArea, int gap) {
    LONG left = anchor.x - size.cx / 2;
    LONG top = above ? anchor.y - size.cy : anchor.y;
    left = KeepInside(left, size.cx, workArea.left, workArea.right, gap);
    top = KeepInside(top, size.cy, workArea.top, workArea.bottom, gap);
    return RECT{left, top, left + size.cx, top + size.cy};
}
