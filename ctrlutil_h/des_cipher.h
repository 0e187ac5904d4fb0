// DES in electronic-codebook mode over zero-terminated texts, carried as
// upper-case hexadecimal text. Short texts are padded with 0x09 bytes.
#pragma once

#include <string>

class CDesCipher {
public:
    enum Mode { kEncipher = 0, kDecipher = 1 };

    // One DES block; key holds 8 bytes (parity bits ignored).
    static void ProcessBlock(const unsigned char in[8], const unsigned char key[8],
                             unsigned char out[8], int mode);

    // Enciphers plain (up to its first zero byte) and writes the hex text,
    // zero-terminated, into out, which must hold 16 * ceil(n / 8) + 1 bytes.
    // Returns 0 for an empty text.
    int EncryptToHex(const char* plain, const char* keyText, char* out);

    // Deciphers hex text into out (at least strlen(hex) / 2 + 1 bytes).
    // The hex text is used as scratch space. Returns 0 when the hex text is
    // empty or its length is not a multiple of 8.
    int DecryptFromHex(char* hex, const char* keyText, char* out);
};

// Limits of the program-wide text wrappers.
constexpr size_t kDesMaxPlainBytes = 1016;  // 127 blocks fit a 2048-byte buffer
constexpr size_t kDesMaxHexChars = 512;

// Under the program-wide key; *out is set only on success.
int DesEncryptText(const std::string& text, std::string* out);
int DesDecryptText(const std::string& hex, std::string* out);

// The same without the length limits, for values that grow without bound
// (the list of local accounts).
int DesEncryptLongText(const std::string& text, std::string* out);
int DesDecryptLongText(const std::string& hex, std::string* out);

// Replaces the program-wide key text and returns the previous one.
std::string SetDesKey(const std::string& keyText);
