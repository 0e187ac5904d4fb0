// CUpdateMgr: the main program's side of the updater. It serves the pipe on
// which the updater reports its result codes, starts the updater, watches it
// once a minute and tells the main window when a downloaded update waits to
// be installed. One instance is a member of the main window.
//
// The main window calls:
//   StartUpdateCheck(window)  at its initialisation and on a click of the
//                             version label; kUpdateCheckQuit means the
//                             program must end now (the window posts the
//                             quit message);
//   OnLaunchFinished(outcome) on WM_UPDATER_LAUNCHED; kUpdateCheckQuit as
//                             above;
//   OnWatchTimer()            on timer TIMER_UPDATER_WATCH; it shows the
//                             returned text in the version label when it is
//                             not empty.
// The window hands the manager its own list of timers (UseWindowTimers), so
// the watch's timer is armed and stopped there like the window's others.
//
// The window never waits for the updater: the shell's start of UPDater.exe
// (which can take as long as the updater's own start) runs on a worker,
// which posts WM_UPDATER_LAUNCHED with its outcome. Only a pending
// installation waits for the launch, because the program then ends at once.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "pipe_manage.h"
#include "updater_command_line.h"
#include "updater_messages.h"

enum : UINT_PTR { TIMER_UPDATER_WATCH = 1004 };
constexpr UINT kUpdaterWatchIntervalMs = 60000;

enum UpdateCheckResult { kUpdateCheckRunOn = 0, kUpdateCheckQuit = 1 };

// How one launch of the updater ended (WM_UPDATER_LAUNCHED's wParam).
enum UpdaterLaunchOutcome : WPARAM {
    kLaunchAlreadyRunning = 1,  // an updater of the program folder ran already
    kLaunchStarted = 2,         // the shell started UPDater.exe
    kLaunchMissing = 3,         // there is no UPDater.exe
    kLaunchFailed = 4,          // the shell could not start it
};

// The list of timers of the window the watch runs in.
struct WatchTimerList {
    std::function<void(UINT_PTR id, UINT periodMs)> arm;
    std::function<void(UINT_PTR id)> stop;
};

class CUpdateMgr {
public:
    CUpdateMgr();
    virtual ~CUpdateMgr();
    CUpdateMgr(const CUpdateMgr&) = delete;
    CUpdateMgr& operator=(const CUpdateMgr&) = delete;

    // The folder of UPDater.exe and of Update\config.xml, with its final
    // "\"; the running program's folder unless set.
    void SetProgramFolder(const std::string& folder);
    // Where timer 1004 is armed and stopped. Without a list the watch runs
    // only when OnWatchTimer is called.
    void UseWindowTimers(WatchTimerList timers) { timers_ = std::move(timers); }

    // The update check (see the header comment). Starts the pipe before the
    // updater, so no report of the updater can be lost. With a window the
    // launch runs on a worker that tells the window; without one (or with a
    // pending installation) the check waits for it.
    UpdateCheckResult StartUpdateCheck(HWND window);
    // The same, except that a launch that would run on a worker is only
    // prepared until StartPreparedLaunch: the main window lets its first
    // paint go first, since the start of a second process slows each of its
    // own steps.
    UpdateCheckResult PrepareUpdateCheck(HWND window);
    void StartPreparedLaunch(HWND window);
    // The outcome of the worker's launch: boxes 174 or 179 for a launch that
    // failed, which stops the pipe and the watch and answers kUpdateCheckQuit.
    UpdateCheckResult OnLaunchFinished(WPARAM outcome);
    // TRUE from the worker's start until its outcome has been handled; a
    // check meanwhile starts no second updater.
    BOOL IsLaunchPending() const { return launchPending_; }
    // Timer 1004: the text for the version label, or empty for no change.
    // Once no updater runs: stops timer 1004 and the pipe, and answers
    // "版本：<version>".
    std::string OnWatchTimer();

    // --- the steps, each usable on its own
    void CollectUpdateParams();
    void BuildUpdaterCommandLine();
    void SetAlwaysShow(const std::string& text) { alwaysShow_ = text; }
    const std::string& GetAlwaysShow() const { return alwaysShow_; }
    std::string GetUpdaterExeName() const;

    // TRUE when UPDater.exe is running already or was started. FALSE after
    // box 174 (UPDater.exe missing) or box 179 (the shell could not start it).
    // Waits for the shell's start.
    BOOL LaunchUpdater();
    // TRUE while UPDater.exe or its working copy _DVK_UpDater.exe of the
    // program folder runs (names compared without regard to case). Virtual
    // so a test can make the updater vanish at a chosen moment.
    virtual BOOL IsUpdaterRunning() const;

    // TRUE when the pipe is open. Otherwise box 177 and FALSE.
    BOOL StartUpdaterPipe();
    void StopUpdaterPipe();
    BOOL IsPipeOpen() const { return pipe_.IsOpen(); }

    tagPipeMessage TakePipeMessage();
    // "" or the received text for code 0; any other code is echoed to the
    // updater and gives "更新失败.".
    std::string GetUpdateStatusText();
    // The code in decimal digits followed by the record's text, no terminator.
    void EchoCodeToUpdater(const tagPipeMessage& message);

    // TRUE when Update\config.xml of the program folder says starttype "1".
    BOOL IsUpdatePending() const;

private:
    struct LaunchJob;
    // The launch itself, on any thread: the process snapshot, the file and
    // the shell's start. Shows nothing.
    static UpdaterLaunchOutcome RunLaunch(const LaunchJob& job);
    LaunchJob MakeLaunchJob() const;
    // Boxes and diagnostic lines of an outcome; TRUE when the launch is done.
    BOOL ReportLaunch(UpdaterLaunchOutcome outcome);
    // Starts the launch on a worker that posts its outcome to the window.
    void StartLaunchWorker(HWND window);
    // Arms timer 1004 when the pipe is open, else stops the pipe.
    void ArmWatch(BOOL pipeOpen);
    void StopWatch();
    UpdateCheckResult CheckForUpdate(HWND window, bool launchNow);

    // The pipe's reader thread: context is the manager, whose pipe ends the
    // reader before the manager goes.
    static void OnPipeMessage(void* context, const char* bytes, DWORD count);
    // True when the pipe's client runs UPDater.exe or _DVK_UpDater.exe of
    // the program folder: only they may report codes.
    bool IsUpdaterPeer() const;

    std::string programFolder_;
    WatchTimerList timers_;
    CPipeManage pipe_;
    tagUpdateParam params_;
    std::string alwaysShow_ = "0";
    std::string updaterPath_;
    std::string commandLine_;
    bool firstCheckDone_ = false;
    BOOL launchPending_ = FALSE;
    bool launchPrepared_ = false;  // PrepareUpdateCheck's launch, not yet started
    int dotCount_ = 0;
    CUpdaterMessageBuffer received_;
};

// "版本：" and this program's file version: the version label's text.
std::string OwnVersionLabel();

// The text of the element "starttype" of the pending-install file, or empty.
std::string ReadStartType(const std::string& xmlText);
