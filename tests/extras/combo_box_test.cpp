// The combo box's edit part takes the chosen text colour.
#include <gtest/gtest.h>

#include <windows.h>

#include "ucustomcombobox.h"

namespace {

// At point (4, 4) the child of a CBS_DROPDOWN combo is its edit; WM_CTLCOLOREDIT is sent to the
// subclassed box with the edit's DC, and the colour that the box's handling leaves set on that DC
// is read back.
COLORREF EditTextColourOf(CUCustomComboBox& box) {
    POINT inside = {4, 4};
    HWND edit = ChildWindowFromPoint(box.m_hWnd, inside);
    HDC dc = GetDC(edit);
    box.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    const COLORREF colour = GetTextColor(dc);
    ReleaseDC(edit, dc);
    return colour;
}

// Before any choice the colour is black; after SetEditTextColor the same message sets the chosen
// colour. The subclass is removed before the parent, and so the combo, is destroyed.
TEST(CustomComboBox, EditPartUsesTheChosenColour) {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                  nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200, 120, parent,
                                 nullptr, nullptr, nullptr);
    CUCustomComboBox box;
    ASSERT_TRUE(box.SubclassWindow(combo));
    EXPECT_EQ(RGB(0, 0, 0), box.GetEditTextColor());
    EXPECT_EQ(RGB(0, 0, 0), EditTextColourOf(box));
    box.SetEditTextColor(RGB(200, 30, 40));
    EXPECT_EQ(RGB(200, 30, 40), EditTextColourOf(box));
    box.UnsubclassWindow();
    DestroyWindow(parent);
}

}  // namespace
