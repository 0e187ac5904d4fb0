// Dravik_Server: started with administrator rights by the main program to
// switch its start at log-on; windowless, ends on "ServerExit" or when the
// main program closes the pipe.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "agent_exit_codes.h"
#include "server_mgr.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool invoked = argv && argc == 2 && wcscmp(argv[1], L"Dravik_Server") == 0;
    if (argv) LocalFree(argv);
    // Checked before the mutex, so a stray start cannot hold off the real one.
    if (!invoked) return kAgentNotInvoked;

    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Dravik_Server");
    if (!mutex) return kAgentAlreadyRunning;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return kAgentAlreadyRunning;
    }

    int result = kAgentDone;
    {
        MachineRunKey runKey;
        CServerMgr server(OwnModulePath(), runKey);
        if (!server.Connect()) {
            MessageBoxW(nullptr, L"创建管道失败！", L"Dravik_Server", MB_OK | MB_ICONERROR);
            result = kAgentNoPipe;
        } else if (!server.ServerIsTrusted()) {
            OutputDebugStringW(L"Dravik_Server: the pipe's server is not Dravik.exe of this folder\n");
            result = kAgentServerRefused;
        } else {
            server.WaitForEnd();
        }
        server.Close();
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return result;
}
