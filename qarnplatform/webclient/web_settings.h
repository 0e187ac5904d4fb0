// The web-service settings that a user may override under the program's
// registry key (HKEY_CURRENT_USER): the two host names and the request
// time-out. Built-in values are in platform_settings.h.
#pragma once

#include <string>

std::string GetWebHost();      // "WebHost" or the built-in web host
std::string GetServiceHost();  // "ServiceHost" or the built-in service host

struct RequestTimeouts {
    unsigned long connectMs;
    unsigned long sendMs;
    unsigned long receiveMs;
};
// "RequestTimeoutMs" (a DWORD other than 0) sets all three.
RequestTimeouts GetRequestTimeouts();
