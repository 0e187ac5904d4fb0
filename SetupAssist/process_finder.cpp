/*
 * Finds and ends a running program by file name, counting only copies whose image lies inside the
 * installation folder and that run in the installer's own session. Paths are compared after
 * Canonical makes them full, long and upper-case. The session lookup can be replaced for tests,
 * and SetSessionLookup with null puts back the system's.
 */
#include "process_finder.h"

#include <tlhelp32.h>

#include <vector>

namespace {

bool SystemSession(DWORD processId, DWORD* session) { return ProcessIdToSessionId(processId, session) != FALSE; }

SessionLookup g_session = &SystemSession;

// The full path in upper case without a trailing separator, "/" read as "\".
tstring Canonical(const tstring& path) {
    if (path.empty()) return tstring();
    // Called with no buffer, GetFullPathName returns the size needed, including the terminating
    // zero.
    DWORD size = GetFullPathName(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return tstring();
    std::vector<TCHAR> full(size + 1);
    if (GetFullPathName(path.c_str(), size + 1, full.data(), nullptr) == 0) return tstring();
    // Short (8.3) parts of an existing folder read as their long names.
    std::vector<TCHAR> longer(32768);
    DWORD n = GetLongPathName(full.data(), longer.data(), static_cast<DWORD>(longer.size()));
    // GetLongPathName fails for a path that does not exist; the full path is then kept as it is.
    tstring result = (n > 0 && n < longer.size()) ? tstring(longer.data(), n) : tstring(full.data());
    for (TCHAR& c : result) {
        if (c == _T('/')) c = _T('\\');
    }
    while (!result.empty() && result.back() == _T('\\')) result.pop_back();
    // Both sides are upper-cased, so the comparison in IsInside ignores case: "c:\app" and
    // "C:\App" match.
    if (!result.empty()) CharUpperBuff(&result[0], static_cast<DWORD>(result.size()));
    return result;
}

tstring ImagePath(HANDLE process) {
    std::vector<TCHAR> path(32768);
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageName(process, 0, path.data(), &size)) return tstring();
    // size now holds the number of characters written, without the terminating zero.
    return tstring(path.data(), size);
}

bool IsInside(const tstring& path, const tstring& folder) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == _T('\\');
}

// Whether the process of the snapshot entry belongs to this installation.
bool Qualifies(const PROCESSENTRY32& entry, const tstring& exeName, const tstring& folder, DWORD ownSession) {
    // A plain text comparison, so the file name must match exactly, case included.
    if (exeName != entry.szExeFile) return false;
    // The installer's own process is never chosen, even when it has the same name.
    if (entry.th32ProcessID == GetCurrentProcessId()) return false;
    DWORD session = 0;
    if (!g_session(entry.th32ProcessID, &session) || session != ownSession) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) return false;
    const tstring image = Canonical(ImagePath(process));
    CloseHandle(process);
    return IsInside(image, folder);
}

}  // namespace

SessionLookup SetSessionLookup(SessionLookup lookup) {
    SessionLookup previous = g_session;
    g_session = lookup ? lookup : &SystemSession;
    return previous;
}

long FindProcessIdByExeName(const tstring& exeName, const tstring& installFolder) {
    const tstring folder = Canonical(installFolder);
    DWORD ownSession = 0;
    // Without the installer's own session to compare against, no process can qualify, so the
    // search stops here.
    if (exeName.empty() || folder.empty() || !g_session(GetCurrentProcessId(), &ownSession)) return -1;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    long found = -1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (Qualifies(entry, exeName, folder, ownSession)) {
            found = static_cast<long>(entry.th32ProcessID);
            // The first qualifying process in snapshot order is taken; others with the same name
            // are left alone.
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

bool EndProcessByExeName(const tstring& exeName, const tstring& installFolder, DWORD waitMs) {
    const long id = FindProcessIdByExeName(exeName, installFolder);
    if (id < 0) return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process) return false;
    const bool ended = TerminateProcess(process, 0) != FALSE;
    // The installer replaces the program's files next: they are free only
    // once the process is really gone.
    if (ended) WaitForSingleObject(process, waitMs);
    CloseHandle(process);
    return ended;
}
