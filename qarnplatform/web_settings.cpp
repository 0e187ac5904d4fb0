/*
 * Reads the web host, the client-service host and a request-timeout override from the program's
 * key under HKEY_CURRENT_USER. It falls back to the built-in values when a value is missing or of
 * the wrong type, and for the hosts also when the value is empty.
 */
#include "web_settings.h"

#include <windows.h>

#include "platform_settings.h"

namespace {

// The value's text, or "" when the key or a text value is missing.
std::string ReadUserText(const char* valueName) {
    char buffer[256] = {};
    // One byte short of the buffer, so the zeroed last byte still ends the text if the stored
    // value lacks its terminator. A longer value fails the query and reads as "".
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return "";
    return buffer;
}

DWORD ReadUserNumber(const char* valueName) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

std::string HostOr(const char* valueName, const char* builtIn) {
    std::string host = ReadUserText(valueName);
    return host.empty() ? builtIn : host;
}

}  // namespace

std::string GetWebHost() { return HostOr(platform_settings::kWebHostValue, platform_settings::kDefaultWebHost); }

std::string GetServiceHost() {
    return HostOr(platform_settings::kServiceHostValue, platform_settings::kDefaultServiceHost);
}

RequestTimeouts GetRequestTimeouts() {
    DWORD all = ReadUserNumber(platform_settings::kRequestTimeoutValue);
    // A nonzero override sets all three timeouts: 30000 gives {30000, 30000, 30000}.
    if (all) return {all, all, all};
    return {platform_settings::kConnectTimeoutMs, platform_settings::kSendTimeoutMs,
            platform_settings::kReceiveTimeoutMs};
}
