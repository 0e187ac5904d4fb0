/*
 * Connects the agent as a pipe client to the main program, checks once that the pipe's server is
 * Dravik.exe in the agent's folder, and carries out commands on the reader thread while the main
 * thread waits on the exit event. Connect must come first; ServerIsTrusted and OnMessage then
 * share the stored trust result.
 */
#include "server_mgr.h"

#include "agent_command.h"
#include "process_image.h"

const wchar_t kAgentPipeName[] = L"\\\\.\\pipe\\Dravik_Server";

bool IsOwnMainProgram(const std::wstring& serverImage, const std::wstring& agentPath) {
    const std::wstring folder = FolderOf(agentPath);
    if (serverImage.empty() || folder.empty()) return false;
    return SameFilePath(serverImage, folder + L"\\Dravik.exe");
}

// The exit event is manual-reset and starts unsignalled, so once set it stays set and the loop in
// WaitForEnd ends.
CServerMgr::CServerMgr(const std::wstring& agentPath, RunKeyAccess& runKey)
    : agentPath_(agentPath),
      command_(AutoStartCommandFor(agentPath)),
      runKey_(runKey),
      exitEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      trust_(0) {}

CServerMgr::~CServerMgr() {
    Close();
    if (exitEvent_) CloseHandle(exitEvent_);
}

bool CServerMgr::Connect() {
    if (!exitEvent_) return false;
    return pipe_.Open(kAgentPipeName, kPipeModeClient, &CServerMgr::OnPipeMessage, this) == 0;
}

bool CServerMgr::ServerIsTrusted() {
    // Any process may create the pipe's name first; only the main program
    // beside the agent may steer a process with administrator rights.
    if (trust_ == 0) InterlockedExchange(&trust_, IsOwnMainProgram(pipe_.PeerImagePath(), agentPath_) ? 1 : 2);
    return trust_ == 1;
}

void CServerMgr::WaitForEnd() {
    // The reader closes the pipe by itself once its server has gone; that
    // ends the agent as "ServerExit" does.
    while (WaitForSingleObject(exitEvent_, 100) == WAIT_TIMEOUT) {
        // Polls every 100 ms; setting the event here makes the next wait return at once.
        if (!pipe_.IsOpen()) SetEvent(exitEvent_);
    }
}

void CServerMgr::Close() {
    pipe_.Close();
}

void CServerMgr::OnPipeMessage(void* context, const char* bytes, DWORD count) {
    static_cast<CServerMgr*>(context)->OnMessage(bytes, count);
}

void CServerMgr::OnMessage(const char* bytes, DWORD count) {
    // While the server is refused, every message is dropped, "ServerExit" included.
    if (!ServerIsTrusted()) {
        OutputDebugStringW(L"Dravik_Server: a command from another program than Dravik.exe is ignored\n");
        return;
    }
    const AgentCommand command = ParseAgentCommand(WidenMessageBytes(bytes, count));
    switch (command.kind) {
    case AgentCommandKind::kPowerboot:
        if (!SetAutoStart(command.enable, command_, runKey_)) OutputDebugStringW(L"Dravik_Server: Tolvane unchanged\n");
        break;
    case AgentCommandKind::kServerExit:
        SetEvent(exitEvent_);
        break;
    case AgentCommandKind::kIgnore:
        break;
    }
}
