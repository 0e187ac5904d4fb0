/*
 * Shows a news popup: a topmost tool window at the bottom right of the work area, painted from a
 * nine-piece skin bitmap with a bold title and wrapped body text. Show registers the caller's
 * window class with the static WindowProc. That procedure ties each window to its CNewsWindow
 * through a window property set at WM_NCCREATE and removed at WM_NCDESTROY, and forwards the other
 * messages to Handle. Presses are matched against the fixed part rectangles from NewsPartRect; a
 * press and release on the same part posts WM_NEWS_PART_CLICKED, so closing or opening the link
 * runs after the mouse handling. With auto-close on, a timer posts WM_CLOSE after the set delay.
 */
#include "newswindow.h"

#include "popup_resource.h"
#include "window/shell_open.h"
#include "window/memory_dc.h"
#include "window/paint_dc.h"
#include "window/wnd.h"

namespace {

// The window property that leads from a popup window to its object.
const char kObjectProperty[] = "CometClassPtr";
const UINT_PTR kAutoCloseTimerId = 1;
// Skin pixels of this colour are left out by TransparentBlt, so the white background painted first
// shows through.
const COLORREF kSkinKey = RGB(255, 0, 255);
const COLORREF kTitleColour = RGB(24, 64, 120);
const COLORREF kTextColour = RGB(48, 48, 48);

// The skin's corners keep their size when it is stretched: the close button
// sits in the top-right corner, the link button in the bottom-right one.
const int kSkinLeft = 10;
const int kSkinTop = 30;
const int kSkinRight = 60;
const int kSkinBottom = 30;

RECT MakeRect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// One piece of the skin, stretched into its place; magenta stays unpainted.
void DrawPiece(HDC dc, const RECT& to, HDC skin, const RECT& from) {
    // Empty source or target pieces are skipped; TransparentBlt stretches whenever the two sizes
    // differ.
    const int tw = to.right - to.left, th = to.bottom - to.top;
    const int fw = from.right - from.left, fh = from.bottom - from.top;
    if (tw <= 0 || th <= 0 || fw <= 0 || fh <= 0) return;
    TransparentBlt(dc, to.left, to.top, tw, th, skin, from.left, from.top, fw, fh, kSkinKey);
}

// The skin in nine pieces: corners as they are, edges stretched along,
// the middle both ways.
void DrawNinePieces(HDC dc, int width, int height, HDC skin, SIZE size) {
    // Margins are clamped so the pieces cannot overlap in the bitmap: a 100 x 40 skin gives l =
    // 10, r = 60, t = 20, b = 20; a 50-wide skin gives l = 10, r = 40.
    const int l = kSkinLeft < size.cx / 2 ? kSkinLeft : size.cx / 2;
    const int r = kSkinRight < size.cx - l ? kSkinRight : size.cx - l;
    const int t = kSkinTop < size.cy / 2 ? kSkinTop : size.cy / 2;
    const int b = kSkinBottom < size.cy - t ? kSkinBottom : size.cy - t;
    // E.g. width 300 with r = 60: columns 0-10, 10-240, 240-300; a window narrower than l + r
    // gives a negative middle width, and DrawPiece skips that piece.
    const int toX[4] = {0, l, width - r, width};
    const int toY[4] = {0, t, height - b, height};
    const int fromX[4] = {0, l, size.cx - r, size.cx};
    const int fromY[4] = {0, t, size.cy - b, size.cy};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawPiece(dc, RECT{toX[column], toY[row], toX[column + 1], toY[row + 1]}, skin,
                      RECT{fromX[column], fromY[row], fromX[column + 1], fromY[row + 1]});
        }
    }
}

