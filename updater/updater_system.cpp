#include "updater_system.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include "wide_text.h"

namespace {

std::wstring FileNamePart(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool CUSystem::StartPackage(const std::wstring& path, const std::wstring& parameters, HANDLE* process) {
    SHELLEXECUTEINFOW info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = path.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    *process = nullptr;
    if (!ShellExecuteExW(&info) || !info.hProcess) return false;
    *process = info.hProcess;
    return true;
}

void CUSystem::OpenProgram(const std::wstring& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool CUSystem::IsProgramRunning(const std::wstring& path) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const std::wstring name = FileNamePart(path);
    bool running = false;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry)) {
        if (!EqualsNoCase(entry.szExeFile, name)) continue;
        std::wstring image = ProcessImagePath(entry.th32ProcessID);
        // A process we may not look into is taken for the program: better
        // to wait than to replace files under it.
        running = image.empty() || SameFilePath(image, path);
    }
    CloseHandle(snapshot);
    return running;
}

CUSystem& DefaultSystem() {
    static CUSystem system;
    return system;
}
