// The agent's one connection: the pipe client to the main program, the
// commands it delivers and the event the main thread waits on.
#pragma once

#include <windows.h>

#include <string>

#include "autostart_value.h"
#include "pipe_manage.h"

extern const wchar_t kAgentPipeName[];

// True when serverImage is the main program beside the agent: the agent's
// folder + "\Dravik.exe", compared without regard to case.
bool IsOwnMainProgram(const std::wstring& serverImage, const std::wstring& agentPath);

class CServerMgr {
public:
    // agentPath: the agent's own file; the main program beside it is the
    // only server obeyed and the only program the start entry names.
    CServerMgr(const std::wstring& agentPath, RunKeyAccess& runKey);
    ~CServerMgr();
    CServerMgr(const CServerMgr&) = delete;
    CServerMgr& operator=(const CServerMgr&) = delete;

    // Connects to the main program's pipe. False when there is no pipe to
    // reach or the event cannot be made.
    bool Connect();
    // True when the connected server is the main program beside the agent.
    bool ServerIsTrusted();
    // Returns on "ServerExit", or once the pipe has closed (the main program
    // closed its end or went away).
    void WaitForEnd();
    void Close();

    // One command as the reader delivers it; also what tests drive directly.
    void OnMessage(const char* bytes, DWORD count);

private:
    // The reader thread's call; context is the manager.
    static void OnPipeMessage(void* context, const char* bytes, DWORD count);

    std::wstring agentPath_;
    std::wstring command_;  // the start entry, worked out once
    RunKeyAccess& runKey_;
    CPipeManage pipe_;
    HANDLE exitEvent_;
    volatile LONG trust_;  // 0 not checked yet, 1 trusted, 2 refused
};
