/*
 * Implements the owner-drawn popup menu. Each entry is appended as owner-draw with the item
 * object's address as its item data; items_ owns the items and subMenus_ owns the sub-menus. When
 * the owner forwards WM_MEASUREITEM, WM_DRAWITEM or WM_MENUCHAR, the item data or menu handle is
 * first matched against this tree (FindOwnItem, FindMenuByHandle) before anything is dereferenced.
 * Drawing dispatches on the item kind to the side bar, separator or text painters, which share
 * DrawBackground and the draw style. CreatePopupMenu must run before any Append call, since
 * appending needs the handle; pending break flags are used up by the next appended item.
 */
#include "ucustommenu.h"

#include <algorithm>

namespace {

// Ternary raster operation: where the source is black, paint the brush; keep
// the destination elsewhere.
constexpr DWORD kBrushWhereSourceBlack = 0xB8074A;

// Paints with a temporary solid brush through PATCOPY and reselects the DC's previous brush before
// deleting it, so a brush is never deleted while selected.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ previous = ::SelectObject(dc, brush);
    ::PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
    ::SelectObject(dc, previous);
    ::DeleteObject(brush);
}

// Used both to measure and to draw non-default item text, so MeasureItem and DrawItemText agree on
// text size.
HFONT CreateItemFont() {
    return ::CreateFontA(12, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, FF_SWISS, "宋体");
}

// The system's menu font; DrawItemText makes a bold copy of it for default items.
HFONT CreateSystemMenuFont() {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // Without the system's metrics the default GUI font stands in.
        LOGFONTA fallback = {};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
        return ::CreateFontIndirectA(&fallback);
    }
    return ::CreateFontIndirectA(&metrics.lfMenuFont);
}

// The character after the first single '&' ("&&" is a literal '&'), or 0.
char MnemonicOf(const std::string& text) {
    // Stops one short of the end because a trailing lone '&' has no following character. Example:
    // in "Save && E&xit" the pair at 5 and 6 is skipped, then the '&' at 9 returns 'x'.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1];
    }
    return 0;
}

// Lowers only A to Z; every other byte, including bytes of multibyte characters, passes through
// unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The icon belongs to the item, so it goes when the menu drops the item from items_.
CUCustomMenuItem::~CUCustomMenuItem() {
    if (icon) ::DestroyIcon(icon);
}

// A null icon gives a text-only item; a given icon becomes the item's to destroy.
CUCustomMenuText::CUCustomMenuText(UINT id, const std::string& itemText, HICON itemIcon) {
    commandId = id;
    text = itemText;
    icon = itemIcon;
}

