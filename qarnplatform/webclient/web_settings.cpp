/*
 * Reads the user's overrides of the web-service hosts and the request time-out from the program's
 * key under HKEY_CURRENT_USER, falling back to the built-in values when a value is missing, empty,
 * zero or of another type.
 */
#include "web_settings.h"

#include <windows.h>

#include "platform_settings.h"

namespace {

// Reads the value into data when it exists with that type; false otherwise.
bool ReadUserValue(const char* valueName, DWORD wantedType, void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // size is this function's own copy, so a stored value larger than it makes the query fail and
    // reads as missing.
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type, static_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == wantedType;
}

// The value's text, or "" when the key or a text value is missing.
std::string ReadUserText(const char* valueName) {
    char buffer[256] = {};
    // One byte less than the buffer is offered, so the last byte stays zero and the text ends
    // there even if the stored value has no terminator.
    if (!ReadUserValue(valueName, REG_SZ, buffer, sizeof buffer - 1)) return "";
    return buffer;
}

DWORD ReadUserNumber(const char* valueName) {
    DWORD value = 0;
    return ReadUserValue(valueName, REG_DWORD, &value, sizeof value) ? value : 0;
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
    // A stored 0 counts as unset; for example RequestTimeoutMs 5000 gives 5000 ms for connect,
    // send and receive alike.
    if (all) return {all, all, all};
    return {platform_settings::kConnectTimeoutMs, platform_settings::kSendTimeoutMs,
            platform_settings::kReceiveTimeoutMs};
}
