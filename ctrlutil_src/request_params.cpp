/*
 * Base64-encodes each parameter and joins them with commas; an empty list gives an empty string.
 */
#include "request_params.h"

#include "base64.h"

std::string JoinEncodedParams(const std::vector<std::string>& params) {
    CBase64 base64;
    std::string joined;
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) joined += ',';
        joined += base64.Encode(params[i]);
    }
    return joined;
}
