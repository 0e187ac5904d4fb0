// Stands in for Dravik.exe in the updater's workflow tests; it is copied into
// the test's program folder under that name.
//   Dravik.exe serve PIPE SECONDS [stay]
//     serves the updater pipe as the main program does and appends every
//     message received to fake_dravik_codes.log (one per line). Like the main
//     program it quits soon when Update\config.xml says "starttype" 1,
//     unless "stay" is given; else it ends on the event
//     Local\kestrin_fake_dravik_stop or after SECONDS.
//   Dravik.exe (no arguments: started again by the updater)
//     appends a line to fake_dravik_starts.log and ends.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "pipe_manage.h"

namespace {

std::wstring g_folder;

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.rfind(L'\\'));
}

void AppendLine(const std::wstring& file, const std::string& line) {
    HANDLE handle = CreateFileW((g_folder + L"\\" + file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
}

void Received(void*, const char* bytes, DWORD count) { AppendLine(L"fake_dravik_codes.log", std::string(bytes, count)); }

bool InstallPending() {
    HANDLE file = CreateFileW((g_folder + L"\\Update\\config.xml").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer - 1, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read).find("<starttype>1</starttype>") != std::string::npos;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_folder = Folder();
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 4 || std::wstring(args[1]) != L"serve") {
        AppendLine(L"fake_dravik_starts.log", "started");
        return 0;
    }
    const bool stay = count > 4 && std::wstring(args[4]) == L"stay";
    DWORD seconds = static_cast<DWORD>(_wtoi(args[3]));
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, L"Local\\kestrin_fake_dravik_stop");
    CPipeManage pipe;
    if (pipe.Open(args[2], kPipeModeServer, &Received) != 0) return 2;
    // The main program quits at once so the updater can replace it; a little
    // later here, so the updater has connected.
    DWORD wait = !stay && InstallPending() ? 1500 : seconds * 1000;
    WaitForSingleObject(stop, wait);
    pipe.Close();
    CloseHandle(stop);
    LocalFree(args);
    return 0;
}
