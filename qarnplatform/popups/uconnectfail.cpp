/*
 * Paints the connection-failed dialog by hand. WindowProc gives the paint and no-erase messages to
 * HandlePaintMessages and passes every other message to CDialog. DoPaint loads both bitmaps again
 * on each paint and deletes them before it returns.
 */
#include "uconnectfail.h"

#include "popup_resource.h"
#include "window/memory_dc.h"

namespace {

// Where the dialog's piece of the background bitmap begins, and where the
// picture goes.
const POINT kBackgroundOrigin = {5, 132};
const POINT kPictureOrigin = {20, 140};

}  // namespace

CUConnectFail::CUConnectFail(HWND parent) : CDialog(IDD_CONNECT_FAIL, parent) {}

LRESULT CUConnectFail::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage, &painted)) return painted;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CUConnectFail::DoPaint(HDC dc) {
    const RECT client = GetClientRect();
    SIZE pictureSize = {};
    HBITMAP background = LoadBitmapResource(IDB_CONNECT_FAIL_BACKGROUND);
    HBITMAP picture = LoadBitmapResource(IDB_CONNECT_FAIL_PICTURE, &pictureSize);
    // If the background bitmap fails to load, the client area gets a plain button-face fill
    // instead.
    if (!background) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The client's top-left corner shows the background bitmap from point (5,132) onward.
    DrawBitmap(dc, background, 0, 0, client.right, client.bottom, kBackgroundOrigin.x, kBackgroundOrigin.y);
    DrawBitmap(dc, picture, kPictureOrigin.x, kPictureOrigin.y, pictureSize.cx, pictureSize.cy);
    // These are per-paint loads, so they are freed here. The checks skip any load that failed.
    if (background) DeleteObject(background);
    if (picture) DeleteObject(picture);
}
