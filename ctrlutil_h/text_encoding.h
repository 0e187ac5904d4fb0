// Conversions between the ANSI code page (GBK on the target systems), UTF-8
// and UTF-16. Characters the target cannot hold become the system's default
// character.
#pragma once

#include <string>

std::string Utf8ToAnsi(const std::string& utf8);
std::string AnsiToUtf8(const std::string& ansi);

std::wstring AnsiToWide(const std::string& ansi);
std::string WideToAnsi(const std::wstring& wide);
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
