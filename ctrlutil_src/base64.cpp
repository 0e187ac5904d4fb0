/*
 * Base64 with the standard alphabet over zero-terminated text, plus a helper that turns a page
 * text back into plain text by decoding Base64 and then undoing URL escaping.
 */
#include "base64.h"

#include <cstring>

#include "url_escape.h"

namespace {
const char kStandardAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

CBase64::CBase64() : alphabet_(kStandardAlphabet) {}

std::string CBase64::Encode(const std::string& text) const {
    // Text semantics: the input ends at its first zero byte.
    const size_t n = std::strlen(text.c_str());
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.c_str());
    std::string out;
    // Each 3 input bytes, rounded up, give 4 characters; 5 bytes reserve 8.
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned int v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += alphabet_[(v >> 18) & 0x3F];
        out += alphabet_[(v >> 12) & 0x3F];
        out += alphabet_[(v >> 6) & 0x3F];
        out += alphabet_[v & 0x3F];
    }
    // One leftover byte gives two characters and "==", e.g. "M" becomes "TQ=="; two leftover bytes
    // give three characters and "=".
    if (n - i == 1) {
        unsigned int v = in[i] << 16;
        out += alphabet_[(v >> 18) & 0x3F];
        out += alphabet_[(v >> 12) & 0x3F];
        out += "==";
    } else if (n - i == 2) {
        unsigned int v = (in[i] << 16) | (in[i + 1] << 8);
        out += alphabet_[(v >> 18) & 0x3F];
        out += alphabet_[(v >> 12) & 0x3F];
        out += alphabet_[(v >> 6) & 0x3F];
        out += '=';
    }
    return out;
}

std::string CBase64::Decode(const std::string& text) const {
    // Position in the alphabet; characters outside it count as 0.
    auto value = [this](char c) -> unsigned int {
        const char* p = c ? std::strchr(alphabet_, c) : nullptr;
        return p ? static_cast<unsigned int>(p - alphabet_) : 0;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // A short final group is filled with zero characters, which count as 0 and are not '=', so
    // "TQ" decodes to 'M' followed by two zero bytes.
    for (size_t i = 0; i < text.size(); i += 4) {
        char group[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && i + k < text.size(); ++k) group[k] = text[i + k];
        unsigned int v = (value(group[0]) << 18) | (value(group[1]) << 12) |
                         (value(group[2]) << 6) | value(group[3]);
        out += static_cast<char>((v >> 16) & 0xFF);
        if (group[2] == '=' && group[3] == '=') continue;
        out += static_cast<char>((v >> 8) & 0xFF);
        if (group[3] == '=') continue;
        out += static_cast<char>(v & 0xFF);
    }
    return out;
}

void Base64DecodeText(const std::string& text, std::string* out) {
    if (!out) return;
    std::string bytes = CBase64().Decode(text);
    *out = std::string(bytes.c_str());
}

// Decodes Base64 first and unescapes the result second, and returns 1 whatever the input.
int DecodePageText(const std::string& text, std::string* out) {
    std::string decoded;
    Base64DecodeText(text, &decoded);
    std::string plain;
    UrlDecodeText(decoded, &plain);
    if (out) *out = plain;
    return 1;
}
