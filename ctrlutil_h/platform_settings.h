// Values the client shares with the platform's servers. They live here, in
// one place, so the client and the stand-in service cannot drift apart.
#pragma once

namespace platform_settings {

// Default text of the program-wide DES key (8 ASCII characters). Request
// bodies, the enciphered INI files and the remembered accounts use it; the
// platform deciphers request bodies with the same text.
constexpr char kDefaultDesKeyText[] = "Kr7#Vm2q";

// The platform's two hosts: the public web site and the client service.
// Placeholders until a real platform is known; a user's values under the
// program's registry key take their place. A host may carry ":port".
constexpr char kDefaultWebHost[] = "www.tovemar.example";
constexpr char kDefaultServiceHost[] = "client.tovemar.example";

// HKEY_CURRENT_USER key of the program and the values read from it.
constexpr char kProgramRegistryKey[] = "Software\\Velmora\\Dravik";
constexpr char kWebHostValue[] = "WebHost";                // REG_SZ
constexpr char kServiceHostValue[] = "ServiceHost";        // REG_SZ
constexpr char kRequestTimeoutValue[] = "RequestTimeoutMs";  // REG_DWORD, all three below

// Time-outs of one web-service request, in milliseconds: connecting, sending
// the body and waiting for each part of the reply. Without them a dead or
// stalled server would hold a request for ever.
constexpr unsigned long kConnectTimeoutMs = 15000;
constexpr unsigned long kSendTimeoutMs = 15000;
constexpr unsigned long kReceiveTimeoutMs = 30000;

// The maker's company name and the client identifier written into
// config.ini (the identifier is a 24-character Base64 text).
constexpr char kCompanyName[] = "Velmora Software";
constexpr char kClientIdentifier[] = "S2VzdHJpbkNsaWVudDIwMjY=";

}  // namespace platform_settings
