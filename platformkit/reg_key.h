// One open registry key, in the manner of a template library's key wrapper:
// open or create a key, read and write text and number values, delete a key
// with everything below it. Results are the system's error codes
// (ERROR_SUCCESS on success). Texts are ANSI.
#pragma once

#include <windows.h>

#include <string>

class CRegKey {
public:
    CRegKey() = default;
    virtual ~CRegKey();
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Closes any key held first.
    LONG Open(HKEY parent, const std::string& name, REGSAM access = KEY_READ | KEY_WRITE);
    // Opens the key, creating it (and missing parents) when it does not exist.
    LONG Create(HKEY parent, const std::string& name, REGSAM access = KEY_READ | KEY_WRITE);
    LONG Close();

    // A REG_SZ or REG_EXPAND_SZ value; an empty name is the default value.
    // Values longer than maxBytes (the terminator included) are refused with
    // ERROR_MORE_DATA: a text cut short must never pass for the whole.
    LONG QueryStringValue(const std::string& valueName, std::string& text, DWORD maxBytes = 260) const;
    LONG SetStringValue(const std::string& valueName, const std::string& text);
    LONG SetDWORDValue(const std::string& valueName, DWORD value);

private:
    HKEY key_ = nullptr;
};
