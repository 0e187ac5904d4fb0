// The frame of a dialog pair whose content dialog is a ContentDialog: the
// frame makes the content object as it is built (the kit's rule, see
// translucent_dialog.h) and hands it out with its own type, so that a frame
// class says only which templates and skin it uses and what it forwards.
#pragma once

#include <functional>
#include <utility>

#include "window/translucent_dialog.h"

template <typename ContentDialog>
class CTranslucentPair : public CTranslucentDialog {
public:
    // Makes the content dialog object (not yet a window) for the frame.
    using ContentMaker = std::function<ContentDialog*(CWnd* frame)>;

protected:
    // parent: a CWnd* or an HWND, or none. The content is ContentDialog(frame).
    template <typename Parent>
    CTranslucentPair(UINT templateId, UINT skinId, Parent parent)
        : CTranslucentPair(templateId, skinId, parent, ContentMaker(&MakeContent)) {}

    // The content is what makeContent returns.
    template <typename Parent>
    CTranslucentPair(UINT templateId, UINT skinId, Parent parent, ContentMaker makeContent)
        : CTranslucentDialog(templateId, skinId, parent), makeContent_(std::move(makeContent)) {
        BuildContent();
    }

    CStandardDialog* CreateStandardDialog() override { return makeContent_(this); }

    ContentDialog* Content() const { return static_cast<ContentDialog*>(GetStandardDialog()); }

    static ContentDialog* MakeContent(CWnd* frame) { return new ContentDialog(frame); }

private:
    ContentMaker makeContent_;
};

// A pair whose frame paints its skin again when one of its translucent
// elements tells it so.
template <typename ContentDialog>
class CRenderingTranslucentPair : public CTranslucentPair<ContentDialog>, public IRenderListener {
public:
    void OnRenderEvent() override { this->UpdateView(); }

protected:
    using CTranslucentPair<ContentDialog>::CTranslucentPair;
};
