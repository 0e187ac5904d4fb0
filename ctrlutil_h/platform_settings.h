// Values the client shares with the platform's servers. They live here, in
// one place, so the client and the stand-in service cannot drift apart.
#pragma once

namespace platform_settings {

// Default text of the program-wide DES key (8 ASCII characters). Request
// bodies, the enciphered INI files and the remembered accounts use it; the
// platform deciphers request bodies with the same text.
constexpr char kDefaultDesKeyText[] = "Kr7#Vm2q";

}  // namespace platform_settings
