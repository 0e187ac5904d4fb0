/*
 * Escapes text in the form style: a space becomes '+', letters, digits and -.!~*'() stay as they
 * are, and every other byte becomes '%' and two uppercase hex digits. Decoding reverses this: '+'
 * gives a space, a valid %XX gives its byte, and a '%' without two hex digits after it is copied
 * literally. The two wrapper functions always return 1.
 */
#include "url_escape.h"

#include <cstring>

namespace {

bool StaysUnescaped(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // The zero byte is excluded because strchr would find the string's own terminator and call it
    // a match.
    return c != 0 && std::strchr("-.!~*'()", c) != nullptr;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per input byte is the longest possible result.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (c == ' ') {
            out += '+';
        } else if (StaysUnescaped(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Example: '/' is 0x2F, so it becomes "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

int UrlEncodeText(const std::string& in, std::string* out) {
    if (out) *out = UrlEncode(in);
    return 1;
}

int UrlDecodeText(const std::string& in, std::string* out) {
    if (out) *out = UrlDecode(in);
    return 1;
}
