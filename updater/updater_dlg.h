// The updater's only window, dialog 102. It stays hidden while the updater
// works; for an optional update that needs the user's consent it shows the
// skinned window with the tip page and the buttons "升级" and "稍后".
#pragma once

#include <windows.h>

#include <memory>

#include "command_line.h"
#include "html_dlg.h"
#include "update_engine.h"
#include "update_workflow.h"

namespace Gdiplus {
class Bitmap;
}

// The single-instance mutex, held until the updater ends.
class CUInstanceLock {
public:
    CUInstanceLock() = default;
    ~CUInstanceLock();
    CUInstanceLock(const CUInstanceLock&) = delete;
    CUInstanceLock& operator=(const CUInstanceLock&) = delete;
    bool Create(const wchar_t* name);
    bool AlreadyExisted() const { return alreadyExisted_; }

private:
    HANDLE handle_ = nullptr;
    bool alreadyExisted_ = false;
};

class CUPDaterDlg : public IUpdaterView {
public:
    explicit CUPDaterDlg(const wchar_t* commandLine, CUSystem& system = DefaultSystem());
    ~CUPDaterDlg() override;
    CUPDaterDlg(const CUPDaterDlg&) = delete;
    CUPDaterDlg& operator=(const CUPDaterDlg&) = delete;

    INT_PTR DoModal(HINSTANCE instance);

    // For the screenshot gallery and the tip page's test: the dialog as the
    // user sees it, without any update work (the command line only gives
    // the version list's address, for the tip page).
    INT_PTR ShowPreview(HINSTANCE instance);

    HWND Window() const { return window_; }
    CHtmlDlg* TipPage() const { return tipPage_.get(); }

    void ShowForConsent() override;
    void HideAfterConsent() override;
    void EndUpdater() override;

private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnInit();
    // False when this copy must not work (not the self-copy, or another
    // updater is at work); the first copy starts the self-copy here.
    bool DecideToRun();
    void BuildSkin();
    void DrawItem(const DRAWITEMSTRUCT& item);
    void Paint();

    std::wstring commandLine_;
    CUSystem& system_;
    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    bool preview_ = false;
    CUCommandLine arguments_;
    CUInstanceLock instanceLock_;
    std::unique_ptr<CUApp> engine_;
    std::unique_ptr<CUpdateWorkflow> workflow_;
    // The tip page in the middle of the dialog, made with the skin.
    std::unique_ptr<CHtmlDlg> tipPage_;
    bool skinBuilt_ = false;
    HBITMAP background_ = nullptr;
    SIZE backgroundSize_ = {376, 282};
    // The buttons' pictures, in the order of their skins, and the title
    // icon: loaded with the skin, freed with the dialog.
    HBITMAP buttonNormal_[3] = {};
    HBITMAP buttonHover_[3] = {};
    std::unique_ptr<Gdiplus::Bitmap> icon_;
    HFONT titleFont_ = nullptr;
    HWND hovered_ = nullptr;
    // A modal dialog is shown by the system once its loop runs; it may show
    // only when the user has to be asked.
    bool mayShow_ = false;
};
