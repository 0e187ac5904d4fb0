#include "main_wnd_layout.h"

bool PtInBox(POINT point, const tagBox& box) {
    return point.x > box.x && point.x < box.x + box.width && point.y > box.y && point.y < box.y + box.height;
}

int HoverState(POINT now, POINT before, const tagBox& box) {
    const bool inNow = PtInBox(now, box);
    const bool inBefore = PtInBox(before, box);
    if (inNow && !inBefore) return kHoverEntered;
    if (inBefore && !inNow) return kHoverLeft;
    return kHoverNone;
}
