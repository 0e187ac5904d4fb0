/*
 * Draws two kinds of popup tips. The arrow tip is a topmost tool window. Its shape comes either
 * from the opaque pixels of a PNG resource or from a rounded text body joined with a three-point
 * arrow. The setters store geometry, colours and texts; Create builds the window and its region,
 * MoveTo places it relative to the owner's client area, and DoPaint paints the picture or fill and
 * then the texts. The window tip is a child window armed by ShowAt: a delay timer shows it, then
 * an end timer destroys it after kShownMs. Its Paint draws a yellow box and then fits the window
 * to the measured lines above the target point.
 */
#include "customwindowtip.h"

#include <algorithm>

#include "mbcs_text.h"
#include "window/font_height.h"
#include "window/gdiplus_image.h"
#include "window/object_window.h"
#include "window/paint_dc.h"

namespace {

// Window class names passed to CreateObjectWindow for the arrow tip and the window tip.
const char kArrowTipClass[] = "KestrinArrowTip";
const char kWindowTipClass[] = "KestrinWindowTip";

// Makes a new 15-unit-high font on each call, so the caller must delete it, as DoPaint and Paint
// do. The 15 matches the per-line step used when Paint places the window tip.
HFONT MakeTipFont() {
    return ::CreateFontA(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

// The lines of a text (at most the first 1023 bytes, whole characters).
std::vector<std::string> TipLines(const std::string& text) {
    std::vector<std::string> lines;
    // The byte cap applies to the whole text before splitting, not to each line.
    SplitString(CutMbcsBytes(text, CCustomArrowTip::kMaxTextBytes), '\n', &lines);
    return lines;
}

// The width is that of the widest non-empty line and the height is the sum of all line heights. An
// empty line is measured as one space, so it adds a line's height but no width. Example: "ab"
// measuring 20x15 and "" measuring 15 high give {20, 30}.
SIZE MeasureLines(HDC dc, const std::vector<std::string>& lines) {
    SIZE total = {0, 0};
    for (const std::string& line : lines) {
        SIZE size = {0, 0};
        const char* text = line.empty() ? " " : line.c_str();
        ::GetTextExtentPoint32A(dc, text, line.empty() ? 1 : static_cast<int>(line.size()), &size);
        total.cx = std::max(total.cx, line.empty() ? 0 : size.cx);
        total.cy += size.cy;
    }
    return total;
}

// The pixels of the picture, stretched to width x height, whose alpha is at
// least half, as a region (null when there are none).
HRGN RegionOfOpaquePixels(Gdiplus::Bitmap* picture, int width, int height) {
    // Drawing into a 32-bit ARGB bitmap of the window's size scales the picture so that its alpha
    // can be read per window pixel.
    Gdiplus::Bitmap scaled(width, height, PixelFormat32bppARGB);
    {
        // The Graphics object lives in its own scope, so its drawing is finished before the pixels
        // are read back.
        Gdiplus::Graphics graphics(&scaled);
        graphics.DrawImage(picture, 0, 0, width, height);
    }
    HRGN shape = nullptr;
    // Each row is scanned for runs of pixels with alpha of at least 128, and each run becomes a
    // one-pixel-high rectangle. Example: a row with alphas 0, 200, 255, 10 gives the rectangle (1,
    // y, 3, y+1).
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            Gdiplus::Color colour;
            while (x < width && (scaled.GetPixel(x, y, &colour), colour.GetA() < 128)) ++x;
            int start = x;
            while (x < width && (scaled.GetPixel(x, y, &colour), colour.GetA() >= 128)) ++x;
            if (x > start) {
                HRGN run = ::CreateRectRgn(start, y, x, y + 1);
                // The first run becomes the shape itself; later runs are OR'd into it and then
                // freed.
                if (!shape) {
                    shape = run;
                } else {
                    ::CombineRgn(shape, shape, run, RGN_OR);
                    ::DeleteObject(run);
                }
            }
        }
    }
    // The caller owns the returned region.
    return shape;
}

}  // namespace

// Destroys the window only if it still exists, and frees the font built by SetTextFont.
CCustomArrowTip::~CCustomArrowTip() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (font_) ::DeleteObject(font_);
}

void CCustomArrowTip::SetWindowRect(int left, int top, int right, int bottom) {
    windowRect_ = RECT{left, top, right, bottom};
}

void CCustomArrowTip::SetTextRect(int left, int top, int right, int bottom) {
    textRect_ = RECT{left, top, right, bottom};
}

// The points form the arrow's polygon in window coordinates, and arrow_[0].x is also the
// horizontal offset that MoveTo subtracts.
void CCustomArrowTip::SetArrow(const POINT points[3], int value) {
    for (int i = 0; i < 3; ++i) arrow_[i] = points[i];
    arrowValue_ = value;
}

