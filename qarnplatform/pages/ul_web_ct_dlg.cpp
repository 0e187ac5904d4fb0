/*
 * Implements the page container and its switcher. OnInitDialog hands the three slots to the
 * switcher, then creates the error, loading and content pages through the virtual Create methods.
 * Only the content page is shown at the start, and it is navigated when it has an address. Content
 * page events arriving as WM_CONTENT_PAGE_EVENT pick the page to show and start or stop the load
 * timer. WM_TIMER ends a load that ran too long, and a refresh request from the error page
 * navigates the content page again. The container owns the slots and resizes them on WM_SIZE; the
 * switcher only borrows them.
 */
#include "ul_web_ct_dlg.h"

#include "page_messages.h"

void CUlWebDlgMgr::SetPages(Slot* content, Slot* error, Slot* loading) {
    slots_[kShowContentPage] = content;
    slots_[kShowErrorPage] = error;
    slots_[kShowLoadingPage] = loading;
}

void CUlWebDlgMgr::ShowPage(int kind) {
    // Kinds outside 0..2 are ignored, so slots_[kind] below stays in bounds.
    if (kind < 0 || kind > 2) return;
    for (Slot* slot : slots_) {
        // Any unset slot, empty slot or page without a window makes the whole call a no-op, so the
        // dereferences below never meet a missing page and the current page stays as it is.
        if (!slot || !*slot || !(*slot)->m_hWnd) return;
    }
    CUlDHtmlDialog* page = slots_[kind]->get();
    HWND container = ::GetParent(page->m_hWnd);
    // IsWindowVisible of a child reads false whenever its parent is hidden, so in a hidden
    // container it cannot tell which pages carry the visible style; every other page is hidden
    // unconditionally then.
    bool visible = container && ::IsWindowVisible(container);
    for (int other = 0; other < 3; ++other) {
        if (other == kind) continue;
        CUlDHtmlDialog* hide = slots_[other]->get();
        if (!visible || hide->IsWindowVisible()) hide->ShowWindow(SW_HIDE);
    }
    // Skips the repaint when nothing would change; in a hidden container the page is shown anyway,
    // so it appears once the container does.
    if (visible && page->IsWindowVisible()) return;
    page->ShowWindow(SW_SHOW);
    page->Invalidate(TRUE);
    page->UpdateWindow();
}

CUlWebCtDlg::CUlWebCtDlg(UINT templateId, HWND parent) : CDialog(templateId, parent) {}

CUlWebCtDlg::~CUlWebCtDlg() {
    // Pages are children: they go before the container's window does.
    DestroyPage(&content_);
    DestroyPage(&error_);
    DestroyPage(&loading_);
}

void CUlWebCtDlg::CreateContentPage() {
    // Every container makes its own content page; the base has none.
}

void CUlWebCtDlg::DestroyContentPage() { DestroyPage(&content_); }
void CUlWebCtDlg::DestroyErrorPage() { DestroyPage(&error_); }
void CUlWebCtDlg::DestroyProcessPage() { DestroyPage(&loading_); }

void CUlWebCtDlg::CreateErrorPage() {
    // Adopt would drop a page for a taken slot anyway; the check avoids constructing one at all.
    if (!error_) AdoptErrorPage(std::unique_ptr<CUlDHtmlDialog>(new CCommonErrWebDlg(m_hWnd)));
}

void CUlWebCtDlg::CreateProcessPage() {
    if (!loading_) AdoptProcessPage(std::unique_ptr<CUlDHtmlDialog>(new CCommonProcessWebDlg(m_hWnd)));
}

void CUlWebCtDlg::OnContentNavigated() {
    // The detail containers show the page's title; the others do nothing.
}

// Base area is the whole client area, e.g. 800 x 600 gives {0, 0, 800, 600}.
RECT CUlWebCtDlg::GetPageArea(int width, int height) const { return {0, 0, width, height}; }

void CUlWebCtDlg::AdoptContentPage(std::unique_ptr<CUlNagWebDlg> page) { Adopt(&content_, std::move(page)); }
void CUlWebCtDlg::AdoptErrorPage(std::unique_ptr<CUlDHtmlDialog> page) { Adopt(&error_, std::move(page)); }
void CUlWebCtDlg::AdoptProcessPage(std::unique_ptr<CUlDHtmlDialog> page) { Adopt(&loading_, std::move(page)); }

