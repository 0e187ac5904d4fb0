// CDvkServer: the main program's side of the autostart agent. It serves the
// pipe "\\.\pipe\Dravik_Server", starts Dravik_Server.exe with administrator
// rights and sends it the commands that switch the start at log-on.
//
// The settings dialog owns one: when the start-with-Windows box changed it
// calls Start, and when that succeeded Send(PowerbootCommand(on)); a FALSE
// from either means the setting did not take effect. It calls Stop when its
// window is destroyed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "pipe_manage.h"

extern const char kAgentPipeName[];      // "\\.\pipe\Dravik_Server"
extern const char kAgentExeName[];       // "Dravik_Server.exe"
extern const char kAgentArgument[];      // "Dravik_Server"
constexpr DWORD kAgentConnectTimeoutMs = 30000;

// "Powerboot1" or "Powerboot0".
std::string PowerbootCommand(bool enable);

class CDvkServer {
public:
    // Starts a program with administrator rights; true when it started.
    // *process gets the started process's handle (the caller closes it), or
    // null when there is none to give.
    using ElevatedStarter =
        std::function<bool(const std::string& program, const std::string& parameters, HANDLE* process)>;

    CDvkServer();
    virtual ~CDvkServer();
    CDvkServer(const CDvkServer&) = delete;
    CDvkServer& operator=(const CDvkServer&) = delete;

    // The folder of Dravik_Server.exe, with its final "\"; the running
    // program's folder unless set.
    void SetProgramFolder(const std::string& folder);
    // In place of the shell's "runas" start (tests: the user declines).
    void SetElevatedStarter(ElevatedStarter starter) { starter_ = std::move(starter); }

    // TRUE once the agent has connected: at once when it did so earlier in
    // this session. Opens the pipe (box 177 and FALSE when it cannot be
    // created: nothing is started), starts the agent and waits for it at
    // most kAgentConnectTimeoutMs, keeping this thread's windows responsive
    // (an agent that ends before it connects ends the wait).
    // Only Dravik_Server.exe of the program folder is accepted as the agent.
    // On FALSE everything is stopped again.
    BOOL Start();
    // TRUE when the whole text was written to the connected agent.
    BOOL Send(const std::string& command);
    // Sends "ServerExit", closes the pipe and clears started. TRUE.
    BOOL Stop();
    void ClosePipe();

    BOOL IsStarted() const { return started_; }

private:
    std::string programFolder_;
    ElevatedStarter starter_;
    BOOL started_ = FALSE;
    CPipeManage pipe_;
};
