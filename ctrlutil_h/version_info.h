// Fields of a file's version resource (the Chinese block 080404b0).
#pragma once

#include <string>

struct VersionInfoStrings {
    std::string companyName;
    std::string fileVersion;
    std::string productName;
    std::string originalFilename;
};

// True when all four were found; stops at the first missing one, and the
// fields filled so far keep their values.
bool GetVersionInfoStrings(const std::string& filePath, VersionInfoStrings* info);
// The same for the running program's own file.
bool GetOwnVersionInfo(VersionInfoStrings* info);
