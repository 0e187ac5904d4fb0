/*
 * Converts ANSI paths to UTF-16 for the process-image check, and treats an empty path as naming no
 * file.
 */
#include "running_images.h"

#include "process_image.h"
#include "text_encoding.h"

bool IsSameImagePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && !b.empty() && SameFilePath(a, b);
}

bool IsAnyImageRunning(const std::vector<std::string>& imagePaths) {
    std::vector<std::wstring> wanted;
    for (const std::string& path : imagePaths) wanted.push_back(AnsiToWide(path));
    return IsImageRunning(wanted);
}
