// The settings dialog: start with Windows, remember the account and log in
// automatically, the update mode, and what the main window's close button
// does. It reads and writes the settings through CUserSetConfig and switches
// the start at log-on through the autostart agent.
//
// Start with Windows is reported as set only when it is: the agent has
// connected, took the whole command, and the machine's Run key then holds
// (or no longer holds) "Tolvane". Otherwise box 152 "设置失败" shows, the
// box and the stored value keep their old state, and the other settings are
// still written. Cancel and the close button write nothing; the agent is
// told "ServerExit" whenever the dialog's window goes.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "dibradiobutton.h"
#include "mycheck.h"
#include "user_set_config.h"
#include "window/button_st.h"
#include "window/dialog_background.h"
#include "window/translucent_pair.h"

// The autostart agent as the dialog uses it.
class IAutostartSwitch {
public:
    virtual ~IAutostartSwitch() = default;
    // TRUE once the agent runs and has connected.
    virtual BOOL Start() = 0;
    // TRUE when every byte of the command reached the agent.
    virtual BOOL Send(const std::string& command) = 0;
    // Tells the agent "ServerExit" and lets it go.
    virtual BOOL Stop() = 0;
};

// The real agent Dravik_Server.exe beside the program (CDvkServer).
std::unique_ptr<IAutostartSwitch> MakeAgentSwitch();

// Whether the machine's Run key holds "Tolvane", read in the registry view
// the agent writes (a program of the same build). Reading needs no rights.
bool IsAutostartValuePresent();
using AutostartProbe = std::function<bool()>;

// Polls the probe, dispatching this thread's messages, until it answers
// `present` or timeoutMs has passed; TRUE when it did.
BOOL WaitForAutostartValue(const AutostartProbe& probe, bool present, DWORD timeoutMs);

constexpr DWORD kAutostartValueWaitMs = 5000;

class CUserSetDlg : public CStandardDialog {
public:
    explicit CUserSetDlg(CWnd* frame);
    ~CUserSetDlg() override;

    void SetUser(const std::string& user);
    void SetAutostartSwitch(std::unique_ptr<IAutostartSwitch> agent) { agent_ = std::move(agent); }
    void SetAutostartProbe(AutostartProbe probe, DWORD waitMs) {
        probe_ = std::move(probe);
        probeWaitMs_ = waitMs;
    }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsDragPoint(POINT clientPoint) const override;
    // The background picture and the group frames under the controls.
    void DoPaint(HDC dc) override;

private:
    void Apply();
    void ApplySettings();
    // TRUE when the agent switched the start at log-on to `enable`.
    BOOL SwitchAutostart(bool enable);
    void ClearAccountRecords();
    void OnRememberChanged(BOOL remember);
    void Place(UINT id, int x, int y, int width, int height);

    CUserSetConfig config_;
    std::string user_;
    std::unique_ptr<IAutostartSwitch> agent_;
    AutostartProbe probe_;
    DWORD probeWaitMs_ = kAutostartValueWaitMs;
    bool applying_ = false;

    CMYCheck remember_;
    CMYCheck autoLogin_;
    CMYCheck autoOpen_;
    CDibRadioButton updateNever_;
    CDibRadioButton updateAuto_;
    CDibRadioButton updateNotify_;
    CDibRadioButton exitMinimize_;
    CDibRadioButton exitQuit_;
    CButtonST okButton_;
    CButtonST cancelButton_;
    CButtonST applyButton_;
    CButtonST closeButton_;
    CDialogBackground background_;
    HFONT groupFont_ = nullptr;
};

class CUserSetDlgProxy : public CRenderingTranslucentPair<CUserSetDlg> {
public:
    explicit CUserSetDlgProxy(CWnd* parent = nullptr);
    explicit CUserSetDlgProxy(HWND parent);

    // The user whose settings file the dialog reads and writes.
    void SetUser(const std::string& user);
    void SetAutostartSwitch(std::unique_ptr<IAutostartSwitch> agent);
    void SetAutostartProbe(AutostartProbe probe, DWORD waitMs = kAutostartValueWaitMs);
};
