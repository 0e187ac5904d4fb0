/*
 * Implements single-block DES with the standard tables and bit order, wrapped in text helpers that
 * encipher to uppercase hex and decipher back. ProcessBlock derives each round key as it goes from
 * the two key halves, rotating left when enciphering and right when deciphering, so no key
 * schedule is stored. EncryptToHex fills the last block with 0x09 bytes and DecryptFromHex strips
 * them again. The string-level functions size the buffers and use a program-wide key held in a
 * function-local static, which SetDesKey replaces. The short-text variants refuse input above
 * kDesMaxPlainBytes or kDesMaxHexChars before delegating.
 */
#include "des_cipher.h"

#include <cstring>
#include <vector>

#include "platform_settings.h"

namespace {

// Tables of FIPS 46-3; bit 1 is the most significant bit of the first byte.
const unsigned char kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const unsigned char kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

const unsigned char kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const unsigned char kPermutationP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const unsigned char kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const unsigned char kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotations per round when enciphering; deciphering starts from the
// unrotated halves and rotates right by the same amounts shifted one round
// (0, 1, 2, ...), which yields the round keys in reverse order.
const unsigned char kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const unsigned char kSBoxes[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

typedef unsigned long long Bits;  // bit 1 of the standard is bit 63 here

// The output is built most significant bit first. Table entries are 1-based positions counted from
// the top of an inBits-wide value, so entry 58 of a 64-bit input reads the bit 64 - 58 = 6 places
// from the right.
Bits Permute(Bits in, const unsigned char* table, int outBits, int inBits) {
    Bits out = 0;
    for (int i = 0; i < outBits; ++i) {
        out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    }
    return out;
}

Bits Rotate28Left(Bits half, int n) {
    // The mask keeps the half at 28 bits, and the shift by 28 - n brings the bits that left the
    // top back in at the bottom. For n = 1, bit 27 moves to bit 0.
    return ((half << n) | (half >> (28 - n))) & 0x0FFFFFFF;
}

Bits Rotate28Right(Bits half, int n) {
    return ((half >> n) | (half << (28 - n))) & 0x0FFFFFFF;
}

unsigned int Feistel(unsigned int right, Bits roundKey) {
    // The 32-bit half is widened to 48 bits so that it lines up with the round key for the XOR.
    Bits expanded = Permute(right, kExpansion, 48, 32) ^ roundKey;
    unsigned int substituted = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six of the 48 bits (shift 42) and box 7 the lowest six.
        unsigned int six = (expanded >> (42 - 6 * box)) & 0x3F;
        // The row comes from the outer two bits and the column from the middle four: six =
        // 0b100011 gives row 3, column 1.
        unsigned int row = ((six & 0x20) >> 4) | (six & 1);
        unsigned int col = (six >> 1) & 0x0F;
        // Each box yields four bits, so the eight boxes fill the 32-bit result from the top down.
        substituted = (substituted << 4) | kSBoxes[box][row * 16 + col];
    }
    return static_cast<unsigned int>(Permute(substituted, kPermutationP, 32, 32));
}

Bits LoadBlock(const unsigned char b[8]) {
    Bits v = 0;
    // Byte 0 becomes the most significant byte, matching the standard's bit 1 at bit 63;
    // StoreBlock undoes this.
    for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
    return v;
}

void StoreBlock(Bits v, unsigned char b[8]) {
    for (int i = 7; i >= 0; --i) {
        b[i] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
}

// A key text shorter than 8 bytes is filled up with zero bytes.
void KeyFromText(const char* keyText, unsigned char key[8]) {
    std::memset(key, 0, 8);
    // Longer text is cut to its first eight bytes, and a null pointer copies nothing.
    for (int i = 0; i < 8 && keyText && keyText[i]; ++i) {
        key[i] = static_cast<unsigned char>(keyText[i]);
    }
}

const char kHexDigits[] = "0123456789ABCDEF";

// "0"-"9" by digit value; anything else as code - 55, right for "A"-"F" only.
unsigned char HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    return static_cast<unsigned char>(c - 55);
}

std::string& ProgramKey() {
    // The key is built on first use, so it does not depend on the order in which other files'
    // statics start. SetDesKey writes through this same reference.
    static std::string key = platform_settings::kDefaultDesKeyText;
    return key;
}

}  // namespace

void CDesCipher::ProcessBlock(const unsigned char in[8], const unsigned char key[8],
                              unsigned char out[8], int mode) {
    // PC-1 picks 56 of the 64 key bits, which are then split into the 28-bit halves C and D.
    Bits cd = Permute(LoadBlock(key), kPermutedChoice1, 56, 64);
    Bits c = (cd >> 28) & 0x0FFFFFFF;
    Bits d = cd & 0x0FFFFFFF;

    Bits block = Permute(LoadBlock(in), kInitialPermutation, 64, 64);
    unsigned int left = static_cast<unsigned int>(block >> 32);
    unsigned int right = static_cast<unsigned int>(block & 0xFFFFFFFF);

    // The 16 left rotations add up to 28, which brings the halves back to where PC-1 left them.
    // Deciphering therefore uses round 0's key unrotated, and each later round undoes one
    // enciphering rotation, last first, giving round keys 16 down to 1.
    for (int round = 0; round < 16; ++round) {
        if (mode == kEncipher) {
            c = Rotate28Left(c, kRotations[round]);
            d = Rotate28Left(d, kRotations[round]);
        } else if (round > 0) {
            c = Rotate28Right(c, kRotations[16 - round]);
            d = Rotate28Right(d, kRotations[16 - round]);
        }
        Bits roundKey = Permute((c << 28) | d, kPermutedChoice2, 48, 56);
        // In each Feistel step the new right half is left XOR f(right, key), and the old right
        // half becomes the left.
        unsigned int next = left ^ Feistel(right, roundKey);
        left = right;
        right = next;
    }
    // The halves are swapped once more before the final permutation.
    Bits preOutput = (static_cast<Bits>(right) << 32) | left;
    StoreBlock(Permute(preOutput, kFinalPermutation, 64, 64), out);
}

