/*
 * Wraps one HKEY. Open and Create replace the key held, and Close releases it. The value calls
 * work on the key held and return ERROR_INVALID_HANDLE while none is held; all other results are
 * the registry calls' own codes.
 */
#include "reg_key.h"

#include <vector>

CRegKey::~CRegKey() { Close(); }

LONG CRegKey::Open(HKEY parent, const std::string& name, REGSAM access) {
    // Closing first releases any key already held before key_ is overwritten.
    Close();
    return RegOpenKeyExA(parent, name.c_str(), 0, access, &key_);
}

LONG CRegKey::Create(HKEY parent, const std::string& name, REGSAM access) {
    Close();
    return RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_,
                           nullptr);
}

LONG CRegKey::Close() {
    // Nothing held counts as success, so Close can run twice.
    if (!key_) return ERROR_SUCCESS;
    LONG result = RegCloseKey(key_);
    key_ = nullptr;
    return result;
}

LONG CRegKey::QueryStringValue(const std::string& valueName, std::string& text, DWORD maxBytes) const {
    // Cleared first, so every failure leaves text empty.
    text.clear();
    if (!key_) return ERROR_INVALID_HANDLE;
    // Example with maxBytes 260: a 300-byte value makes the query return ERROR_MORE_DATA, and text
    // stays empty. A 40-byte value fills 40 bytes, and the zeros after it end the text.
    std::vector<char> buffer(maxBytes + 1, '\0');
    DWORD size = maxBytes;
    DWORD kind = 0;
    LONG result = RegQueryValueExA(key_, valueName.empty() ? nullptr : valueName.c_str(), nullptr, &kind,
                                   reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (result != ERROR_SUCCESS) return result;
    // A number or binary value under this name gives ERROR_INVALID_DATA.
    if (kind != REG_SZ && kind != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // The stored text may lack its terminator; the buffer has one spare byte.
    text.assign(buffer.data());
    return ERROR_SUCCESS;
}

LONG CRegKey::SetStringValue(const std::string& valueName, const std::string& text) {
    if (!key_) return ERROR_INVALID_HANDLE;
    // The size counts the terminator, so the stored text is complete.
    return RegSetValueExA(key_, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
}

LONG CRegKey::SetDWORDValue(const std::string& valueName, DWORD value) {
    if (!key_) return ERROR_INVALID_HANDLE;
    return RegSetValueExA(key_, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}
