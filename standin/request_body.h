// Reading of the client's request bodies: "l=" or "p=" followed by the
// upper-case hex text of the DES-enciphered, comma-joined Base64 parameters.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct DecodedBody {
    char form = 0;                    // 'l' or 'p'; 0 for an empty body
    std::vector<std::string> params;  // decoded parameters, in order
};

// False with a reason for the client when the body is malformed (unknown
// prefix, bad hex, a cipher text of no whole block, bad Base64).
bool DecodeRequestBody(const std::string& body, const std::string& keyText, DecodedBody* out,
                       std::string* reason);

// Strict Base64: standard alphabet, length a multiple of 4, "=" only at the end.
bool IsWellFormedBase64(const std::string& text);

// The reverse, as the client builds it (used by tests and the demo tools).
std::string EncodeRequestBody(char form, const std::vector<std::string>& params,
                              const std::string& keyText);

}  // namespace standin