// Registers the popup class under the caller's name. A class of that name
// that already uses this window procedure is fine; one that does not would
// give the popup someone else's procedure.
bool EnsureClass(const std::string& className, WNDPROC procedure, HICON icon, HCURSOR cursor) {
    // The class is looked up and registered in the resource module, the same instance Show passes
    // to CreateWindowExA.
    HINSTANCE module = ResourceModule();
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    // An existing class counts only when it already uses this procedure, so Show fails rather than
    // make a window Handle would never see.
    if (GetClassInfoExA(module, className.c_str(), &existing)) return existing.lpfnWndProc == procedure;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = module;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className.c_str();
    // A registration refused because a class of that name appeared since the lookup still counts
    // as success.
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// Part rectangles in client coordinates, e.g. for 250 x 150 the close part is {210, 1, 250, 19}
// and the link {195, 125, 245, 145}; unknown parts get an empty rectangle.
RECT NewsPartRect(int part, int width, int height) {
    switch (part) {
    case kNewsClose:
        return MakeRect(width - 40, 1, 40, 18);
    case kNewsLink:
        return MakeRect(width - 55, height - 25, 50, 20);
    case kNewsTitle:
        return MakeRect(8, 30, width - 16, 20);
    case kNewsBody:
        return MakeRect(8, 55, width - 16, height - 90);
    default:
        return RECT{0, 0, 0, 0};
    }
}

int NewsPartAt(POINT point, int width, int height) {
    // The first match in part order wins, so where parts overlap the lower number gets the point;
    // -1 when it is in none.
    for (int part = 0; part < kNewsPartCount; ++part) {
        const RECT rect = NewsPartRect(part, width, height);
        if (PtInRect(&rect, point)) return part;
    }
    return -1;
}

void CAutoCloseTimer::Start(UINT milliseconds) {
    if (!window_) return;
    // running_ records whether SetTimer succeeded; starting again with the same id restarts the
    // period.
    running_ = SetTimer(window_, kAutoCloseTimerId, milliseconds, nullptr) != 0;
}

void CAutoCloseTimer::Stop() {
    // KillTimer only while running with a window; running_ is cleared in any case.
    if (running_ && window_) KillTimer(window_, kAutoCloseTimerId);
    running_ = false;
}

bool CAutoCloseTimer::OnTimer(UINT_PTR id) {
    // Other ids and a stopped timer are ignored; stopping before posting means WM_CLOSE is posted
    // once.
    if (id != kAutoCloseTimerId || !running_) return false;
    Stop();
    PostMessageA(window_, WM_CLOSE, 0, 0);
    return true;
}

CNewsWindow::CNewsWindow()
    : arrowCursor_(LoadCursor(nullptr, IDC_ARROW)),
      handCursor_(LoadCursor(nullptr, IDC_HAND)),
      icon_(LoadIconA(ResourceModule(), MAKEINTRESOURCEA(IDI_PROGRAM))) {
    // Bold copy of the default GUI font for the title; the body uses the stock font itself.
    LOGFONTA font = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectA(&font);
}

CNewsWindow::~CNewsWindow() {
    // Destroying the window runs WM_NCDESTROY, which removes the property before the object goes
    // away.
    if (hwnd_) DestroyWindow(hwnd_);
    ReleaseSkin();
    if (boldFont_) DeleteObject(boldFont_);
}

CNewsWindow* CNewsWindow::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<CNewsWindow*>(GetPropA(hwnd, kObjectProperty)) : nullptr;
}

void CNewsWindow::ReleaseSkin() {
    if (skin_) DeleteObject(skin_);
    skin_ = nullptr;
    skinSize_ = SIZE{0, 0};
}