void CUlWebCtDlg::Adopt(CUlWebDlgMgr::Slot* slot, std::unique_ptr<CUlDHtmlDialog> page) {
    // For a taken slot or a null page the passed page is destroyed with its unique_ptr when the
    // call returns.
    if (*slot || !page) return;
    // If the window cannot be created the page is dropped and the slot stays empty, so ShowPage
    // does nothing for this container from then on.
    if (!page->Create()) return;
    RECT client = GetClientRect();
    // GetClientRect gives left and top 0, so right and bottom are the client width and height.
    RECT area = GetPageArea(client.right, client.bottom);
    page->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    *slot = std::move(page);
}

void CUlWebCtDlg::PlacePages(int width, int height) {
    RECT area = GetPageArea(width, height);
    for (CUlWebDlgMgr::Slot* slot : {&error_, &loading_, &content_}) {
        if (*slot && (*slot)->m_hWnd)
            (*slot)->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
}

void CUlWebCtDlg::DestroyPage(CUlWebDlgMgr::Slot* slot) {
    if (!*slot) return;
    // The window goes first, if still alive, then the object; after WM_DESTROY the slots are
    // empty, so the destructor's calls do nothing.
    if ((*slot)->m_hWnd) ::DestroyWindow((*slot)->m_hWnd);
    slot->reset();
}

// Null when the content page is not a CUlNagWebDlg, so navigation and stop calls are skipped for
// other page types.
CUlNagWebDlg* CUlWebCtDlg::ContentAsNag() const { return dynamic_cast<CUlNagWebDlg*>(content_.get()); }

BOOL CUlWebCtDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The switcher holds pointers to the slots rather than the pages, so it sees pages adopted by
    // the Create calls that follow.
    switcher_.SetPages(&content_, &error_, &loading_);
    CreateErrorPage();
    CreateProcessPage();
    CreateContentPage();
    if (error_) error_->ShowWindow(SW_HIDE);
    if (loading_) loading_->ShowWindow(SW_HIDE);
    if (content_) {
        content_->ShowWindow(SW_SHOW);
        // An empty address means no navigation at all: the content page stays shown with no
        // loading page and no timer.
        if (!content_->GetPageUrl().empty())
            if (CUlNagWebDlg* nag = ContentAsNag()) nag->NavigateToUrl();
    }
    return TRUE;
}

void CUlWebCtDlg::OnContentPageEvent(WPARAM code) {
    switch (code) {
    case kPageNavigateFailed:
        switcher_.ShowPage(kShowErrorPage);
        KillTimer(TIMER_PAGE_LOAD);
        break;
    case kPageDocumentComplete:
        switcher_.ShowPage(kShowContentPage);
        KillTimer(TIMER_PAGE_LOAD);
        // Again once the document is complete: a browser often knows the
        // title only then.
        OnContentNavigated();
        break;
    // Each start shows the loading page and arms the timer for loadTimeoutSeconds_ * 1000 ms,
    // 15000 by default.
    case kPageNavigateStarting:
        switcher_.ShowPage(kShowLoadingPage);
        // Setting the timer again starts its period again.
        SetTimer(TIMER_PAGE_LOAD, static_cast<UINT>(loadTimeoutSeconds_) * 1000);
        break;
    case kPageNavigateComplete:
        OnContentNavigated();
        break;
    default:
        break;
    }
}

LRESULT CUlWebCtDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CONTENT_PAGE_EVENT:
        OnContentPageEvent(wParam);
        return 0;
    case WM_PAGE_REFRESH_REQUEST:
        // 1 is the value CUlErrWebDlg::DoRefresh sends; other values are ignored.
        if (wParam == 1)
            if (CUlNagWebDlg* nag = ContentAsNag()) nag->NavigateToUrl();
        return 0;
    case WM_TIMER:
        // The load timer ran out before the document completed or failed; killing it first keeps
        // it from firing again while the error page shows.
        if (wParam == TIMER_PAGE_LOAD) {
            KillTimer(TIMER_PAGE_LOAD);
            if (CUlNagWebDlg* nag = ContentAsNag()) nag->StopLoading();
            switcher_.ShowPage(kShowErrorPage);
        }
        break;
    case WM_SIZE: {
        // The base handles the size first; then the pages follow the new client size taken from
        // lParam's low and high words.
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        PlacePages(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_DESTROY: {
        // Pages go after the base has handled WM_DESTROY, through the virtual Destroy methods so
        // derived containers can free their own pages.
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        DestroyContentPage();
        DestroyErrorPage();
        DestroyProcessPage();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
