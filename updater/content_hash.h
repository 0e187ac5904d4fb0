// SHA-256 through the system's CryptoAPI, written as 64 lower-case hex
// digits: the name the update server gives every file it stores.
#pragma once

#include <string>

// Empty when the file cannot be read.
std::wstring HashFile(const std::wstring& path);
std::wstring HashBytes(const std::string& bytes);