void CNewsWindow::LoadSkin(const std::string& skinName) {
    ReleaseSkin();
    skin_ = static_cast<HBITMAP>(LoadImageA(ResourceModule(), skinName.c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    BITMAP info = {};
    if (skin_ && GetObjectA(skin_, sizeof info, &info)) skinSize_ = SIZE{info.bmWidth, info.bmHeight};
}

BOOL CNewsWindow::Show(const std::string& title, const std::string& text, const std::string& link,
                       const std::string& className, const std::string& skinName) {
    // A previous popup is destroyed first; its WM_NCDESTROY clears hwnd_.
    if (hwnd_) DestroyWindow(hwnd_);
    // Fails before any state changes when the class name belongs to another procedure.
    if (!EnsureClass(className, &CNewsWindow::WindowProc, icon_, arrowCursor_)) return FALSE;
    LoadSkin(skinName);
    title_ = title;
    text_ = text;
    link_ = link;
    // Screen size is the fallback if the work area query fails; the popup's bottom-right corner
    // meets the work area's.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // this is the creation parameter WindowProc reads at WM_NCCREATE, so hwnd_ is set before
    // CreateWindowExA returns.
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className.c_str(), title.c_str(),
                                WS_POPUP | WS_SYSMENU, work.right - kNewsWidth, work.bottom - kNewsHeight, kNewsWidth,
                                kNewsHeight, nullptr, nullptr, ResourceModule(), this);
    if (!hwnd) return FALSE;
    // The timer is bound only once the window exists; a failed SetTimer just leaves running_
    // false.
    timer_.SetWindow(hwnd);
    if (autoClose_) timer_.Start(autoCloseMs_);
    // SW_SHOWNOACTIVATE keeps the focus in whatever window had it.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    return TRUE;
}

LRESULT CALLBACK CNewsWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO, find no property and go to
    // DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CNewsWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetPropA(hwnd, kObjectProperty, self);
        self->hwnd_ = hwnd;
    }
    CNewsWindow* self = FromHandle(hwnd);
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    // The property is removed at the last message, so a later window reusing the handle never
    // reaches this object.
    if (message == WM_NCDESTROY) {
        RemovePropA(hwnd, kObjectProperty);
        self->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CNewsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed 16-bit casts keep coordinates left of or above the client area negative while the
    // mouse is captured.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT: {
        CPaintDC paint(hwnd_);
        // Painted through an off-screen buffer; WM_ERASEBKGND below returns TRUE so nothing is
        // erased first.
        DrawBuffered(hwnd_, paint.GetSafeHdc(), [this](HDC dc) { Paint(dc); });
        return 0;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETCURSOR: {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(hwnd_, &cursor);
        // Parts are measured on kNewsWidth x kNewsHeight, the size Show creates the window with.
        const int part = NewsPartAt(cursor, kNewsWidth, kNewsHeight);
        // The close part shows the hand; parts numbered above it show it only when the link is a
        // web address.
        const bool clickable = part == kNewsClose || (part > kNewsClose && IsWebAddress(link_));
        SetCursor(clickable ? handCursor_ : arrowCursor_);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        pressedPart_ = NewsPartAt(point, kNewsWidth, kNewsHeight);
        if (pressedPart_ < 0) {
            // A press outside the parts drags the popup.
            ReleaseCapture();
            // A caption press posted to itself starts the system move loop; capture is released
            // first so the loop can take the mouse.
            PostMessageA(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        } else {
            // Capture makes the release arrive even when the pointer leaves the window.
            SetCapture(hwnd_);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int pressed = pressedPart_;
        pressedPart_ = -1;
        if (GetCapture() == hwnd_) ReleaseCapture();
        // A click counts only when released over the part it was pressed on; pressedPart_ is reset
        // first so a stray release does nothing.
        if (pressed >= 0 && NewsPartAt(point, kNewsWidth, kNewsHeight) == pressed) {
            PostMessageA(hwnd_, WM_NEWS_PART_CLICKED, static_cast<WPARAM>(pressed), 0);
        }
        return 0;
    }
    case WM_NEWS_PART_CLICKED:
        OnPartClicked(wParam);
        return 0;
    case WM_TIMER:
        // Other timer ids fall through to DefWindowProcA.
        if (timer_.OnTimer(wParam)) return 0;
        break;
    case WM_DESTROY:
        // The timer is killed while the window still exists.
        timer_.Stop();
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void CNewsWindow::OnPartClicked(WPARAM part) {
    // Out-of-range part numbers from the message are ignored.
    if (part >= static_cast<WPARAM>(kNewsPartCount)) return;
    if (part == kNewsClose) {
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        return;
    }
    // The link comes from the platform: only a web address is opened, never
    // a file or a program.
    if (link_.empty() || !OpenWebAddress(link_)) return;
    // The popup closes after the link only with auto-close on and only when the link opened.
    if (autoClose_) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void CNewsWindow::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // White first: magenta skin pixels keep it, and without a skin a grey frame is drawn on it.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (skin_) {
        HDC skinDc = CreateCompatibleDC(dc);
        // The skin is deselected before its DC is deleted, so the bitmap stays usable for later
        // paints.
        HGDIOBJ previous = SelectObject(skinDc, skin_);
        DrawNinePieces(dc, client.right, client.bottom, skinDc, skinSize_);
        SelectObject(skinDc, previous);
        DeleteDC(skinDc);
    } else {
        FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    SetBkMode(dc, TRANSPARENT);
    // The font selected before painting is put back at the end.
    HGDIOBJ previousFont = SelectObject(dc, boldFont_);
    SetTextColor(dc, kTitleColour);
    RECT title = NewsPartRect(kNewsTitle, client.right, client.bottom);
    DrawTextA(dc, title_.c_str(), static_cast<int>(title_.size()), &title,
              DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, kTextColour);
    // The body wraps at words; DT_EDITCONTROL leaves out a partly visible last line and
    // DT_END_ELLIPSIS marks cut text.
    RECT body = NewsPartRect(kNewsBody, client.right, client.bottom);
    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &body,
              DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, previousFont);
}
