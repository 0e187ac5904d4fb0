/*
 * Wraps CDesCipher's hex calls in std::string. Each call sizes a zeroed output buffer and copies
 * it out only on success.
 */
#include "keyed_cipher.h"

#include <vector>

#include "des_cipher.h"

bool EncipherUnderKey(const std::string& plain, const std::string& keyText, std::string* hex) {
    // Each 8-byte block gives 16 hex digits, plus one for the terminator. A 10-byte text gives 2
    // blocks, so 33 bytes.
    std::vector<char> buffer(16 * ((plain.size() + 7) / 8) + 1, 0);
    if (!CDesCipher().EncryptToHex(plain.c_str(), keyText.c_str(), buffer.data())) return false;
    *hex = buffer.data();
    return true;
}

bool DecipherUnderKey(const std::string& hex, const std::string& keyText, std::string* plain) {
    // The hex is copied into a writable, zero-terminated buffer for DecryptFromHex.
    std::vector<char> scratch(hex.begin(), hex.end());
    scratch.push_back('\0');
    // Two hex digits make one byte, plus one for the terminator. 32 digits give 17 bytes.
    std::vector<char> buffer(hex.size() / 2 + 1, 0);
    if (!CDesCipher().DecryptFromHex(scratch.data(), keyText.c_str(), buffer.data())) return false;
    *plain = buffer.data();
    return true;
}
