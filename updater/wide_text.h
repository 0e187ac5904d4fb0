// UTF-16 text helpers of the updater (the conversions are text_encoding.h).
#pragma once

#include <string>

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
std::wstring ToLower(std::wstring text);
// The decimal digits of a number.
std::wstring DecimalText(long long value);

// A line to the debugger output; numbers are written behind their text in
// decimal.
void UpdaterTrace(const std::wstring& text);
void UpdaterTrace(const std::wstring& text, long long number);
