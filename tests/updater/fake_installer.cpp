// Stands in for an installer package in the updater's workflow tests: the
// stand-in serves its bytes as the package. It appends its parameter text to
// the file named by KESTRIN_FAKE_INSTALLER_LOG and then, by
// KESTRIN_FAKE_INSTALLER_MODE, reports to the updater window
// ("DVK_Updater") with message 3025: "post1" installed, "post0" failed,
// "exit" ends without reporting.
#include <windows.h>

#include <string>

// The parameter text exactly as given: what follows the program's name.
std::wstring ParameterText() {
    std::wstring line = GetCommandLineW();
    size_t end = line[0] == L'"' ? line.find(L'"', 1) + 1 : line.find(L' ');
    return end == std::wstring::npos || end > line.size() ? std::wstring() : line.substr(end);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const std::wstring parameters = ParameterText();
    wchar_t log[MAX_PATH] = {}, mode[32] = {};
    GetEnvironmentVariableW(L"KESTRIN_FAKE_INSTALLER_LOG", log, MAX_PATH);
    GetEnvironmentVariableW(L"KESTRIN_FAKE_INSTALLER_MODE", mode, 32);
    if (log[0]) {
        HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        std::wstring line = std::wstring(L"[") + parameters + L"]\n";
        char text[1024] = {};
        int length = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, text, sizeof text, nullptr, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE && length > 1) WriteFile(file, text, length - 1, &written, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    const std::wstring how = mode;
    if (how == L"post1" || how == L"post0") {
        HWND updater = FindWindowW(L"#32770", L"DVK_Updater");
        if (updater) PostMessageW(updater, WM_USER + 2001, how == L"post1" ? 1 : 0, 0);
    }
    Sleep(200);  // a real installer takes a moment to finish after it reports
    return 0;
}