void CCustomArrowTip::SetTextFont(const std::string& face, int pointSize, COLORREF color) {
    textColor_ = color;
    if (font_) return;
    int height = FontHeightOfPoints(pointSize);
    font_ = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

void CCustomArrowTip::SetTexts(const std::vector<std::string>& texts, const std::vector<POINT>& positions) {
    if (texts.empty() || positions.empty()) return;
    texts_ = texts;
    positions_ = positions;
}

// A second call returns TRUE without building anything. The window gets windowRect_'s width and
// height at the origin, and MoveTo positions it later.
BOOL CCustomArrowTip::Create() {
    if (m_hWnd) return TRUE;
    // Example: windowRect_ {10, 20, 210, 120} gives rect {0, 0, 200, 100}, which is also the size
    // used for the picture's region.
    RECT rect = {0, 0, windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top};
    // A topmost tool window of its own rather than a popup owned by the
    // owner: the program's dialogs are layered windows, and Wine keeps the
    // owned popups of a layered window under it, out of sight. The owner
    // hides the tip when it is deactivated and destroys it when it closes.
    if (!CreateObjectWindow(this, kArrowTipClass, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)),
                            WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, " ITS ME ARROW ", WS_POPUP, rect,
                            nullptr)) {
        return FALSE;
    }
    // With a picture resource, the region comes from its opaque pixels and the arrow and body
    // settings are not used. If the picture fails to load, the window keeps its full rectangle.
    if (backgroundPng_) {
        if (auto picture = LoadImageResource(backgroundPng_, "PNG")) {
            // The picture's see-through parts are cut away, so its corners
            // and arrow show what lies under the tip.
            HRGN shape = RegionOfOpaquePixels(picture.get(), rect.right, rect.bottom);
            // A picture with no opaque pixels gives null, and then no region is set. On success
            // SetWindowRgn takes ownership, so the region is freed here only on failure.
            if (shape && !::SetWindowRgn(m_hWnd, shape, TRUE)) ::DeleteObject(shape);
        }
        return TRUE;
    }

    // Without a picture, the shape is the arrow triangle joined with the rounded text body, with
    // corner_ giving the width and height of the corner ellipses.
    HRGN arrow = ::CreatePolygonRgn(arrow_, 3, WINDING);
    HRGN body = ::CreateRoundRectRgn(textRect_.left, textRect_.top, textRect_.right, textRect_.bottom, corner_.cx,
                                     corner_.cy);
    // CombineRgn writes into an existing region, so an empty one is made as its destination.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(shape, arrow, body, RGN_OR);
    ::DeleteObject(arrow);
    ::DeleteObject(body);
    // The window owns the region from here on.
    if (!::SetWindowRgn(m_hWnd, shape, TRUE)) ::DeleteObject(shape);
    return TRUE;
}

