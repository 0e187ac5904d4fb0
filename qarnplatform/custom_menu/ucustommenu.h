// An owner-drawn popup menu whose items are objects of the CUCustomMenuItem
// family: the menu measures and draws them (text with a right-aligned part
// after a tab, icons, check marks, etched separators, a side bar), answers
// mnemonic keys, and owns and deletes its items, their icons and its
// sub-menus.
//
// The owner window forwards WM_MEASUREITEM and WM_DRAWITEM of menus and
// WM_MENUCHAR to the menu it is tracking (HandleOwnerMessage). Item data is
// only ever treated as an item when it is one of this menu's own items: a
// value from another menu, or sent by another process, is left alone.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUCustomMenuItem {
public:
    static constexpr uint32_t kMagic = 0x0505A0A0;

    CUCustomMenuItem() = default;
    // Destroys the icon.
    virtual ~CUCustomMenuItem();
    CUCustomMenuItem(const CUCustomMenuItem&) = delete;
    CUCustomMenuItem& operator=(const CUCustomMenuItem&) = delete;

    uint32_t magic = kMagic;
    UINT commandId = 0;
    bool separator = false;
    bool sideBar = false;
    bool square = false;  // as wide as high: an icon, no text
    std::string text;     // may hold '&' (mnemonic) and a tab before a right-aligned part
    HICON icon = nullptr; // owned
    int iconSize = 16;
};

class CUCustomMenuSeparator : public CUCustomMenuItem {
public:
    CUCustomMenuSeparator() { separator = true; }
};

// A text item of the tray menu: command, text and icon (or none; owned).
class CUCustomMenuText : public CUCustomMenuItem {
public:
    CUCustomMenuText(UINT id, const std::string& itemText, HICON itemIcon);
    ~CUCustomMenuText() override = default;
};

class CUCustomMenu {
public:
    CUCustomMenu();
    // Deletes the background picture, every item and every sub-menu, then
    // the fonts and the background DC.
    virtual ~CUCustomMenu();
    CUCustomMenu(const CUCustomMenu&) = delete;
    CUCustomMenu& operator=(const CUCustomMenu&) = delete;

    BOOL CreatePopupMenu();
    HMENU GetSafeHmenu() const { return menu_; }

    // The menu takes the item (and the sub-menu) in every case; FALSE when
    // no item was given or the system refused the entry (the item is then
    // deleted at once).
    BOOL AppendItem(UINT flags, CUCustomMenuItem* item);
    BOOL AppendPopup(UINT flags, CUCustomMenu* subMenu, CUCustomMenuItem* item);
    BOOL AppendSeparator();
    // A separator entry carrying the item; the next item starts column two.
    BOOL AppendSideBar(CUCustomMenuItem* item);
    void SetBreak() { pendingBreak_ = TRUE; }
    void SetBarBreak() { pendingBarBreak_ = TRUE; }

    // Null deletes the picture held and the background DC; a bitmap (owned
    // from now on) is drawn behind items that are not selected.
    void SetBackgroundPicture(HBITMAP picture);
    // Rebuilds the menu font (the base of the bold default-item font).
    void SetMenuFont(const LOGFONTA& font);
    // 0 plain, 2 with a coloured icon column and a framed selection.
    void SetDrawStyle(int style) { drawStyle_ = style; }

    // Greys and disables the entry of the command (searched in sub-menus
    // too).
    void GrayItem(UINT commandId);

    // The menu or sub-menu (depth first) holding the command, or null.
    CUCustomMenu* FindMenuOf(UINT commandId);
    // The item of this menu or of a sub-menu behind the item data, or null
    // when the data is no item of this menu family held here.
    CUCustomMenuItem* FindOwnItem(ULONG_PTR itemData) const;

    // WM_MENUCHAR: 0 when no item's mnemonic matches; one match:
    // MAKELRESULT(position, MNC_EXECUTE); several: the first match after
    // the highlighted item (or the first) with MNC_SELECT.
    LRESULT OnMenuChar(UINT character, UINT flags, HMENU menu);
    // WM_MEASUREITEM / WM_DRAWITEM of a menu entry; FALSE when the entry is
    // none of this menu's items.
    BOOL MeasureItem(MEASUREITEMSTRUCT* measure);
    BOOL DrawItem(const DRAWITEMSTRUCT* draw);

    // The owner's forwarding: TRUE with *result set when the message was
    // this menu's (a menu's measure or draw of an own item, or WM_MENUCHAR
    // for this menu or one of its sub-menus).
    BOOL HandleOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The font item texts are drawn and measured with.
    HFONT GetItemFont() const { return itemFont_; }

private:
    BOOL AppendOwned(UINT flags, UINT_PTR id, CUCustomMenuItem* item);
    const CUCustomMenu* FindMenuByHandle(HMENU menu) const;
    void ForgetHandles();

    void DrawSideBar(HDC dc, const RECT& rect, const CUCustomMenuItem& item) const;
    void DrawSeparator(HDC dc, const RECT& rect) const;
    void DrawTextItem(HDC dc, const RECT& rect, const CUCustomMenuItem& item, UINT state) const;
    void DrawBackground(HDC dc, const RECT& rect, bool selected, bool grayed) const;
    void DrawItemText(HDC dc, const RECT& rect, const CUCustomMenuItem& item, UINT state) const;
    void DrawIcon(HDC dc, const RECT& rect, HICON icon, bool grayed, bool selected, bool checked) const;
    static void DrawCheckMark(HDC dc, const RECT& area);

    HMENU menu_ = nullptr;
    std::vector<std::unique_ptr<CUCustomMenuItem>> items_;
    std::vector<std::unique_ptr<CUCustomMenu>> subMenus_;

    HFONT itemFont_ = nullptr;
    HFONT menuFont_ = nullptr;
    COLORREF menuColor_;
    COLORREF highlightColor_;
    COLORREF menuTextColor_;
    COLORREF highlightTextColor_;
    COLORREF grayTextColor_;
    COLORREF sideBarStartColor_ = RGB(0, 0, 192);
    COLORREF sideBarEndColor_ = RGB(0, 0, 0);
    COLORREF columnColor_;
    BOOL pendingBreak_ = FALSE;
    BOOL pendingBarBreak_ = FALSE;
    HBITMAP background_ = nullptr;
    HDC backgroundDc_ = nullptr;
    HGDIOBJ backgroundPrevious_ = nullptr;
    int drawStyle_ = 0;
};
