// Stands in for UPDater.exe in the hand-off tests. fake_updater.txt beside
// it says what to do: its first line is the text to send on the pipe named by
// argument 5 (empty: send nothing), its second line how many milliseconds to
// stay afterwards, waiting for an echo. It writes args.txt (its whole command
// line, UTF-8) and echo.txt (the first text read back) beside itself.
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pipe_manage.h"

namespace {

CRITICAL_SECTION g_lock;
std::string g_echo;

void OnEcho(void*, const char* bytes, DWORD count) {
    EnterCriticalSection(&g_lock);
    if (g_echo.empty()) g_echo.assign(bytes, count);
    LeaveCriticalSection(&g_lock);
}

std::string Echo() {
    EnterCriticalSection(&g_lock);
    std::string copy = g_echo;
    LeaveCriticalSection(&g_lock);
    return copy;
}

std::string OwnFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.find_last_of('\\') + 1);
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    InitializeCriticalSection(&g_lock);
    const std::string folder = OwnFolder();
    std::ofstream(folder + "args.txt", std::ios::binary) << Utf8(GetCommandLineW());

    std::string send;
    DWORD linger = 0;
    {
        std::ifstream plan(folder + "fake_updater.txt");
        std::getline(plan, send);
        plan >> linger;
    }

    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    CPipeManage pipe;
    if (argv && argc >= 6 && pipe.Open(argv[5], kPipeModeClient, &OnEcho) == 0 && !send.empty()) {
        pipe.Write(send.data(), static_cast<int>(send.size()));
    }
    if (argv) LocalFree(argv);

    const DWORD begin = GetTickCount();
    while (GetTickCount() - begin < linger && Echo().empty()) Sleep(20);
    pipe.Close();
    // Written whole under another name first: the tests wait for echo.txt
    // to exist and then read it.
    std::ofstream(folder + "echo.tmp", std::ios::binary) << Echo();
    MoveFileExA((folder + "echo.tmp").c_str(), (folder + "echo.txt").c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
