// Places of the main window (client pixels): its hot boxes and the rules
// that decide what the mouse is on. The boxes' borders are outside them.
#pragma once

#include <windows.h>

struct tagBox {
    int x;
    int y;
    int width;
    int height;
};

// An image button of the title strip, 27 x 22 at y 0: its control, the
// bitmaps of its normal and its hover look, and its left edge.
struct tagTitleButton {
    UINT controlId;
    UINT normalBitmap;
    UINT hoverBitmap;
    int x;
};

// The title strip's buttons, left to right: download list, settings, hide
// and close. Null for any other control.
const tagTitleButton* FindTitleButton(UINT controlId);

// True when the point lies strictly inside the box (the border is outside).
bool PtInBox(POINT point, const tagBox& box);

enum HoverChange { kHoverNone = 0, kHoverLeft = 1, kHoverEntered = 2 };
// kHoverEntered when now is inside and before is not, kHoverLeft when
// before is inside and now is not, else kHoverNone.
int HoverState(POINT now, POINT before, const tagBox& box);

namespace main_wnd_boxes {

constexpr tagBox kMaterialTab = {199, 18, 100, 80};
constexpr tagBox kCourseTab = {299, 18, 100, 80};
constexpr tagBox kTabs = {199, 18, 200, 80};
// The tabs' hover regions stop 4 pixels above the tabs' bottom.
constexpr tagBox kMaterialTabHover = {199, 18, 100, 76};
constexpr tagBox kCourseTabHover = {299, 18, 100, 76};
constexpr tagBox kCaption = {0, 0, 908, 98};
constexpr tagBox kPenrikIcon = {4, 258, 60, 60};
constexpr tagBox kSabloIcon = {70, 258, 60, 60};
constexpr tagBox kLoginButton = {83, 106, 110, 38};
constexpr tagBox kSwitchUser = {174, 102, 20, 20};
constexpr tagBox kNews = {46, 522, 155, 28};
// The user panel: head picture, nickname, points and counts.
constexpr tagBox kUserPanel = {4, 72, 190, 148};
// Where both pages lie: (200, 98) to (908, 556).
constexpr RECT kPageRect = {200, 98, 908, 556};

}  // namespace main_wnd_boxes
