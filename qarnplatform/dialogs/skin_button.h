// The program's image push buttons: a normal and a hover bitmap with light
// grey as the transparent colour, sized to the bitmap, without border, drawn
// over the dialog's picture.
#pragma once

#include "window/button_st.h"

constexpr COLORREF kSkinImageKey = RGB(192, 192, 192);

inline void SetUpSkinButton(CButtonST* button, UINT hoverBitmap, UINT normalBitmap) {
    button->SetBitmaps(hoverBitmap, kSkinImageKey, normalBitmap, kSkinImageKey);
    button->SizeToContent();
    button->DrawBorder(FALSE);
    button->DrawTransparent(TRUE);
}
