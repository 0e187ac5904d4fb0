/*
 * Reads four strings from a file's version resource. It loads the whole version block, then
 * queries each value under one fixed StringFileInfo block. Any value missing there fails the call,
 * with the fields before it already written. GetOwnVersionInfo does the same for the running
 * module.
 */
#include "version_info.h"

#include <windows.h>

#include <vector>

#include "pathhelper.h"

bool GetVersionInfoStrings(const std::string& filePath, VersionInfoStrings* info) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(filePath.c_str(), &handle);
    if (size == 0) return false;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(filePath.c_str(), 0, size, block.data())) return false;

    const std::pair<const char*, std::string*> fields[] = {
        {"CompanyName", &info->companyName},
        {"FileVersion", &info->fileVersion},
        {"ProductName", &info->productName},
        {"OriginalFilename", &info->originalFilename},
    };
    for (const auto& field : fields) {
        // Only this one string block is searched; a file whose strings are under another block
        // name fails.
        const std::string query = std::string("\\StringFileInfo\\080404b0\\") + field.first;
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return false;
        *field.second = std::string(value, length ? length - (value[length - 1] == '\0' ? 1 : 0) : 0).c_str();
    }
    return true;
}

bool GetOwnVersionInfo(VersionInfoStrings* info) {
    return GetVersionInfoStrings(common::pathhelper::GetModuleFilePath(), info);
}
