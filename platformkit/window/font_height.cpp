/*
 * Converts point sizes to CreateFont heights from the screen's vertical pixels per inch.
 */
#include "window/font_height.h"

#include <windows.h>

namespace {

int ScreenPixelsPerInch() {
    static const int perInch = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : USER_DEFAULT_SCREEN_DPI;
    }();
    return perInch;
}

}  // namespace

int FontHeightOfPoints(int points, bool tenths) {
    // At 96 pixels per inch, 9 points gives -MulDiv(9, 96, 72) = -12, and 90 tenths gives
    // -MulDiv(90, 96, 720) = -12 as well.
    return -::MulDiv(points, ScreenPixelsPerInch(), tenths ? 720 : 72);
}
