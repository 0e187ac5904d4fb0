#include "device_name.h"

namespace {

template <typename Char>
Char AsciiUpper(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// The digit of COM1-9 and LPT1-9; Windows also takes the superscripts 1 to
// 3, which only wide text can hold.
bool IsPortDigit(char c) { return c >= '1' && c <= '9'; }
bool IsPortDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3'; }

template <typename Char>
bool Equals(const std::basic_string<Char>& text, const char* ascii) {
    size_t i = 0;
    for (; ascii[i]; ++i) {
        if (i >= text.size() || text[i] != static_cast<Char>(ascii[i])) return false;
    }
    return i == text.size();
}

template <typename Char>
bool IsDeviceNameOf(const std::basic_string<Char>& name) {
    // Everything from the first dot on is an extension the device ignores,
    // and blanks or dots before it are dropped.
    std::basic_string<Char> stem = name.substr(0, name.find(static_cast<Char>('.')));
    while (!stem.empty() && (stem.back() == static_cast<Char>(' ') || stem.back() == static_cast<Char>('.'))) {
        stem.pop_back();
    }
    for (Char& c : stem) c = AsciiUpper(c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (Equals(stem, device)) return true;
    }
    return stem.size() == 4 && (Equals(stem.substr(0, 3), "COM") || Equals(stem.substr(0, 3), "LPT")) &&
           IsPortDigit(stem[3]);
}

}  // namespace

bool IsDeviceName(const std::string& name) { return IsDeviceNameOf(name); }
bool IsDeviceName(const std::wstring& name) { return IsDeviceNameOf(name); }
