// MD5 of texts, as lower-case hexadecimal digests.
#pragma once

#include <string>

class CMD5 {
public:
    // The digest of the text's bytes up to its first zero byte.
    std::string HashText(const std::string& text) const;
};