CUCustomMenu::CUCustomMenu()
    : itemFont_(CreateItemFont()),
      menuFont_(CreateSystemMenuFont()),
      menuColor_(::GetSysColor(COLOR_MENU)),
      highlightColor_(::GetSysColor(COLOR_HIGHLIGHT)),
      menuTextColor_(::GetSysColor(COLOR_MENUTEXT)),
      highlightTextColor_(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      grayTextColor_(::GetSysColor(COLOR_GRAYTEXT)),
      columnColor_(menuColor_) {}

// DestroyMenu on the root also destroys the nested popup handles, so ForgetHandles nulls the
// sub-menus' copies before they are deleted; their destructors then skip DestroyMenu. Items are
// cleared only after the menu is gone, because its entries refer to them by address.
CUCustomMenu::~CUCustomMenu() {
    SetBackgroundPicture(nullptr);
    // Destroying the popup destroys the sub-menus' handles with it.
    if (menu_) ::DestroyMenu(menu_);
    for (auto& sub : subMenus_) sub->ForgetHandles();
    subMenus_.clear();
    items_.clear();
    if (itemFont_) ::DeleteObject(itemFont_);
    if (menuFont_) ::DeleteObject(menuFont_);
}

// Only clears handles, here and in every nested sub-menu; nothing is released.
void CUCustomMenu::ForgetHandles() {
    menu_ = nullptr;
    for (auto& sub : subMenus_) sub->ForgetHandles();
}

// A second call keeps the existing handle and reports success.
BOOL CUCustomMenu::CreatePopupMenu() {
    if (menu_) return TRUE;
    menu_ = ::CreatePopupMenu();
    return menu_ != nullptr;
}

// Ownership is taken at once, so the item is deleted on every failure path. The entry stores the
// item's address, so the object must not move; holding it by unique_ptr keeps that address stable
// when items_ grows.
BOOL CUCustomMenu::AppendOwned(UINT flags, UINT_PTR id, CUCustomMenuItem* item) {
    std::unique_ptr<CUCustomMenuItem> owned(item);
    if (!owned || !menu_) return FALSE;
    if (!::AppendMenuA(menu_, flags, id, reinterpret_cast<LPCSTR>(owned.get()))) return FALSE;
    items_.push_back(std::move(owned));
    return TRUE;
}

// Every item becomes owner-drawn, and its id comes from commandId. A pending column break or bar
// break applies to this item only and is cleared whether or not the append succeeds.
BOOL CUCustomMenu::AppendItem(UINT flags, CUCustomMenuItem* item) {
    if (!item) return FALSE;
    flags |= MF_OWNERDRAW;
    if (pendingBreak_) flags |= MF_MENUBREAK;
    if (pendingBarBreak_) flags |= MF_MENUBARBREAK;
    pendingBreak_ = pendingBarBreak_ = FALSE;
    return AppendOwned(flags, item->commandId, item);
}

// A sub-menu without a handle is rejected, and both objects are deleted: the sub-menu through its
// unique_ptr. With MF_POPUP the id slot carries the sub-menu's handle. The sub-menu is stored only
// after the entry is added, so on failure it is deleted.
BOOL CUCustomMenu::AppendPopup(UINT flags, CUCustomMenu* subMenu, CUCustomMenuItem* item) {
    std::unique_ptr<CUCustomMenu> sub(subMenu);
    if (!item || !sub || !sub->GetSafeHmenu()) {
        delete item;
        return FALSE;
    }
    flags |= MF_OWNERDRAW | MF_POPUP;
    if (pendingBreak_) flags |= MF_MENUBREAK;
    if (pendingBarBreak_) flags |= MF_MENUBARBREAK;
    pendingBreak_ = pendingBarBreak_ = FALSE;
    if (!AppendOwned(flags, reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), item)) return FALSE;
    subMenus_.push_back(std::move(sub));
    return TRUE;
}

// Clears any pending breaks without using them.
BOOL CUCustomMenu::AppendSeparator() {
    pendingBreak_ = pendingBarBreak_ = FALSE;
    return AppendOwned(MF_OWNERDRAW | MF_SEPARATOR, 0, new CUCustomMenuSeparator);
}

// A separator entry cannot be chosen. Setting pendingBreak_ afterwards starts the next item in a
// new column beside the bar. The id is read before AppendOwned, which deletes the item on failure.
BOOL CUCustomMenu::AppendSideBar(CUCustomMenuItem* item) {
    if (!item) return FALSE;
    item->sideBar = true;
    UINT id = item->commandId;
    if (!AppendOwned(MF_OWNERDRAW | MF_SEPARATOR, id, item)) return FALSE;
    pendingBreak_ = TRUE;
    return TRUE;
}

// The bitmap stays selected into a memory DC that is built on the first non-null call;
// backgroundPrevious_ keeps that DC's original bitmap so it can be reselected before DeleteDC. A
// replacement is selected first and only then is the old one deleted, since a selected bitmap must
// not be deleted. If the DC cannot be made, the passed bitmap is deleted.
void CUCustomMenu::SetBackgroundPicture(HBITMAP picture) {
    if (!picture) {
        if (backgroundDc_) {
            ::SelectObject(backgroundDc_, backgroundPrevious_);
            ::DeleteDC(backgroundDc_);
        }
        if (background_) ::DeleteObject(background_);
        backgroundDc_ = nullptr;
        background_ = nullptr;
        backgroundPrevious_ = nullptr;
        return;
    }
    if (!backgroundDc_) {
        HDC screen = ::GetDC(nullptr);
        backgroundDc_ = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        if (!backgroundDc_) {
            ::DeleteObject(picture);
            return;
        }
        backgroundPrevious_ = ::SelectObject(backgroundDc_, picture);
    } else {
        ::SelectObject(backgroundDc_, picture);
        if (background_) ::DeleteObject(background_);
    }
    background_ = picture;
}

