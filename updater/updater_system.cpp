/*
 * Carries out CUSystem's default actions with the shell and file functions; DefaultSystem returns
 * a single function-local static instance, created on first use.
 */
#include "updater_system.h"

#include <shellapi.h>

bool CUSystem::StartPackage(const std::wstring& path, const std::wstring& parameters, HANDLE* process) {
    SHELLEXECUTEINFOW info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS makes the shell return the process handle; FLAG_NO_UI suppresses its error
    // dialogs.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = path.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    *process = nullptr;
    // A launch that yields no process handle counts as failure, so *process is either a handle or
    // null.
    if (!ShellExecuteExW(&info) || !info.hProcess) return false;
    *process = info.hProcess;
    return true;
}

void CUSystem::OpenProgram(const std::wstring& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool CUSystem::IsProgramRunning(const std::wstring& path) {
    return IsImageRunning({path});
}

bool CUSystem::RenameFile(const std::wstring& from, const std::wstring& to) {
    DWORD attributes = GetFileAttributesW(to.c_str());
    // The read-only flag is cleared first, because a read-only target would make the replacing
    // move fail; write-through returns only once the move is on disk.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

CUSystem& DefaultSystem() {
    static CUSystem system;
    return system;
}
