// DES hex text under a key given with each call, for the stores that do not
// use the program-wide key: the machine-bound token and marker, and the
// remembered accounts. Texts of any length; the program-wide key is never
// touched, so a worker enciphering meanwhile is not handed another key.
#pragma once

#include <string>

// False for an empty text (it cannot be enciphered); *hex is then unchanged.
bool EncipherUnderKey(const std::string& plain, const std::string& keyText, std::string* hex);
// False for a text that cannot be deciphered (empty, or a length that is
// not a multiple of 8); *plain is then unchanged.
bool DecipherUnderKey(const std::string& hex, const std::string& keyText, std::string* plain);
