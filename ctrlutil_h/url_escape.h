// Percent escaping of byte strings as used in web addresses and form bodies.
#pragma once

#include <string>

// Blank becomes "+", letters, digits and - . ! ~ * ' ( ) stay, every other
// byte becomes "%XX" in upper-case hex.
std::string UrlEncode(const std::string& text);

// "+" becomes a blank, "%XX" (either case) becomes the byte; a "%" without
// two hex digits behind it stays as it is.
std::string UrlDecode(const std::string& text);

// The same, writing into *out; both return TRUE (1).
int UrlEncodeText(const std::string& in, std::string* out);
int UrlDecodeText(const std::string& in, std::string* out);
