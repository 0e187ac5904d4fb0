// Plays the main program towards Dravik_Server in the agent tests: copied
// beside the agent as Dravik.exe (or under another name, or into another
// folder) it drives a CDvkServer through the steps on its command line and
// writes what happened into the result file, one "name=value" line a step.
//
//   agent_peer <result file> <agent folder> <step> ...
//   steps: send:<text>   Send(text)
//          close         ClosePipe()
//          stop          Stop()
//          agent_end     waits (at most 10 s) until no agent holds its mutex
#include <windows.h>

#include <fstream>
#include <string>

#include "dvk_server.h"
#include "message_box_hook.h"

namespace {

bool AgentRuns() {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Dravik_Server");
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::ofstream result(argv[1], std::ios::binary | std::ios::trunc);
    SetMessageBoxAnswerer([&result](const std::string& text, int) {
        result << "box=" << text << "\n" << std::flush;
        return 1;
    });

    CDvkServer server;
    server.SetProgramFolder(argv[2]);
    result << "start=" << server.Start() << "\n" << std::flush;
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        if (step.compare(0, 5, "send:") == 0) {
            result << "send=" << server.Send(step.substr(5)) << "\n" << std::flush;
        } else if (step == "close") {
            server.ClosePipe();
        } else if (step == "stop") {
            server.Stop();
        } else if (step == "agent_end") {
            const DWORD begin = GetTickCount();
            while (AgentRuns() && GetTickCount() - begin < 10000) Sleep(20);
            result << "agent_end=" << (AgentRuns() ? 0 : 1) << "\n" << std::flush;
        }
    }
    return 0;
}