// The position is always stored, but the window moves only when both it and the owner's window
// exist. The point is converted from owner-client to screen coordinates and the left edge is
// shifted by arrow_[0].x; y becomes the top. Example: a client origin at screen (300, 200), x = 50
// and arrow_[0].x = 12 give a left edge of 338.
void CCustomArrowTip::MoveTo(int x, int y) {
    position_ = POINT{x, y};
    if (!owner_ || !owner_->m_hWnd || !m_hWnd) return;
    POINT screen = position_;
    ::ClientToScreen(owner_->m_hWnd, &screen);
    ::SetWindowPos(m_hWnd, nullptr, screen.x - arrow_[0].x, screen.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Paints into the back buffer set up by the paint handling. The picture is loaded again on every
// paint, and when it is absent or fails to load, backgroundColor_ fills the client area.
void CCustomArrowTip::DoPaint(HDC target) {
    RECT client = GetClientRect();
    bool drewPicture = false;
    if (backgroundPng_) {
        if (auto picture = LoadImageResource(backgroundPng_, "PNG")) {
            Gdiplus::Graphics graphics(target);
            graphics.DrawImage(picture.get(), 0, 0, client.right, client.bottom);
            drewPicture = true;
        }
    }
    if (!drewPicture) {
        HBRUSH fill = ::CreateSolidBrush(backgroundColor_);
        ::FillRect(target, &client, fill);
        ::DeleteObject(fill);
    }
    ::SetBkMode(target, TRANSPARENT);
    ::SetTextColor(target, textColor_);
    // The text is drawn with a font made for this paint. It stays selected for the loop and is
    // deleted after the previous font is restored.
    HFONT font = MakeTipFont();
    HGDIOBJ previous = ::SelectObject(target, font);
    // Each text is drawn from textRect_'s origin. textRect_.right is reset to the width of that
    // text's widest line, and the change stays in the member, so GetTextRect afterwards reports
    // the last text's width.
    for (const std::string& text : texts_) {
        std::vector<std::string> lines = TipLines(text);
        // The drawn string is cut to the same limit as the measured lines. DT_NOPREFIX keeps '&'
        // literal, and DT_NOCLIP lets lines run past the rectangle.
        std::string shown = CutMbcsBytes(text, kMaxTextBytes);
        textRect_.right = textRect_.left + MeasureLines(target, lines).cx;
        RECT area = textRect_;
        ::DrawTextA(target, shown.c_str(), static_cast<int>(shown.size()), &area, DT_NOCLIP | DT_NOPREFIX);
    }
    ::SelectObject(target, previous);
    ::DeleteObject(font);
}

// Paint messages go first to the shared handler, which calls DoPaint through a back buffer without
// erasing. A click or a loss of focus hides the tip, and the message still reaches the default
// processing.
LRESULT CCustomArrowTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT painted = 0;
    if (HandlePaintMessages(message, wParam, kPaintMessage | kNoEraseMessage | kDoubleBuffered, &painted))
        return painted;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KILLFOCUS:
        ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CWindowTip::~CWindowTip() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// A 100x100 child at the parent's origin with no class brush; Paint sizes and places it later.
BOOL CWindowTip::Create(HWND parent) {
    if (m_hWnd) return TRUE;
    RECT rect = {0, 0, 100, 100};
    return CreateObjectWindow(this, kWindowTipClass, nullptr, 0, "ITS ME", WS_CHILD, rect, parent) != nullptr;
}

// Does nothing before Create. A shown tip is hidden first, so it reappears only when the delay
// timer fires for the new target.
void CWindowTip::ShowAt(int x, int y) {
    if (!m_hWnd) return;
    target_ = POINT{x, y};
    if (shown_) Hide();
    shown_ = FALSE;
    // SetTimer with the same id replaces a running delay: the delay starts
    // again and nothing else is armed.
    SetTimer(kDelayTimer, delay_);
    // Tells OnTimer that the next delay tick is the first one, so it switches to the end timer
    // once.
    delayArmed_ = true;
}

void CWindowTip::Hide() {
    shown_ = FALSE;
    if (m_hWnd) ShowWindow(SW_HIDE);
}

// The delay tick marks the tip as shown and makes it visible only when there is text. On the first
// tick after ShowAt, the delay timer gives way to the end timer. Example: with delay_ at 1000, the
// tip appears one second after ShowAt and its window is destroyed three seconds after that.
void CWindowTip::OnTimer(UINT_PTR id) {
    if (id == kDelayTimer) {
        shown_ = TRUE;
        if (!text_.empty()) {
            ShowWindow(SW_SHOWNA);
            // Painting at once lets Paint fit the window to the text straight away.
            UpdateWindow();
        } else {
            ShowWindow(SW_HIDE);
        }
        if (delayArmed_) {
            KillTimer(kDelayTimer);
            SetTimer(kEndTimer, kShownMs);
            delayArmed_ = false;
        }
    } else if (id == kEndTimer) {
        KillTimer(kEndTimer);
        ::DestroyWindow(m_hWnd);
    }
}

// Draws a black-bordered yellow box over the client area, adds the centred text only once shown_
// is set, and measures the lines with the same font. The GDI objects are restored and freed before
// the paint DC ends, and only then is the window refitted.
void CWindowTip::Paint() {
    // The tip is fitted to the text measured while painting, once the paint
    // is over.
    std::vector<std::string> lines = TipLines(text_);
    SIZE size = {};
    {
        CPaintDC paint(m_hWnd);
        HDC dc = paint.GetSafeHdc();
        HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 100));
        HFONT font = MakeTipFont();
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        RECT client = GetClientRect();
        ::Rectangle(dc, client.left, client.top + 1, client.right, client.bottom);
        std::string shown = CutMbcsBytes(text_, CCustomArrowTip::kMaxTextBytes);
        // Before the delay has passed, only the empty box is drawn.
        if (shown_) {
            ::SetBkMode(dc, TRANSPARENT);
            ::DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &client, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
        }
        // Measured while the tip font is still selected, so the size matches the drawn text.
        size = MeasureLines(dc, lines);
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(font);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }

    // The box sits above the target: 15 pixels per line are taken off target_.y, with a margin of
    // 2 pixels left, right and top and 1 pixel below. Example: target (100, 200) and two lines
    // measuring 80x30 give (98, 168, 182, 201).
    RECT wanted = {target_.x - 2, target_.y - 15 * static_cast<int>(lines.size()) - 2, target_.x + size.cx + 2,
                   target_.y - 15 * static_cast<int>(lines.size()) + size.cy + 1};
    RECT now = GetRectInParent();
    // The comparison ends the cycle: the resize makes the window repaint, and the next Paint finds
    // the rectangle already equal.
    if (!::EqualRect(&wanted, &now)) {
        ::SetWindowPos(m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                       wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Timer and paint messages are handled here and not passed on; WM_PAINT depends on Paint's
// CPaintDC to validate the window.
LRESULT CWindowTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