int CDesCipher::EncryptToHex(const char* plain, const char* keyText, char* out) {
    // Null or empty input returns 0 and leaves out untouched.
    size_t n = plain ? std::strlen(plain) : 0;
    if (n == 0) return 0;
    unsigned char key[8];
    KeyFromText(keyText, key);

    // out must hold 16 hex digits for each started 8-byte block plus a terminator. A 10-byte text
    // takes two blocks, so 32 digits and the zero.
    char* hex = out;
    for (size_t offset = 0; offset < n; offset += 8) {
        unsigned char block[8];
        // The bytes of the last block that the text does not fill keep 0x09. A 3-byte text is
        // enciphered as its 3 bytes followed by five 0x09 bytes.
        std::memset(block, 0x09, sizeof block);
        size_t take = n - offset < 8 ? n - offset : 8;
        std::memcpy(block, plain + offset, take);
        unsigned char cipher[8];
        ProcessBlock(block, key, cipher, kEncipher);
        for (unsigned char byte : cipher) {
            *hex++ = kHexDigits[byte >> 4];
            *hex++ = kHexDigits[byte & 0x0F];
        }
    }
    *hex = '\0';
    return 1;
}

int CDesCipher::DecryptFromHex(char* hex, const char* keyText, char* out) {
    size_t len = hex ? std::strlen(hex) : 0;
    // Null, empty, or a length that is not a multiple of 8 returns 0 without writing to out.
    if (len == 0 || len % 8 != 0) return 0;
    unsigned char key[8];
    KeyFromText(keyText, key);

    // Bytes are read in place: the hex text is scratch space from here on.
    size_t byteCount = len / 2;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(hex);
    for (size_t i = 0; i < byteCount; ++i) {
        // Byte i is written only after digits 2i and 2i+1 have been read, and later reads lie
        // further right, so no digit is overwritten before it is used.
        bytes[i] = static_cast<unsigned char>((HexValue(hex[2 * i]) << 4) | HexValue(hex[2 * i + 1]));
    }

    size_t blocks = len / 16;  // an odd multiple of 8 leaves 8 characters unused
    unsigned char* plain = reinterpret_cast<unsigned char*>(out);
    for (size_t b = 0; b < blocks; ++b) {
        // out must hold 8 bytes per block plus a terminator.
        ProcessBlock(bytes + 8 * b, key, plain + 8 * b, kDecipher);
    }
    plain[8 * blocks] = 0;

    // Trailing padding goes, unless the text is nothing but padding.
    size_t n = std::strlen(out);
    size_t end = n;
    while (end > 0 && out[end - 1] == 0x09) --end;
    // For "ab" followed by six 0x09 bytes, end stops at 2 and out becomes "ab".
    if (end > 0) out[end] = '\0';
    return 1;
}

int DesEncryptLongText(const std::string& text, std::string* out) {
    // The buffer holds sixteen hex digits per started 8-byte block plus the terminator: a 9-byte
    // text gets 33 chars.
    std::vector<char> buffer(16 * ((text.size() + 7) / 8) + 1, 0);
    CDesCipher cipher;
    if (!cipher.EncryptToHex(text.c_str(), ProgramKey().c_str(), buffer.data())) return 0;
    // out may be null, in which case only success is reported.
    if (out) *out = buffer.data();
    return 1;
}

int DesDecryptLongText(const std::string& hex, std::string* out) {
    // DecryptFromHex overwrites its input, so it is given a terminated copy and not the caller's
    // string.
    std::vector<char> scratch(hex.begin(), hex.end());
    scratch.push_back('\0');
    // Half the hex length plus a terminator covers every deciphered byte.
    std::vector<char> buffer(hex.size() / 2 + 1, 0);
    CDesCipher cipher;
    if (!cipher.DecryptFromHex(scratch.data(), ProgramKey().c_str(), buffer.data())) return 0;
    if (out) *out = buffer.data();
    return 1;
}

int DesEncryptText(const std::string& text, std::string* out) {
    return text.size() > kDesMaxPlainBytes ? 0 : DesEncryptLongText(text, out);
}

int DesDecryptText(const std::string& hex, std::string* out) {
    return hex.size() > kDesMaxHexChars ? 0 : DesDecryptLongText(hex, out);
}

std::string SetDesKey(const std::string& keyText) {
    // The previous key is returned, so passing it back to SetDesKey restores the earlier one.
    std::string previous = ProgramKey();
    ProgramKey() = keyText;
    return previous;
}