// The current font is kept when the new one cannot be created.
void CUCustomMenu::SetMenuFont(const LOGFONTA& font) {
    HFONT rebuilt = ::CreateFontIndirectA(&font);
    if (!rebuilt) return;
    if (menuFont_) ::DeleteObject(menuFont_);
    menuFont_ = rebuilt;
}

// Disabling by command id works on the menu that directly holds the entry, so that holder is found
// first; an unknown command does nothing.
void CUCustomMenu::GrayItem(UINT commandId) {
    if (CUCustomMenu* holder = FindMenuOf(commandId)) {
        ::EnableMenuItem(holder->menu_, commandId, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    }
}

// Walks positions in order. An entry with a sub-menu is matched to the owned wrapper of that
// handle and searched recursively, so a command under a sub-menu returns that sub-menu. Entries
// whose info cannot be read are skipped.
CUCustomMenu* CUCustomMenu::FindMenuOf(UINT commandId) {
    if (!menu_) return nullptr;
    int count = ::GetMenuItemCount(menu_);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoA(menu_, static_cast<UINT>(position), TRUE, &info)) continue;
        if (info.hSubMenu) {
            for (auto& sub : subMenus_) {
                if (sub->menu_ != info.hSubMenu) continue;
                if (CUCustomMenu* found = sub->FindMenuOf(commandId)) return found;
            }
        } else if (info.wID == commandId) {
            return this;
        }
    }
    return nullptr;
}

// The raw value is compared with the addresses of owned items before anything is read through it.
// Only after an address matches is the magic field checked. Zero is never an item.
CUCustomMenuItem* CUCustomMenu::FindOwnItem(ULONG_PTR itemData) const {
    if (!itemData) return nullptr;
    for (const auto& item : items_) {
        if (reinterpret_cast<ULONG_PTR>(item.get()) == itemData) {
            return item->magic == CUCustomMenuItem::kMagic ? item.get() : nullptr;
        }
    }
    for (const auto& sub : subMenus_) {
        if (CUCustomMenuItem* found = sub->FindOwnItem(itemData)) return found;
    }
    return nullptr;
}

// Depth-first search of this menu and its nested sub-menus.
const CUCustomMenu* CUCustomMenu::FindMenuByHandle(HMENU menu) const {
    if (!menu) return nullptr;
    if (menu == menu_) return this;
    for (const auto& sub : subMenus_) {
        if (const CUCustomMenu* found = sub->FindMenuByHandle(menu)) return found;
    }
    return nullptr;
}

// Scans only the menu that owns the handle, and only owner-drawn entries whose data resolves to an
// item. The character is cut to its low byte. Example: matches at 1, 3 and 5 with 3 highlighted
// give 5 with MNC_SELECT; with 5 highlighted none lies after it, so the choice wraps to 1.
LRESULT CUCustomMenu::OnMenuChar(UINT character, UINT, HMENU menu) {
    const CUCustomMenu* holder = FindMenuByHandle(menu);
    if (!holder) return 0;
    const char typed = LowerAscii(static_cast<char>(character & 0xFF));
    std::vector<int> matches;
    int highlighted = -1;
    int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        if (!::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        if (!(info.fType & MFT_OWNERDRAW)) continue;
        const CUCustomMenuItem* item = holder->FindOwnItem(info.dwItemData);
        if (!item) continue;
        if (info.fState & MFS_HILITE) highlighted = position;
        char mnemonic = MnemonicOf(item->text);
        if (mnemonic && LowerAscii(mnemonic) == typed) matches.push_back(position);
    }
    if (matches.empty()) return 0;
    if (matches.size() == 1) return MAKELRESULT(matches.front(), MNC_EXECUTE);
    int chosen = matches.front();
    for (int position : matches) {
        if (position > highlighted) {
            chosen = position;
            break;
        }
    }
    return MAKELRESULT(chosen, MNC_SELECT);
}

