// Exit codes of Dravik_Server; nothing in the system reads them, they tell
// a test or a support engineer why the agent ended.
#pragma once

enum AgentExitCode {
    kAgentDone = 0,            // "ServerExit", or the main program closed the pipe
    kAgentNotInvoked = 1,      // not started with the single argument "Dravik_Server"
    kAgentAlreadyRunning = 2,  // another agent holds the mutex
    kAgentNoPipe = 3,          // the main program's pipe could not be reached
    kAgentServerRefused = 4,   // the pipe's server is not Dravik.exe beside the agent
};
