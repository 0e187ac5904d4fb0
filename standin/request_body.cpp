/*
 * Turns a client body into its parameters. It checks the "l=" or "p=" prefix, requires upper-case
 * hex of whole 8-byte blocks, and deciphers with the key text. It then splits the plain text at
 * commas and Base64-decodes each piece after a strict shape check. EncodeRequestBody runs the same
 * path backwards.
 */
#include "request_body.h"

#include <cstring>

#include "base64.h"
#include "des_cipher.h"
#include "request_params.h"
#include "split_fields.h"

namespace standin {

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

// Up to two trailing "=" are set aside and every other character must be in the alphabet, so
// "QQ==" passes while "Q=Q=" fails on its inner "=".
bool IsWellFormedBase64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    for (size_t i = 0; i + padding < text.size(); ++i) {
        if (!IsBase64Letter(text[i])) return false;
    }
    return true;
}

bool DecodeRequestBody(const std::string& body, const std::string& keyText, DecodedBody* out,
                       std::string* reason) {
    *out = DecodedBody();
    if (body.empty()) return true;
    if (body.size() < 2 || (body[0] != 'l' && body[0] != 'p') || body[1] != '=') {
        *reason = "body must begin with \"l=\" or \"p=\"";
        return false;
    }
    out->form = body[0];
    std::string hex = body.substr(2);
    if (hex.empty()) return true;  // a list of empty texts only
    for (char c : hex) {
        if (!IsUpperHex(c)) {
            *reason = "cipher text is not upper-case hexadecimal";
            return false;
        }
    }
    if (hex.size() % 16 != 0) {
        *reason = "cipher text is not a whole number of 8-byte blocks";
        return false;
    }
    // The cipher takes a mutable, NUL-terminated text; plain is zero-filled with one spare byte,
    // so 16 hex characters give 8 plain bytes and a terminator.
    std::vector<char> scratch(hex.begin(), hex.end());
    scratch.push_back('\0');
    std::vector<char> plain(hex.size() / 2 + 1, 0);
    CDesCipher cipher;
    if (!cipher.DecryptFromHex(scratch.data(), keyText.c_str(), plain.data())) {
        *reason = "cipher text cannot be deciphered";
        return false;
    }
    CBase64 base64;
    // SplitFields receives the plain text up to its first NUL; an empty piece passes the shape
    // check and becomes an empty parameter.
    for (const std::string& piece : SplitFields(plain.data(), ',')) {
        if (!IsWellFormedBase64(piece)) {
            *reason = "parameter is not Base64 (wrong key or damaged body)";
            return false;
        }
        out->params.push_back(base64.Decode(piece));
    }
    return true;
}

std::string EncodeRequestBody(char form, const std::vector<std::string>& params,
                              const std::string& keyText) {
    const std::string joined = JoinEncodedParams(params);
    std::string body(1, form);
    body += '=';
    if (joined.empty()) return body;
    // Room for one hex block more than the whole blocks of joined, plus a terminator: 10 bytes
    // give 2 blocks, 33 characters.
    std::vector<char> hex(16 * (joined.size() / 8 + 1) + 1, 0);
    CDesCipher cipher;
    cipher.EncryptToHex(joined.c_str(), keyText.c_str(), hex.data());
    return body + hex.data();
}

}  // namespace standin
