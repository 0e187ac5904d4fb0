// A picture (JPEG, or any format GDI+ reads) shown stretched in a static
// control, with an optional tooltip and an optional link opened on a click.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <memory>
#include <string>

#include "window/gdiplus_image.h"
#include "window/tool_tip.h"
#include "window/wnd.h"

// Owner of one decoded picture. Every load first drops the picture held
// (except a load of the resource it holds already, which keeps it); a load
// that fails leaves none and answers FALSE.
class CPicture {
public:
    // Pictures larger than this are refused before they are decoded.
    static constexpr size_t kMaxBytes = 4u * 1024u * 1024u;

    BOOL LoadFromResource(UINT id, const char* type);
    BOOL LoadFromFile(const std::string& path);
    // Reads the stream to its end (at most kMaxBytes) and decodes it.
    BOOL Load(IStream* stream);
    BOOL LoadFromBytes(const void* bytes, size_t size);

    // Draws the picture stretched into the rectangle; an empty rectangle
    // means the picture's own size at its top-left corner.
    void Render(HDC dc, RECT destination) const;
    // The picture's size in pixels; (0, 0) when empty.
    SIZE GetImageSize() const;
    void Free();
    BOOL IsEmpty() const { return !image_; }

private:
    std::unique_ptr<Gdiplus::Bitmap> image_;
    // The resource the picture came from; 0 when it came from elsewhere.
    UINT resourceId_ = 0;
    std::string resourceType_;
};

class CPictureStatic : public CWnd {
public:
    BOOL LoadFromResource(UINT id, const char* type);
    BOOL LoadFromFile(const std::string& path);
    BOOL Load(IStream* stream);
    SIZE GetImageSize() const { return picture_.GetImageSize(); }
    BOOL HasPicture() const { return !picture_.IsEmpty(); }

    void SetTooltipText(const std::string& text, BOOL activate = TRUE) { tooltip_.SetText(m_hWnd, text, activate); }
    void SetTooltipText(UINT stringId, BOOL activate = TRUE) { tooltip_.SetText(m_hWnd, stringId, activate); }
    void ActivateTooltip(BOOL activate) { tooltip_.Activate(activate); }
    void SetTooltipBalloon() { tooltip_.AddStyle(0x40); }
    HWND GetTooltip() const { return tooltip_.GetSafeHwnd(); }

    // A click opens the link when it is enabled and not empty; only web
    // addresses are opened (the links come from the platform).
    void SetLink(const std::string& link, BOOL enabled) {
        link_ = link;
        linkEnabled_ = enabled;
    }
    BOOL HasActiveLink() const { return linkEnabled_ && !link_.empty(); }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    BOOL Shown(BOOL loaded);

    CPicture picture_;
    CToolTip tooltip_;
    POINT lastMouse_ = {-1, -1};
    std::string link_;
    BOOL linkEnabled_ = FALSE;
    BOOL tracking_ = FALSE;
};
