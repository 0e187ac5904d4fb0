// Base64 with the standard alphabet and "=" padding, never with line breaks.
// Works on texts: input must not contain zero bytes.
#pragma once

#include <string>

class CBase64 {
public:
    CBase64();
    std::string Encode(const std::string& text) const;
    // Accepts exactly the encoder's output; other characters give wrong
    // bytes rather than an error.
    std::string Decode(const std::string& text) const;

private:
    const char* alphabet_;
};

// Decodes text and keeps the result up to its first zero byte.
void Base64DecodeText(const std::string& text, std::string* out);

// Texts that the platform's pages hand over: Base64, then URL-decoded.
int DecodePageText(const std::string& text, std::string* out);
