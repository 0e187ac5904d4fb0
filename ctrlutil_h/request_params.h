// The parameter list of a web-service request as it travels before
// encipherment: each parameter Base64-encoded, joined in order with ",".
// Shared by the client and the stand-in service, so both speak one form.
#pragma once

#include <string>
#include <vector>

std::string JoinEncodedParams(const std::vector<std::string>& params);
