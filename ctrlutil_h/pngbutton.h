// Push button painted from four PNG images with alpha (normal, hover,
// pressed, disabled) over a copy of the parent's pixels, with a hand cursor,
// an optional caption and an optional tooltip.
#pragma once

#include <memory>
#include <string>

#include "window/button.h"
#include "window/gdiplus_image.h"
#include "window/memory_dc.h"
#include "window/tool_tip.h"

class CPngButton : public CButton {
public:
    enum Look { kNormal = 0, kHover, kPressed, kDisabled };

    CPngButton() = default;
    ~CPngButton() override;

    // Takes the four images from "PNG" resources. With autoSize the button
    // takes the normal image's size; else the images are drawn at the
    // button's size. FALSE when an image is missing or no PNG (then none is
    // kept). Each image is decoded when it is first drawn.
    BOOL LoadFromResources(UINT normal, UINT hover, UINT pressed, UINT disabled, BOOL autoSize);
    BOOL LoadFromFiles(const std::string& normal, const std::string& hover, const std::string& pressed,
                       const std::string& disabled, BOOL autoSize);

    void SetCaption(const std::string& text, COLORREF color);
    void SetDisabledLook(BOOL disabled);

    void SetTooltipText(const std::string& text, BOOL activate = TRUE);
    void SetTooltipText(UINT stringId, BOOL activate = TRUE);
    void ActivateTooltip(BOOL activate);
    void SetTooltipBalloon() { tooltip_.AddStyle(0x40); }

    HWND GetTooltip() const { return tooltip_.GetSafeHwnd(); }
    BOOL HasImages() const;
    SIZE GetImageSize() const { return imageSize_; }
    BOOL IsHover() const { return hover_.IsHover(); }
    // Which image a draw in the given item state uses.
    Look ChooseLook(UINT itemState) const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void TakeImages(std::unique_ptr<Gdiplus::Bitmap> images[4], BOOL autoSize);
    void ForgetImages();
    void FitToImages(SIZE normalSize, BOOL autoSize);
    // The look's image, decoded from its resource on first use; null when
    // there is none.
    Gdiplus::Bitmap* ImageOf(Look look);
    void TakeBackground();
    void Draw(const DRAWITEMSTRUCT& item);

    BOOL disabledLook_ = FALSE;
    CHoverState hover_{1};
    BOOL showCaption_ = FALSE;
    SIZE imageSize_ = {0, 0};
    COLORREF captionColor_ = RGB(0, 0, 0);
    std::string caption_;
    RECT windowRect_ = {0, 0, 0, 0};
    // The parent's pixels under the button, taken once.
    CMemoryDC background_;
    std::unique_ptr<Gdiplus::Bitmap> images_[4];
    // The resources of the looks not decoded yet (0: none).
    UINT pendingIds_[4] = {0, 0, 0, 0};
    CToolTip tooltip_;
};
