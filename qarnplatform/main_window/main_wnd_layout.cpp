/*
 * Finds the title strip's image buttons by control id and tells whether the mouse crossed into or
 * out of a box between two positions, with borders counting as outside.
 */
#include "main_wnd_layout.h"

#include "main_wnd_ids.h"
#include "resource.h"

namespace {

const tagTitleButton kTitleButtons[] = {
    {IDC_MW_DOWNLOAD_LIST, IDB_DOWNLOAD_LIST_NORMAL, IDB_DOWNLOAD_LIST_HOVER, 796},
    {IDC_MW_SETTINGS, IDB_SETTINGS_NORMAL, IDB_SETTINGS_HOVER, 825},
    {IDC_MW_HIDE, IDB_MINIMIZE_NORMAL, IDB_MINIMIZE_HOVER, 853},
    {IDC_MW_CLOSE, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, 881},
};

}  // namespace

const tagTitleButton* FindTitleButton(UINT controlId) {
    for (const tagTitleButton& button : kTitleButtons) {
        if (button.controlId == controlId) return &button;
    }
    return nullptr;
}

bool PtInBox(POINT point, const tagBox& box) {
    // Comparisons are strict, so for kCaption a point at x 0 or x 908 is outside.
    return point.x > box.x && point.x < box.x + box.width && point.y > box.y && point.y < box.y + box.height;
}

// A move from (5, 5) to (0, 5) across kCaption gives kHoverLeft.
int HoverState(POINT now, POINT before, const tagBox& box) {
    const bool inNow = PtInBox(now, box);
    const bool inBefore = PtInBox(before, box);
    if (inNow && !inBefore) return kHoverEntered;
    if (inBefore && !inNow) return kHoverLeft;
    return kHoverNone;
}
