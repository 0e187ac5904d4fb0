#include "process_image.h"

#include <vector>

namespace {

// The long form of a path, so that a short alias and the long name compare
// equal; the path as given when it cannot be resolved.
std::wstring LongPath(const std::wstring& path) {
    DWORD length = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetLongPathNameW(path.c_str(), &full[0], length);
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

}  // namespace

bool SameFilePath(const std::wstring& a, const std::wstring& b) {
    std::wstring longA = LongPath(a), longB = LongPath(b);
    return CompareStringOrdinal(longA.c_str(), static_cast<int>(longA.size()), longB.c_str(),
                                static_cast<int>(longB.size()), TRUE) == CSTR_EQUAL;
}

std::wstring ProcessImagePath(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return std::wstring();
    std::vector<wchar_t> buffer(32768);
    DWORD size = static_cast<DWORD>(buffer.size());
    std::wstring path;
    if (QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) path.assign(buffer.data(), size);
    CloseHandle(process);
    return path;
}
