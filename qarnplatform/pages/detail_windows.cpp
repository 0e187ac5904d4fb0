/*
 * Builds the detail windows in three layers: a frame creates its container, the container creates
 * its page, and each one passes its address down. After each navigation the container sends the
 * page's window text to the frame. OpenDetailWindow calls the replaceable opener, or else shows
 * the frame for the kind modally. CheckDetailAddress decides whether an address may be opened at
 * all.
 */
#include "detail_windows.h"

#include "page_address.h"
#include "page_messages.h"
#include "page_resource.h"
#include "umessageboxex.h"

namespace {

DetailWindowOpener& Opener() {
    // A function-local static, built on first use. While it is empty, the default modal frames are
    // used.
    static DetailWindowOpener opener;
    return opener;
}

const UINT kPageCannotShowStringId = 182;

}  // namespace

CMtDetailNagWebDlg::CMtDetailNagWebDlg(HWND parent)
    : CUlNagWebDlg(IDD_MT_DETAIL_NAG_PAGE, IDR_HTML_MATERIAL_DETAIL_PAGE, parent) {
    SetUseHtmlTitle(true);
}

CCrDetailNagWebDlg::CCrDetailNagWebDlg(HWND parent)
    : CUlNagWebDlg(IDD_CR_DETAIL_NAG_PAGE, IDR_HTML_COURSE_DETAIL_PAGE, parent) {
    SetUseHtmlTitle(true);
}

CDetailContainerDlg::CDetailContainerDlg(UINT templateId, HWND parent, bool alwaysSendTitle)
    : CUlWebCtDlg(templateId, parent), alwaysSendTitle_(alwaysSendTitle) {}

void CDetailContainerDlg::OnContentNavigated() {
    CUlDHtmlDialog* page = GetContentPage();
    if (!page || !page->m_hWnd) return;
    std::string title = page->GetWindowText();
    if (title.empty() && !alwaysSendTitle_) return;
    // The WPARAM points into title, which lives only until this function returns. SendMessageA is
    // synchronous, so the frame must copy the text during the call.
    if (titleWnd_) ::SendMessageA(titleWnd_, WM_SET_FRAME_TITLE, reinterpret_cast<WPARAM>(title.c_str()), 0);
}

void CDetailContainerDlg::CreateContentPage() {
    if (GetContentPage()) return;
    std::unique_ptr<CUlNagWebDlg> page = MakePage();
    page->SetPageUrl(url_);
    AdoptContentPage(std::move(page));
}

CMaterialDetailDlg::CMaterialDetailDlg(HWND parent)
    : CDetailContainerDlg(IDD_MATERIAL_DETAIL_CONTAINER, parent, false) {}

std::unique_ptr<CUlNagWebDlg> CMaterialDetailDlg::MakePage() {
    return std::unique_ptr<CUlNagWebDlg>(new CMtDetailNagWebDlg(m_hWnd));
}

CCourseDetailDlg::CCourseDetailDlg(HWND parent) : CDetailContainerDlg(IDD_COURSE_DETAIL_CONTAINER, parent, true) {}

std::unique_ptr<CUlNagWebDlg> CCourseDetailDlg::MakePage() {
    return std::unique_ptr<CUlNagWebDlg>(new CCrDetailNagWebDlg(m_hWnd));
}

CDetailFrameDlg::CDetailFrameDlg(UINT templateId, HWND parent) : CUlBorderDlg(templateId, parent) {
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
}

BOOL CDetailFrameDlg::CreateContentPage() {
    // The size is set again on every call, before the early return, so it is reapplied even when
    // the container already exists.
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
    if (GetContentWindow()) return TRUE;
    std::unique_ptr<CDetailContainerDlg> container = MakeContainer();
    container->SetUrl(url_);
    container->SetTitleWnd(m_hWnd);
    // If Create fails, the unique_ptr destroys the container and the frame returns FALSE without a
    // content window.
    if (!container->Create()) return FALSE;
    SetContentWindow(std::move(container));
    return TRUE;
}

CMtDetailMainDlg::CMtDetailMainDlg(HWND parent) : CDetailFrameDlg(IDD_MT_DETAIL_FRAME, parent) {}

std::unique_ptr<CDetailContainerDlg> CMtDetailMainDlg::MakeContainer() {
    return std::unique_ptr<CDetailContainerDlg>(new CMaterialDetailDlg(m_hWnd));
}

CCourseDetailMainDlg::CCourseDetailMainDlg(HWND parent) : CDetailFrameDlg(IDD_CR_DETAIL_FRAME, parent) {}

std::unique_ptr<CDetailContainerDlg> CCourseDetailMainDlg::MakeContainer() {
    return std::unique_ptr<CDetailContainerDlg>(new CCourseDetailDlg(m_hWnd));
}

DetailWindowOpener SetDetailWindowOpener(DetailWindowOpener opener) {
    // The current opener is copied out before the new one is moved in, so a caller can restore it
    // later.
    DetailWindowOpener previous = Opener();
    Opener() = std::move(opener);
    return previous;
}

void OpenDetailWindow(DetailKind kind, const std::string& url) {
    if (Opener()) {
        Opener()(kind, url);
        return;
    }
    if (kind == kMaterialDetail) {
        CMtDetailMainDlg frame;
        frame.SetUrl(url);
        // DoModal blocks the calling page until the frame closes; the frame itself lives on this
        // stack.
        frame.DoModal();
    } else {
        CCourseDetailMainDlg frame;
        frame.SetUrl(url);
        frame.DoModal();
    }
}

std::string PageCannotShowText() { return LoadResourceString(kPageCannotShowStringId); }

BOOL CheckDetailAddress(const std::string& url) {
    if (!url.empty() && IsTrustedPageAddress(url)) return TRUE;
    int result = 0;
    // The box has no owner window and its result is not read: the answer is FALSE either way.
    CUMessageBoxEXProxy box(PageCannotShowText(), &result, kMessageBoxOk, static_cast<HWND>(nullptr));
    box.DoModal();
    return FALSE;
}
