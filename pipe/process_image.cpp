/*
 * Tells which program file a process runs and whether two paths name one file. Both paths are put
 * in long form and compared ordinally without regard to case. ProcessImagePath opens the process
 * only to query its image path. IsImageRunning walks a process snapshot, filtering by file name
 * before it compares full paths.
 */
#include "process_image.h"

#include <tlhelp32.h>

namespace {

// Everything after the last backslash or slash, or the whole path when there is neither.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Ordinal comparison without regard to case, independent of the user's locale.
bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

// The long form, so that a short alias and the long name compare equal.
std::wstring LongPathOf(const std::wstring& path) {
    // Called with no buffer, this returns the size needed, terminator included.
    DWORD length = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetLongPathNameW(path.c_str(), &full[0], length);
    // Example: a size of 20 from the first call gives 19 written characters here, and the string
    // is resized to 19. A result not below the buffer size means the path grew between the calls,
    // so the input is kept.
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

bool SameFilePath(const std::wstring& a, const std::wstring& b) {
    return EqualNoCase(LongPathOf(a), LongPathOf(b));
}

std::wstring ProcessImagePath(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return std::wstring();
    // Holds 32768 wide characters; size goes in as the buffer length and comes back as the
    // characters written, without the terminator.
    std::vector<wchar_t> buffer(32768);
    DWORD size = static_cast<DWORD>(buffer.size());
    std::wstring path;
    if (QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) path.assign(buffer.data(), size);
    CloseHandle(process);
    return path;
}

bool IsImageRunning(const std::vector<std::wstring>& imagePaths) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        for (const std::wstring& path : imagePaths) {
            // The snapshot holds only file names, so this cheap filter runs before any process is
            // opened.
            if (!EqualNoCase(entry.szExeFile, FileNameOf(path))) continue;
            const std::wstring image = ProcessImagePath(entry.th32ProcessID);
            // The first match ends both loops through found.
            if (image.empty() || SameFilePath(image, path)) {
                found = true;
                break;
            }
        }
    }
    CloseHandle(snapshot);
    return found;
}
