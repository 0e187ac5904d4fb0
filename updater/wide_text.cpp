/*
 * UTF-16 helpers built on Windows calls: case-insensitive comparison, lower-casing, decimal text,
 * and lines to the debugger output.
 */
#include "wide_text.h"

#include <windows.h>

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    // The comparison is ordinal, so its result does not depend on locale settings.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::wstring ToLower(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::wstring DecimalText(long long value) { return std::to_wstring(value); }

void UpdaterTrace(const std::wstring& text) {
    OutputDebugStringW((text + L"\n").c_str());
}

void UpdaterTrace(const std::wstring& text, long long number) { UpdaterTrace(text + DecimalText(number)); }