// A side bar is iconSize wide and zero high, a separator half a check-mark high, and text is
// measured with itemFont_ on a screen DC. Example: text 60 by 12 with iconSize 16 gives a height
// of max(12, 32) = 32 and a width of 60 + 8 + 32 + 32 = 132, before the check-width subtraction.
BOOL CUCustomMenu::MeasureItem(MEASUREITEMSTRUCT* measure) {
    if (!measure || measure->CtlType != ODT_MENU) return FALSE;
    const CUCustomMenuItem* item = FindOwnItem(measure->itemData);
    if (!item) return FALSE;
    int width = 0;
    int height = 0;
    if (item->sideBar) {
        width = item->iconSize;
    } else if (item->separator) {
        height = ::GetSystemMetrics(SM_CYMENUCHECK) / 2;
    } else {
        HDC screen = ::GetDC(nullptr);
        HGDIOBJ previous = ::SelectObject(screen, itemFont_);
        RECT textRect = {0, 0, 0, 0};
        ::DrawTextA(screen, item->text.c_str(), static_cast<int>(item->text.size()), &textRect,
                    DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
        ::SelectObject(screen, previous);
        ::ReleaseDC(nullptr, screen);
        height = std::max<int>(textRect.bottom - textRect.top, item->iconSize + 16);
        width = item->square ? height : (textRect.right - textRect.left) + 8 + 2 * item->iconSize + 32;
    }
    // The system adds room for its check mark; the icon area takes that place.
    width -= ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
    // Clamped because the subtraction can make a side bar or separator width negative.
    measure->itemWidth = static_cast<UINT>(std::max(width, 0));
    measure->itemHeight = static_cast<UINT>(height);
    return TRUE;
}

// SaveDC and RestoreDC undo the font, colour and mode changes the painters leave in the DC.
BOOL CUCustomMenu::DrawItem(const DRAWITEMSTRUCT* draw) {
    if (!draw || draw->CtlType != ODT_MENU) return FALSE;
    const CUCustomMenuItem* item = FindOwnItem(draw->itemData);
    if (!item) return FALSE;
    HDC dc = draw->hDC;
    int saved = ::SaveDC(dc);
    if (item->sideBar) {
        DrawSideBar(dc, draw->rcItem, *item);
    } else if (item->separator) {
        DrawSeparator(dc, draw->rcItem);
    } else {
        DrawTextItem(dc, draw->rcItem, *item, draw->itemState);
    }
    ::RestoreDC(dc, saved);
    return TRUE;
}

// For anything outside this menu family it returns FALSE and leaves *result untouched, so the
// owner falls back to default handling. For WM_MENUCHAR, LOWORD of wParam is the character, HIWORD
// the flags, and lParam the menu.
BOOL CUCustomMenu::HandleOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_MEASUREITEM:
        if (!MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return FALSE;
        *result = TRUE;
        return TRUE;
    case WM_DRAWITEM:
        if (!DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return FALSE;
        *result = TRUE;
        return TRUE;
    case WM_MENUCHAR: {
        HMENU menu = reinterpret_cast<HMENU>(lParam);
        if (!FindMenuByHandle(menu)) return FALSE;
        *result = OnMenuChar(LOWORD(wParam), HIWORD(wParam), menu);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The bar spans the whole clip box vertically, not just the item rectangle, so it fills the
// column. Example: on a 200-pixel bar, band 0 works out to an empty strip and is skipped, and band
// 1 covers one row. Colours run from the start colour at band 0 to the end colour at band 255.
void CUCustomMenu::DrawSideBar(HDC dc, const RECT& rect, const CUCustomMenuItem& item) const {
    RECT clip;
    ::GetClipBox(dc, &clip);
    RECT bar = {rect.left, clip.top, rect.right, clip.bottom};
    const int height = std::max<int>(bar.bottom - bar.top, 1);
    // 256 bands from the start colour at the bottom to the end colour at the top.
    for (int band = 0; band < 256; ++band) {
        RECT strip = bar;
        strip.bottom = bar.bottom - height * band / 256;
        strip.top = bar.bottom - height * (band + 1) / 256;
        if (strip.top >= strip.bottom) continue;
        auto mix = [band](int from, int to) { return from + (to - from) * band / 255; };
        FillSolid(dc, strip,
                  RGB(mix(GetRValue(sideBarStartColor_), GetRValue(sideBarEndColor_)),
                      mix(GetGValue(sideBarStartColor_), GetGValue(sideBarEndColor_)),
                      mix(GetBValue(sideBarStartColor_), GetBValue(sideBarEndColor_))));
    }
    // Escapement and orientation of 900 tenths of a degree turn the text a quarter turn.
    HFONT font = ::CreateFontA(16, 0, 900, 900, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HGDIOBJ previous = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    // Rotated text reads upwards from the bar's bottom edge.
    ::TextOutA(dc, bar.left + 2, bar.bottom - 4, item.text.c_str(), static_cast<int>(item.text.size()));
    ::SelectObject(dc, previous);
    ::DeleteObject(font);
}

void CUCustomMenu::DrawSeparator(HDC dc, const RECT& rect) const {
    DrawBackground(dc, rect, false, false);
    // In style 2 the left 32 pixels take the column colour, so the icon column runs through
    // separators.
    if (drawStyle_ == 2) {
        RECT column = rect;
        column.right = column.left + 16 + 16;
        FillSolid(dc, column, columnColor_);
    }
    RECT edge = rect;
    edge.top += (rect.bottom - rect.top) / 2;
    ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_TOP);
}

void CUCustomMenu::DrawBackground(HDC dc, const RECT& rect, bool selected, bool grayed) const {
    // The picture is copied from source row rect.top, so it lines up with the item's place in the
    // menu. A selected, enabled item falls through to colour fills instead.
    if (background_ && backgroundDc_ && (!selected || grayed)) {
        ::BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, backgroundDc_, 0, rect.top,
                 SRCCOPY);
        return;
    }
    if (selected) {
        // In style 2 a grayed selection keeps the menu colour, and an enabled one gets a black
        // frame drawn with a null brush so the fill stays visible.
        FillSolid(dc, rect, grayed && drawStyle_ == 2 ? menuColor_ : highlightColor_);
        if (drawStyle_ == 2 && !grayed) {
            HGDIOBJ pen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
            HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
            ::SelectObject(dc, brush);
            ::SelectObject(dc, pen);
        }
    } else {
        FillSolid(dc, rect, menuColor_);
    }
}

// The icon area is a square on the left as wide as the item is high, or the whole rectangle for
// square items, which draw no text. Text starts 4 pixels right of the icon area and stops iconSize
// short of the right edge.
void CUCustomMenu::DrawTextItem(HDC dc, const RECT& rect, const CUCustomMenuItem& item, UINT state) const {
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool grayed = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool checked = (state & ODS_CHECKED) != 0;
    DrawBackground(dc, rect, selected, grayed);
    // The column is left out only under an enabled selection, which has its own highlight.
    if (drawStyle_ == 2 && !(selected && !grayed)) {
        RECT column = rect;
        column.right = column.left + item.iconSize + 16;
        FillSolid(dc, column, columnColor_);
    }
    const int side = rect.bottom - rect.top;
    RECT iconArea = item.square ? rect : RECT{rect.left, rect.top, rect.left + side, rect.bottom};
    if (item.icon) {
        DrawIcon(dc, iconArea, item.icon, grayed, selected, checked);
    } else if (checked) {
        RECT area = iconArea;
        ::InflateRect(&area, -2, -2);
        DrawCheckMark(dc, area);
    }
    if (item.square) return;
    RECT textRect = {iconArea.right + 4, rect.top, rect.right - item.iconSize, rect.bottom};
    DrawItemText(dc, textRect, item, state);
}

// drawMasked turns the icon into a one-bit mask and paints a system colour only where the mask is
// black, giving a flat silhouette. A grayed icon is a highlight offset one pixel under a shadow.
// In style 2 a selected, unchecked icon is drawn one pixel up and left over its shadow.
void CUCustomMenu::DrawIcon(HDC dc, const RECT& area, HICON icon, bool grayed, bool selected, bool checked) const {
    RECT target = {4, area.top + 9, area.right - 12, area.bottom - 7};
    const int width = std::max<int>(target.right - target.left, 1);
    const int height = std::max<int>(target.bottom - target.top, 1);
    auto drawMasked = [&](int x, int y, int colourIndex) {
        // The icon's shape as a one-bit mask (black where the icon is)...
        HDC maskDc = ::CreateCompatibleDC(dc);
        HBITMAP mask = ::CreateBitmap(width, height, 1, 1, nullptr);
        HGDIOBJ previousMask = ::SelectObject(maskDc, mask);
        ::PatBlt(maskDc, 0, 0, width, height, WHITENESS);
        ::DrawIconEx(maskDc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
        // ...painted through a brush of the colour.
        HBRUSH brush = ::CreateSolidBrush(::GetSysColor(colourIndex));
        HGDIOBJ previousBrush = ::SelectObject(dc, brush);
        // For a one-bit source the destination's text and background colours decide how its bits
        // map, so they are set to black and white and restored afterwards.
        COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        ::BitBlt(dc, x, y, width, height, maskDc, 0, 0, kBrushWhereSourceBlack);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
        ::SelectObject(dc, previousBrush);
        ::DeleteObject(brush);
        ::SelectObject(maskDc, previousMask);
        ::DeleteObject(mask);
        ::DeleteDC(maskDc);
    };
    if (grayed) {
        drawMasked(target.left + 1, target.top + 1, COLOR_3DHILIGHT);
        drawMasked(target.left, target.top, COLOR_3DSHADOW);
        return;
    }
    if (drawStyle_ == 2 && selected && !checked) {
        drawMasked(target.left, target.top, COLOR_3DSHADOW);
        ::DrawIconEx(dc, target.left - 1, target.top - 1, icon, width, height, 0, nullptr, DI_NORMAL);
        return;
    }
    ::DrawIconEx(dc, target.left, target.top, icon, width, height, 0, nullptr, DI_NORMAL);
}

// Default items use a bold copy of menuFont_, others itemFont_. Text after the first tab is drawn
// right-aligned in the same box. Grayed text gets a highlight copy one pixel down and right
// beneath it, except on a selected item outside style 2.
void CUCustomMenu::DrawItemText(HDC dc, const RECT& rect, const CUCustomMenuItem& item, UINT state) const {
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool grayed = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    HFONT bold = nullptr;
    if (state & ODS_DEFAULT) {
        LOGFONTA font = {};
        ::GetObjectA(menuFont_, sizeof font, &font);
        font.lfWeight = FW_BOLD;
        bold = ::CreateFontIndirectA(&font);
    }
    HGDIOBJ previous = ::SelectObject(dc, bold ? bold : itemFont_);
    ::SetBkMode(dc, TRANSPARENT);

    const size_t tab = item.text.find('\t');
    const std::string left = item.text.substr(0, tab);
    const std::string right = tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
    auto write = [&](RECT box, COLORREF colour) {
        ::SetTextColor(dc, colour);
        ::DrawTextA(dc, left.c_str(), static_cast<int>(left.size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        if (!right.empty()) {
            ::DrawTextA(dc, right.c_str(), static_cast<int>(right.size()), &box,
                        DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
    };
    if (grayed) {
        if (!selected || drawStyle_ == 2) {
            RECT shifted = rect;
            ::OffsetRect(&shifted, 1, 1);
            write(shifted, highlightTextColor_);
        }
        write(rect, grayTextColor_);
    } else {
        write(rect, RGB(0, 0, 0));
    }
    ::SelectObject(dc, previous);
    if (bold) ::DeleteObject(bold);
}

// Centres an 8 by 8 tick. Three polylines, one pixel apart, each draw a short down-stroke and a
// long up-stroke, giving a stroke three pixels thick.
void CUCustomMenu::DrawCheckMark(HDC dc, const RECT& area) {
    const int left = area.left + (area.right - area.left - 8) / 2;
    const int top = area.top + (area.bottom - area.top - 8) / 2;
    HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    for (int down = 0; down < 3; ++down) {
        POINT points[] = {{left, top + 3 + down}, {left + 2, top + 5 + down}, {left + 7, top + down}};
        ::Polyline(dc, points, 3);
    }
    ::SelectObject(dc, previous);
}
