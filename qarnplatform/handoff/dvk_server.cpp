#include "dvk_server.h"

#include "pathhelper.h"
#include "process_utils.h"
#include "resource.h"
#include "umessageboxex.h"
#include "window/wnd.h"

const char kAgentPipeName[] = "\\\\.\\pipe\\Dravik_Server";
const char kAgentExeName[] = "Dravik_Server.exe";
const char kAgentArgument[] = "Dravik_Server";

namespace {

// The agent sends nothing; reading still tells when it has gone.
void IgnoreAgentMessage(void*, const char*, DWORD) {}

// Bounded wait for the agent to end after "ServerExit", so the commands sent
// before it are read before this end closes.
constexpr DWORD kAgentExitWaitMs = 3000;

void WaitWhileConnected(const CPipeManage& pipe, DWORD milliseconds) {
    const DWORD begin = GetTickCount();
    while (pipe.HasPeer() && GetTickCount() - begin < milliseconds) WaitPumpingMessages(20);
}

}  // namespace

std::string PowerbootCommand(bool enable) { return enable ? "Powerboot1" : "Powerboot0"; }

CDvkServer::CDvkServer()
    : programFolder_(common::pathhelper::GetModuleFolder()),
      starter_([](const std::string& program, const std::string& parameters, HANDLE* process) {
          return RunElevated(program, parameters, process);
      }) {}

CDvkServer::~CDvkServer() { ClosePipe(); }

void CDvkServer::SetProgramFolder(const std::string& folder) {
    programFolder_ = folder;
    if (!programFolder_.empty() && programFolder_.back() != '\\') programFolder_ += '\\';
}

BOOL CDvkServer::Start() {
    if (started_) return TRUE;

    const std::string agentPath = programFolder_ + kAgentExeName;
    if (!pipe_.IsOpen()) {
        // The agent obeys only its own Dravik.exe; this end accepts only its
        // own agent, so no other client can take the command.
        pipe_.SetExpectedPeer(agentPath.c_str());
        if (pipe_.Open(kAgentPipeName, kPipeModeServer, &IgnoreAgentMessage) != 0) {
            int result = kResultOk;
            CUMessageBoxEXProxy box(LoadResourceString(IDS_PIPE_CREATE_FAILED), &result, kMessageBoxOk);
            box.DoModal();
            OutputDebugStringA("CDvkServer: the agent's pipe cannot be created\n");
            return FALSE;
        }
    }
    HANDLE agent = nullptr;
    if (!starter_(agentPath, kAgentArgument, &agent)) {
        // The user declined the elevation prompt, or the file is missing.
        Stop();
        return FALSE;
    }
    // The elevation prompt may stay open for a while: wait for the agent
    // itself rather than for a fixed time. An agent that ends first (another
    // one holds its mutex, say) will not connect.
    const DWORD begin = GetTickCount();
    while (!pipe_.HasPeer() && GetTickCount() - begin < kAgentConnectTimeoutMs) {
        if (agent && WaitForSingleObject(agent, 0) == WAIT_OBJECT_0) break;
        WaitPumpingMessages(20);
    }
    if (agent) CloseHandle(agent);
    if (!pipe_.HasPeer()) {
        OutputDebugStringA("CDvkServer: the agent did not connect\n");
        Stop();
        return FALSE;
    }
    started_ = TRUE;
    return TRUE;
}

BOOL CDvkServer::Send(const std::string& command) {
    if (command.empty()) return FALSE;
    return pipe_.Write(command.data(), static_cast<int>(command.size())) == 0 ? TRUE : FALSE;
}

BOOL CDvkServer::Stop() {
    if (Send("ServerExit")) WaitWhileConnected(pipe_, kAgentExitWaitMs);
    ClosePipe();
    started_ = FALSE;
    return TRUE;
}

void CDvkServer::ClosePipe() {
    if (pipe_.IsOpen()) pipe_.Close();
}
