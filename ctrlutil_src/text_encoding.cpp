/*
 * Converts text between the ANSI code page, UTF-8 and UTF-16, always passing through a wide
 * string. Each conversion first measures with a null output buffer, then allocates exactly that
 * many units and converts again. Empty input, or a failed measurement, gives an empty result. The
 * UTF-8 to ANSI conversions and back first cut their input at the first zero byte; the conversions
 * to and from wide strings pass the length explicitly and so keep embedded zeros.
 */
#include "text_encoding.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    // With an explicit length no terminator is counted, so the result has no trailing zero.
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::string FromWide(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr,
                        nullptr);
    return text;
}

// Texts end at their first zero byte, as the C strings they replace did.
std::string UpToZero(const std::string& text) { return std::string(text.c_str()); }

}  // namespace

// Example: "ab\0cd" converts as "ab"; the part after the zero is dropped.
std::string Utf8ToAnsi(const std::string& utf8) { return FromWide(CP_ACP, ToWide(CP_UTF8, UpToZero(utf8))); }
std::string AnsiToUtf8(const std::string& ansi) { return FromWide(CP_UTF8, ToWide(CP_ACP, UpToZero(ansi))); }

std::wstring AnsiToWide(const std::string& ansi) { return ToWide(CP_ACP, ansi); }
std::string WideToAnsi(const std::wstring& wide) { return FromWide(CP_ACP, wide); }
std::wstring Utf8ToWide(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }
std::string WideToUtf8(const std::wstring& wide) { return FromWide(CP_UTF8, wide); }
