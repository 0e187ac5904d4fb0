/*
 * Runs the exit question inside a translucent frame pair. The proxy builds the frame with a
 * CUExitDlg as its content and forwards the settings-file path and the preset choice. OnInitDialog
 * reads exitType_, so SetExitType affects the first check only when it is called before the dialog
 * initialises. OnInitDialog also subclasses the skinned controls and places them at fixed client
 * pixels. OK writes the choice and the never-ask flag and answers through result_, while Cancel or
 * the cross answers kExitCancelled.
 */
#include "uexitdlg.h"

#include "private_messages.h"
#include "resource.h"
#include "skin_button.h"
#include "user_set_config.h"
#include "window/memory_dc.h"

CUExitDlg::CUExitDlg(int* result, CWnd* frame) : CStandardDialog(IDD_EXIT, frame), result_(result) {}

CUExitDlg::~CUExitDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

BOOL CUExitDlg::OnInitDialog() {
    CStandardDialog::OnInitDialog();
    closeButton_.SubclassDlgItem(IDC_EXIT_CLOSE, this);
    okButton_.SubclassDlgItem(IDOK, this);
    cancelButton_.SubclassDlgItem(IDCANCEL, this);
    minimizeChoice_.SubclassDlgItem(IDC_EXIT_MINIMIZE, this);
    exitChoice_.SubclassDlgItem(IDC_EXIT_QUIT, this);
    neverNotice_.SubclassDlgItem(IDC_EXIT_NEVER_NOTICE, this);

    SetUpSkinButton(&closeButton_, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    SetUpSkinButton(&okButton_, IDB_OK_HOVER, IDB_OK_NORMAL);
    SetUpSkinButton(&cancelButton_, IDB_CANCEL_HOVER, IDB_CANCEL_NORMAL);

    background_.LoadInto(m_hWnd, IDB_EXIT_BACKGROUND);

    // Both radio choices share the strip bitmap and glyph set; any exitType_ other than 0 checks
    // the exit choice.
    for (CDibRadioButton* choice : {&minimizeChoice_, &exitChoice_}) {
        choice->SetBitmapId(IDB_RADIO_STRIP);
        choice->SetGlyphSet(1);
    }
    if (exitType_ != 0) {
        exitChoice_.SetCheck(1);
    } else {
        minimizeChoice_.SetCheck(1);
    }
    neverNotice_.SetBitmaps(IDB_CHECK_HOVER_CHECKED, IDB_CHECK_HOVER_UNCHECKED, IDB_CHECK_UNCHECKED_ALT,
                            IDB_CHECK_CHECKED_ALT);

    closeButton_.MoveWindow(313, 0, 27, 22);
    okButton_.MoveWindow(180, 136, 70, 24);
    cancelButton_.MoveWindow(260, 136, 70, 24);
    ::MoveWindow(GetDlgItem(IDC_EXIT_QUESTION), 108, 41, 235, 20, TRUE);
    minimizeChoice_.MoveWindow(108, 68, 235, 20);
    exitChoice_.MoveWindow(108, 94, 235, 20);
    neverNotice_.MoveWindow(10, 140, 110, 20);
    return TRUE;
}

void CUExitDlg::OnConfirm() {
    // A checked minimise choice means 0, and anything else means 1. Both answers are written to
    // the file at iniPath_ before the result is set and the pair closes.
    int exitType = minimizeChoice_.GetCheck() ? 0 : 1;
    CUserSetConfig settings;
    settings.SetUserFile(iniPath_);
    settings.WriteExitType(exitType);
    settings.WriteNeverNotice(neverNotice_.GetCheck() ? 1 : 0);
    if (result_) *result_ = exitType == 1 ? kExitQuit : kExitMinimize;
    CloseThroughFrame(IDOK);
}

BOOL CUExitDlg::OnCommand(UINT id, UINT code, HWND) {
    // Only clicks are handled; other notifications are returned as unhandled.
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK:
        OnConfirm();
        return TRUE;
    case IDCANCEL:
    case IDC_EXIT_CLOSE:
        if (result_) *result_ = kExitCancelled;
        CloseThroughFrame(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// Points inside 1..341 by 1..29 client pixels count as drag points. Example: (5, 10) counts and
// (5, 40) does not.
BOOL CUExitDlg::IsDragPoint(POINT point) const {
    // Only the title strip moves the pair.
    return point.x >= 1 && point.x <= 341 && point.y >= 1 && point.y <= 29;
}

void CUExitDlg::DoPaint(HDC dc) {
    background_.Paint(dc, GetClientRect());
}

LRESULT CUExitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleSkinnedBackground(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_REFRESH_NEVER_NOTICE: {
        // Invalidates only the 15x15 area at (13, 136) without erasing, so just the never-notice
        // glyph is redrawn.
        RECT box = {13, 136, 28, 151};
        ::InvalidateRect(m_hWnd, &box, FALSE);
        return 0;
    }
    default:
        return CStandardDialog::WindowProc(message, wParam, lParam);
    }
}

CUExitDlgProxy::CUExitDlgProxy(int* result, CWnd* parent)
    : CRenderingTranslucentPair(IDD_EXIT_FRAME, IDR_PNG_EXIT, parent,
                                [result](CWnd* frame) { return new CUExitDlg(result, frame); }) {}

void CUExitDlgProxy::SetIniPath(const std::string& path) { Content()->SetIniPath(path); }
void CUExitDlgProxy::SetExitType(int exitType) { Content()->SetExitType(exitType); }

// Does nothing when no content window is open.
void CUExitDlgProxy::CloseDialog() {
    CUExitDlg* content = Content();
    if (content && content->m_hWnd) content->CloseThroughFrame(IDCANCEL);
}
