/*
 * Tells whether a program is running, judged by its full image path. IsAnyImageRunning walks a
 * process snapshot and matches each entry's file name against each wanted path. For a name match,
 * it asks that process for its full image path and compares the two with IsSameImagePath. That
 * comparison ignores case and is tried both as written and after long-name expansion.
 */
#include "process_image.h"

#include <windows.h>
#include <tlhelp32.h>

#include "text_encoding.h"

namespace {

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring LongPathOf(const std::wstring& path) {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A zero result is a failure, and a result at or above the buffer size means the buffer was
    // too small. In both cases the path comes back unchanged.
    return (length > 0 && length < buffer.size()) ? std::wstring(buffer.data(), length) : path;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    // Ordinal comparison with ignore-case set, so no locale rules apply.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Empty when the process cannot be asked.
std::wstring ImagePathOf(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return std::wstring();
    std::vector<wchar_t> buffer(32768);
    DWORD length = static_cast<DWORD>(buffer.size());
    const BOOL ok = QueryFullProcessImageNameW(process, 0, buffer.data(), &length);
    CloseHandle(process);
    return ok ? std::wstring(buffer.data(), length) : std::wstring();
}

}  // namespace

bool IsSameImagePath(const std::wstring& a, const std::wstring& b) {
    // An empty path never matches, not even another empty one.
    if (a.empty() || b.empty()) return false;
    return EqualNoCase(a, b) || EqualNoCase(LongPathOf(a), LongPathOf(b));
}

bool IsAnyImageRunning(const std::vector<std::string>& imagePaths) {
    std::vector<std::wstring> wanted;
    for (const std::string& path : imagePaths) wanted.push_back(AnsiToWide(path));

    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // If no snapshot can be taken, nothing is reported as running.
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        for (const std::wstring& path : wanted) {
            // The cheap exe-name filter comes before opening any process.
            if (!EqualNoCase(entry.szExeFile, FileNameOf(path))) continue;
            const std::wstring image = ImagePathOf(entry.th32ProcessID);
            // A process whose path cannot be read counts as a match on its name alone. For
            // example, a protected "sablo.exe" matches a wanted path "C:\\Apps\\Sablo.exe".
            if (image.empty() || IsSameImagePath(image, path)) {
                found = true;
                break;
            }
        }
    }
    CloseHandle(snapshot);
    return found;
}
