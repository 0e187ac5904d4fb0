// The page container: three pages on top of each other in one rectangle, the
// content page (the remote page), an error page and a loading page, of which
// exactly one shows. The content page's navigation events choose:
//   navigation starts  -> loading page, load timer (15 s) started again
//   document complete  -> content page, timer stopped
//   navigation failed  -> error page, timer stopped
//   timer runs out     -> loading stopped, error page
// The error page's refresh link navigates the content page again.
#pragma once

#include <memory>

#include "ul_dhtml_dialog.h"
#include "ul_web_pages.h"
#include "window/dialog.h"

enum PageKind { kShowContentPage = 0, kShowErrorPage = 1, kShowLoadingPage = 2 };

// Shows one of the container's pages; it never owns one.
class CUlWebDlgMgr {
public:
    using Slot = std::unique_ptr<CUlDHtmlDialog>;
    virtual ~CUlWebDlgMgr() = default;

    void SetPages(Slot* content, Slot* error, Slot* loading);
    // Nothing until all three pages exist. The two others are hidden (while
    // the container shows, one already hidden is left alone); the page is
    // shown and repainted unless it shows already in a visible container.
    void ShowPage(int kind);

private:
    Slot* slots_[3] = {nullptr, nullptr, nullptr};
};

class CUlWebCtDlg : public CDialog {
public:
    static constexpr UINT_PTR TIMER_PAGE_LOAD = 1;

    CUlWebCtDlg(UINT templateId, HWND parent);
    ~CUlWebCtDlg() override;

    // Set by the creator before the window exists.
    void SetOwnerWnd(HWND owner) { ownerWnd_ = owner; }
    HWND GetOwnerWnd() const { return ownerWnd_; }

    CUlDHtmlDialog* GetContentPage() const { return content_.get(); }
    CUlDHtmlDialog* GetErrorPage() const { return error_.get(); }
    CUlDHtmlDialog* GetLoadingPage() const { return loading_.get(); }

protected:
    // Each container makes its own content page (a CUlNagWebDlg with the
    // container as parent) and hands it to AdoptContentPage.
    virtual void CreateContentPage();
    virtual void DestroyContentPage();
    // Default pages: CCommonErrWebDlg and CCommonProcessWebDlg.
    virtual void CreateErrorPage();
    virtual void DestroyErrorPage();
    virtual void CreateProcessPage();
    virtual void DestroyProcessPage();
    // The content page's top-level navigation completed, and again when its
    // document is complete.
    virtual void OnContentNavigated();
    // Where the three pages lie in a client area of that size: all of it,
    // unless the container keeps a part for a window of its own.
    virtual RECT GetPageArea(int width, int height) const;

    // Creates the page's window as a hidden child filling the container
    // and keeps it in its slot. Nothing when the slot is taken already.
    void AdoptContentPage(std::unique_ptr<CUlNagWebDlg> page);
    // Moves each page that exists to the page area of a client area of that
    // size.
    void PlacePages(int width, int height);
    void AdoptErrorPage(std::unique_ptr<CUlDHtmlDialog> page);
    void AdoptProcessPage(std::unique_ptr<CUlDHtmlDialog> page);

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Adopt(CUlWebDlgMgr::Slot* slot, std::unique_ptr<CUlDHtmlDialog> page);
    static void DestroyPage(CUlWebDlgMgr::Slot* slot);
    void OnContentPageEvent(WPARAM code);
    CUlNagWebDlg* ContentAsNag() const;

    CUlWebDlgMgr::Slot content_;
    CUlWebDlgMgr::Slot error_;
    CUlWebDlgMgr::Slot loading_;
    CUlWebDlgMgr switcher_;
    int loadTimeoutSeconds_ = 15;
    HWND ownerWnd_ = nullptr;
};
