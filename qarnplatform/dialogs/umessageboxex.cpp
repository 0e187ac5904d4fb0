/*
 * Shows the program's message box as a translucent pair. The proxy keeps the text, result location
 * and button set, gives the frame a maker that builds a CUMessageBoxEX from the same values, and
 * in DoModal lets the message-box hook answer first. The content subclasses its mark-up text
 * control and skinned buttons and shows only the buttons of its set, at fixed pixels. It writes
 * the answer through result_ before closing through the frame's cancel path. The background
 * picture is painted on erase, at its own size.
 */
#include "umessageboxex.h"

#include "message_box_hook.h"
#include "window/memory_dc.h"
#include "resource.h"
#include "skin_button.h"

CUMessageBoxEX::CUMessageBoxEX(const std::string& text, int* result, int buttonSet, CWnd* frame)
    : CStandardDialog(IDD_MESSAGEBOX, frame), text_(text), result_(result), buttonSet_(buttonSet) {}

CUMessageBoxEX::~CUMessageBoxEX() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    ReleaseGdiObjects();
}

// Setting font_ back to null makes a second release do nothing, so both OnInitDialog and the
// destructor can call it.
void CUMessageBoxEX::ReleaseGdiObjects() {
    if (font_) ::DeleteObject(font_);
    font_ = nullptr;
}

void CUMessageBoxEX::SetOffset(int x, int y) { offset_ = POINT{x, y}; }

BOOL CUMessageBoxEX::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    // A box shown again makes its font and picture anew.
    ReleaseGdiObjects();
    textControl_.SubclassDlgItem(IDC_MESSAGEBOX_TEXT, this);
    okButton_.SubclassDlgItem(IDOK, this);
    cancelButton_.SubclassDlgItem(IDCANCEL, this);
    retryButton_.SubclassDlgItem(IDC_MESSAGEBOX_RETRY, this);
    closeButton_.SubclassDlgItem(IDC_MESSAGEBOX_CLOSE, this);

    textControl_.SetWindowText(text_);
    // The dialog owns this font: the control gets it without a redraw, and ReleaseGdiObjects frees
    // it.
    font_ = ::CreateFontA(9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    textControl_.SetFont(font_, FALSE);
    textControl_.SetAlignment(TRUE, TRUE);
    LayoutButtons();

    background_.LoadInto(m_hWnd, IDB_MESSAGEBOX_BACKGROUND);
    return TRUE;
}

