/*
 * Appends text through a handle opened with append-only access, so each write lands at the current
 * end of the file even while other handles share it.
 */
#include "log_file.h"

#include <windows.h>

bool CLogFile::AppendLine(const std::string& text, const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Empty text counts as written without a call. Zero written then equals the size of zero.
    BOOL ok = text.empty() ||
              WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}
