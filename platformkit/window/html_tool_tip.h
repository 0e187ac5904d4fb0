// The tip window that draws the simple mark-up of markup_text.h with the
// mark-up static's painter (markup_painter.h): a small topmost popup in the
// tooltip colours, with a frame that may be rounded, beside one of the tools
// of its owner.
//
// The owner hands its queued mouse messages to RelayEvent (from its
// PreTranslateMessage). Once the pointer has been on a visible, enabled tool
// (on the part of it that its parent shows) for the show delay, the tip asks
// its owner for the text and the place (when notifying is on) and shows;
// once the pointer has been off that tool for the hide delay, it hides.
// While a tip is due or shown the pointer's place is checked every 50 ms, so
// leaving is seen wherever the pointer goes.
//
// The popup has no owner window: the program's windows are layered, and Wine
// keeps the owned popups of a layered window under it, out of sight. The
// window goes with this object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/wnd.h"

// Where the pointer is on the screen, as GetCursorPos answers; FALSE when it
// cannot be read. Tests put in their own, so that no pointer of the display
// is needed.
using PointerReader = std::function<BOOL(POINT* screen)>;
// An empty reader brings GetCursorPos back. Answers the reader installed
// before.
PointerReader SetPointerReader(PointerReader reader);

// What the owner gets with CPPToolTip::kDisplayNotification as a tip is
// about to show; valid during the call.
struct tagToolTipDisplay {
    NMHDR hdr;  // hwndFrom: the tip's window; idFrom: the tool's control id
    HWND tool;
    // In: the tool's own text; out: the mark-up to show (empty: no tip).
    std::string text;
    // In: the pointer; out: the screen point the tip stands at.
    POINT anchor;
};

class CPPToolTip : public CWnd {
public:
    // The size parameters (SetSize), by index; the default in brackets.
    enum SizeIndex : int {
        kRoundWidth = 0,    // width of the ellipse that rounds the corners (0: square)
        kRoundHeight = 1,   // its height (0)
        kFrameWidth = 2,    // thickness of the frame's left and right sides (1)
        kFrameHeight = 3,   // of its top and bottom sides (1)
        kMarginWidth = 4,   // room between the frame and the text, left and right (4)
        kMarginHeight = 5,  // above and below the text (2)
        kScreenGap = 6,     // least distance from the edges of the work area (0)
        kShowDelay = 7,     // ms the pointer is on a tool before its tip shows (500)
        kHideDelay = 8,     // ms the tip stays once the pointer left its tool (0)
        kSizeCount = 9,
    };
    // Where the tip stands to its anchor point (SetDirection); it is centred
    // on the point either way.
    enum Direction : unsigned {
        kBelow = 0,   // its top edge on the point
        kAbove = 16,  // its bottom edge on the point
    };
    // The WM_NOTIFY code of the owner's notification (lParam: a
    // tagToolTipDisplay). Owners tell it by hwndFrom, the tip's window.
    static constexpr UINT kDisplayNotification = 1;
    // Text wider than this wraps, in pixels.
    static constexpr int kMaxTextWidth = 400;
    // How often the pointer's place is checked while a tip is due or shown.
    static constexpr UINT kPollMs = 50;

    CPPToolTip() = default;
    ~CPPToolTip() override;

    // Makes the hidden tip window for the owner, the window whose tools it
    // serves and which it notifies. TRUE when the window exists (also from
    // an earlier call); FALSE when there is no owner or it cannot be made.
    BOOL Create(HWND owner);
    // Adds a window (a child of the owner, usually) as a tool with its own
    // text, which may be empty. Refuses a handle that is no window; a tool
    // added again only takes the new text.
    void AddTool(HWND tool, const std::string& text = std::string());
    // Sets the size parameter of the index (SizeIndex); refuses other
    // indexes and negative values. Takes effect from the next tip.
    void SetSize(int index, int value);
    // The parameter's value; 0 for an index that is none.
    int GetSize(int index) const;
    // kAbove puts the tip above its anchor; any other value below it.
    void SetDirection(unsigned direction);
    // When on, pressing a mouse button on a tool hides its tip, which then
    // stays away until the pointer has left the tool.
    void SetHideOnPress(BOOL hide) { hideOnPress_ = hide; }
    // When on, the owner is asked for the text and the place of each tip
    // (kDisplayNotification) as it is about to show.
    void SetNotify(BOOL notify) { notify_ = notify; }
    // A queued message of the owner or of one of its windows: mouse moves
    // and presses are followed, anything else is ignored. Nothing happens
    // before Create.
    void RelayEvent(const MSG& msg);
    // Hides the tip at once.
    void Hide();
    // The tool whose tip shows, or null.
    HWND GetShownTool() const { return shownTool_; }
    // The mark-up that the shown (or last) tip draws.
    const std::string& GetTipText() const { return text_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tooltip colour, the frame along the window's region, the text.
    void DoPaint(HDC dc) override;

private:
    enum Timer : UINT_PTR { kShowTimer = 1, kHideTimer = 2, kPollTimer = 3 };
    struct Tool {
        HWND window;
        std::string text;
    };

    // The tool under the screen point: a visible, enabled one whose window
    // rectangle, as far as its parent shows it, holds the point; null when
    // there is none.
    HWND ToolAt(POINT screen) const;
    // The pointer is now on the tool (null: on none).
    void PointerAt(HWND tool);
    void Show(HWND tool);
    void OnTimer(UINT_PTR id);
    // The room that frame and margin take on each side.
    SIZE Border() const;

    HWND owner_ = nullptr;
    std::vector<Tool> tools_;
    int sizes_[kSizeCount] = {0, 0, 1, 1, 4, 2, 0, 500, 0};
    unsigned direction_ = kBelow;
    BOOL hideOnPress_ = FALSE;
    BOOL notify_ = FALSE;
    HWND hotTool_ = nullptr;      // the tool under the pointer
    HWND shownTool_ = nullptr;    // the tool whose tip shows
    HWND pressedTool_ = nullptr;  // pressed: no tip until the pointer leaves it
    BOOL polling_ = FALSE;
    std::string text_;
};