void CUMessageBoxEX::LayoutButtons() {
    // The answer buttons all start hidden and only those of buttonSet_ are shown again; the cross
    // is placed at the top right in every set.
    okButton_.ShowWindow(SW_HIDE);
    cancelButton_.ShowWindow(SW_HIDE);
    retryButton_.ShowWindow(SW_HIDE);

    textControl_.MoveWindow(1, 29, 220, 67);
    textControl_.SetTransparent(TRUE);

    SetUpSkinButton(&okButton_, IDB_OK_HOVER, IDB_OK_NORMAL);
    SetUpSkinButton(&cancelButton_, IDB_CANCEL_HOVER, IDB_CANCEL_NORMAL);
    SetUpSkinButton(&retryButton_, IDB_RETRY_HOVER, IDB_RETRY_NORMAL);
    SetUpSkinButton(&closeButton_, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    closeButton_.MoveWindow(192, 0, 27, 22);

    auto show = [](CButtonST* button, int x) {
        button->MoveWindow(x, 106, 70, 24);
        button->ShowWindow(SW_SHOW);
    };
    // Buttons are 70x24 at y 106: OK alone sits at x 75, and pairs sit at x 30 and 119. An unknown
    // set shows no answer button, which leaves only the cross.
    switch (buttonSet_) {
    case kMessageBoxOk:
        show(&okButton_, 75);
        break;
    case kMessageBoxOkCancel:
        show(&okButton_, 30);
        show(&cancelButton_, 119);
        break;
    case kMessageBoxRetryCancel:
        show(&retryButton_, 30);
        show(&cancelButton_, 119);
        break;
    default:
        break;
    }
}

bool CUMessageBoxEX::HasAnswerButtons() const {
    return buttonSet_ == kMessageBoxOk || buttonSet_ == kMessageBoxOkCancel || buttonSet_ == kMessageBoxRetryCancel;
}

// TRUE only for an existing child with that id that is visible; IsWindowVisible also requires the
// dialog itself to be visible.
BOOL CUMessageBoxEX::IsShown(UINT id) const {
    HWND button = GetDlgItem(static_cast<int>(id));
    return button && ::IsWindowVisible(button);
}

// A null result_ drops the answer.
void CUMessageBoxEX::Answer(int value) {
    if (result_) *result_ = value;
}

BOOL CUMessageBoxEX::OnCommand(UINT id, UINT code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    // Enter and Esc arrive as OK and Cancel even when those buttons are
    // hidden: Enter then does nothing, while Esc answers Cancel in each of
    // the three button sets. A box without answer buttons has only the
    // cross, which Esc then stands for.
    switch (id) {
    case IDOK:
        // Enter with OK hidden is reported as handled, and the box stays open.
        if (!IsShown(IDOK)) return TRUE;
        Answer(kResultOk);
        break;
    case IDCANCEL:
        if (HasAnswerButtons()) Answer(kResultCancel);
        break;
    case IDC_MESSAGEBOX_RETRY:
        // A click on a hidden Retry likewise leaves the box open.
        if (!IsShown(IDC_MESSAGEBOX_RETRY)) return TRUE;
        Answer(kResultRetry);
        break;
    case IDC_MESSAGEBOX_CLOSE:
        break;
    default:
        return FALSE;
    }
    // Every way out is the content's cancel path.
    CloseThroughFrame(IDCANCEL);
    return TRUE;
}

LRESULT CUMessageBoxEX::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The erase paints the background at the picture's own size rather than the client size.
    // Returning TRUE reports the background as erased.
    if (message == WM_ERASEBKGND) {
        const SIZE size = background_.Size();
        background_.Paint(reinterpret_cast<HDC>(wParam), RECT{0, 0, size.cx, size.cy});
        return TRUE;
    }
    return CStandardDialog::WindowProc(message, wParam, lParam);
}

namespace {

CUMessageBoxEXProxy::ContentMaker BoxMaker(const std::string& text, int* result, int buttonSet) {
    // The maker captures the text by value, so it does not depend on the caller's string staying
    // alive.
    return [text, result, buttonSet](CWnd* frame) { return new CUMessageBoxEX(text, result, buttonSet, frame); };
}

}  // namespace

// Both constructors keep copies of the text, result and set so that DoModal can pass them to the
// hook.
CUMessageBoxEXProxy::CUMessageBoxEXProxy(const std::string& text, int* result, int buttonSet, CWnd* parent)
    : CRenderingTranslucentPair(IDD_MESSAGEBOX_FRAME, IDR_PNG_MESSAGEBOX, parent, BoxMaker(text, result, buttonSet)),
      text_(text),
      result_(result),
      buttonSet_(buttonSet) {}

CUMessageBoxEXProxy::CUMessageBoxEXProxy(const std::string& text, int* result, int buttonSet, HWND parent)
    : CRenderingTranslucentPair(IDD_MESSAGEBOX_FRAME, IDR_PNG_MESSAGEBOX, parent, BoxMaker(text, result, buttonSet)),
      text_(text),
      result_(result),
      buttonSet_(buttonSet) {}

void CUMessageBoxEXProxy::SetOffset(int x, int y) { Content()->SetOffset(x, y); }

// When the hook answers, no window is made, and the answer is written only if it is 1 to 3 and
// result_ is non-null; an answer of 0, for example, leaves the caller's preset. Otherwise the pair
// runs modally and its return value is dropped.
INT_PTR CUMessageBoxEXProxy::DoModal() {
    int answer = 0;
    if (AnswerMessageBoxByHook(text_, buttonSet_, &answer)) {
        // Answers other than OK, Cancel and Retry stand for the cross.
        if (result_ && answer >= kResultOk && answer <= kResultRetry) *result_ = answer;
        return IDCANCEL;
    }
    CTranslucentDialog::DoModal();
    return IDCANCEL;
}
