// Runs the real Dravik.exe from a program folder of the test's own and deals
// with its windows from outside, as a user would: finds its boxes, reads them
// and presses their OK button by message; finds the main window's pair.
#pragma once

#include <windows.h>

#include <string>

#include "test_files.h"
#include "wait_until.h"

// A program folder of the test's own: Dravik.exe built beside the test, and
// fake_updater.exe as its UPDater.exe, so the program's update check starts
// no real updater. The fake only notes its command line in args.txt and ends.
class ProgramFolder {
public:
    ProgramFolder();
    bool IsReady() const { return ready_; }
    std::string Program() const { return folder_.File("Dravik.exe"); }
    // The command line the last started updater was given; empty if none.
    std::string UpdaterCommandLine() const;
    void ForgetUpdaterCommandLine() const;

private:
    testing_support::ScratchFolder folder_;
    bool ready_ = false;
};

class DravikProcess {
public:
    explicit DravikProcess(const ProgramFolder& folder) : program_(folder.Program()) {}
    ~DravikProcess();
    DravikProcess(const DravikProcess&) = delete;
    DravikProcess& operator=(const DravikProcess&) = delete;

    // Starts Dravik.exe with the command line's arguments (ANSI, quoted by
    // the caller). The environment is this process's.
    bool Start(const std::string& arguments);
    // True when the process ended within the time.
    bool WaitForExit(DWORD milliseconds);
    bool IsRunning() const;
    // Ends the process at once, as a crash or the task manager would; true
    // when it has ended.
    bool Kill();
    DWORD GetId() const { return info_.dwProcessId; }

private:
    std::string program_;
    PROCESS_INFORMATION info_ = {};
};

struct SeenBox {
    bool programBox = false;  // the program's own box; else the system's
    std::string caption;      // the system box's caption
    std::string text;
};

// Waits for a box of the process, reads it and presses OK. False when none
// appeared within the time.
bool AnswerBox(DWORD processId, SeenBox& seen, DWORD milliseconds);

// The running main window's content (titled "DVKMainWnd") of the process,
// once it is there; null after the time.
HWND WaitForMainWindow(DWORD processId, DWORD milliseconds);

// Waits until the condition holds, checking every 20 ms; its last answer.
using testing_support::WaitUntil;
