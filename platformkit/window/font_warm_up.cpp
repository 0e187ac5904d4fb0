/*
 * Starts a thread that creates, selects and measures one font on its own memory device context and
 * then frees it; the destructor joins that thread.
 */
#include "window/font_warm_up.h"

#include <windows.h>

#include "window/font_height.h"

namespace {

void MeasureFace(const std::string& face, int points) {
    HDC memory = ::CreateCompatibleDC(nullptr);
    LOGFONTA description = {};
    description.lfHeight = FontHeightOfPoints(points);
    description.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(description.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT font = ::CreateFontIndirectA(&description);
    if (memory && font) {
        HGDIOBJ previous = ::SelectObject(memory, font);
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(memory, &metrics);
        SIZE size = {};
        ::GetTextExtentPoint32A(memory, "Ab", 2, &size);
        ::SelectObject(memory, previous);
    }
    if (font) ::DeleteObject(font);
    if (memory) ::DeleteDC(memory);
}

}  // namespace

CFontWarmUp::CFontWarmUp(const std::string& face, int points) {
    try {
        worker_ = std::thread(MeasureFace, face, points);
    } catch (...) {
        // No thread: the first dialog pays as it would have.
    }
}

CFontWarmUp::~CFontWarmUp() {
    // Joining blocks the destructor until the measuring ends, so the thread never outlives the
    // object.
    if (worker_.joinable()) worker_.join();
}
