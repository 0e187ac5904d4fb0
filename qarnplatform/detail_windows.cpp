/*
 * Builds and opens the material and tutorial detail windows. Each frame's CreateContentPage sets
 * the fixed size and, once, creates a container of the matching kind that holds the frame's
 * address and uses the frame as its title window. The container creates its content page from that
 * address and, after navigation, sends the page's window text to the frame. OpenDetailWindow goes
 * through a replaceable opener and otherwise runs a frame modally. CheckDetailAddress shows the
 * message box when an address is refused.
 */
#include "detail_windows.h"

#include "page_address.h"
#include "page_messages.h"
#include "page_resource.h"
#include "umessageboxex.h"

namespace {

// A function-local static is built on first use; it stays empty until SetDetailWindowOpener fills
// it.
DetailWindowOpener& Opener() {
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
    // The title travels by pointer in wParam; SendMessage returns only after the frame has handled
    // it, so the local string is still alive. Without a title window nothing is sent.
    if (titleWnd_) ::SendMessageA(titleWnd_, WM_SET_FRAME_TITLE, reinterpret_cast<WPARAM>(title.c_str()), 0);
}

CMaterialDetailDlg::CMaterialDetailDlg(HWND parent)
    : CDetailContainerDlg(IDD_MATERIAL_DETAIL_CONTAINER, parent, false) {}

void CMaterialDetailDlg::CreateContentPage() {
    // Only one page is made; later calls keep the existing page.
    if (GetContentPage()) return;
    std::unique_ptr<CUlNagWebDlg> page(new CMtDetailNagWebDlg(m_hWnd));
    page->SetPageUrl(url_);
    AdoptContentPage(std::move(page));
}

CCourseDetailDlg::CCourseDetailDlg(HWND parent) : CDetailContainerDlg(IDD_COURSE_DETAIL_CONTAINER, parent, true) {}

void CCourseDetailDlg::CreateContentPage() {
    if (GetContentPage()) return;
    std::unique_ptr<CUlNagWebDlg> page(new CCrDetailNagWebDlg(m_hWnd));
    page->SetPageUrl(url_);
    AdoptContentPage(std::move(page));
}

namespace {

// Frame content: a detail container of the frame's address, titled through
// the frame.
template <typename Container>
BOOL CreateDetailContent(CUlBorderDlg* frame, const std::string& url, std::unique_ptr<CWnd>* content) {
    // The container is handed out only when Create succeeds; otherwise unique_ptr deletes it and
    // *content is left as it was.
    std::unique_ptr<Container> container(new Container(frame->m_hWnd));
    container->SetUrl(url);
    container->SetTitleWnd(frame->m_hWnd);
    if (!container->Create()) return FALSE;
    *content = std::move(container);
    return TRUE;
}

}  // namespace

CMtDetailMainDlg::CMtDetailMainDlg(HWND parent) : CUlBorderDlg(IDD_MT_DETAIL_FRAME, parent) {
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
}

BOOL CMtDetailMainDlg::CreateContentPage() {
    // The size is set before the early return, so it is applied on every call, even when content
    // already exists.
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
    if (GetContentWindow()) return TRUE;
    std::unique_ptr<CWnd> content;
    if (!CreateDetailContent<CMaterialDetailDlg>(this, url_, &content)) return FALSE;
    SetContentWindow(std::move(content));
    return TRUE;
}

CCourseDetailMainDlg::CCourseDetailMainDlg(HWND parent) : CUlBorderDlg(IDD_CR_DETAIL_FRAME, parent) {
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
}

BOOL CCourseDetailMainDlg::CreateContentPage() {
    SetFrameSize(kDetailFrameWidth, kDetailFrameHeight);
    if (GetContentWindow()) return TRUE;
    std::unique_ptr<CWnd> content;
    if (!CreateDetailContent<CCourseDetailDlg>(this, url_, &content)) return FALSE;
    SetContentWindow(std::move(content));
    return TRUE;
}

// Hands back the old opener so a caller can put it back later.
DetailWindowOpener SetDetailWindowOpener(DetailWindowOpener opener) {
    DetailWindowOpener previous = Opener();
    Opener() = std::move(opener);
    return previous;
}

void OpenDetailWindow(DetailKind kind, const std::string& url) {
    // A non-empty opener replaces the default entirely. The default blocks in DoModal until the
    // frame closes, and any kind other than material gets the course frame.
    if (Opener()) {
        Opener()(kind, url);
        return;
    }
    if (kind == kMaterialDetail) {
        CMtDetailMainDlg frame;
        frame.SetUrl(url);
        frame.DoModal();
    } else {
        CCourseDetailMainDlg frame;
        frame.SetUrl(url);
        frame.DoModal();
    }
}

std::string PageCannotShowText() {
    // The string table's text where the program has one, else the built-in.
    char text[256] = {};
    // The loaded text is used only when it is non-empty; a return of zero means the string is not
    // in the table.
    if (::LoadStringA(ResourceModule(), kPageCannotShowStringId, text, sizeof(text)) > 0 && text[0]) return text;
    return "无法显示该页面！";
}

BOOL CheckDetailAddress(const std::string& url) {
    if (!url.empty() && IsTrustedPageAddress(url)) return TRUE;
    int result = 0;
    // The box's result is not examined; FALSE follows once the box is closed.
    CUMessageBoxEXProxy box(PageCannotShowText(), &result, kMessageBoxOk, static_cast<HWND>(nullptr));
    box.DoModal();
    return FALSE;
}
