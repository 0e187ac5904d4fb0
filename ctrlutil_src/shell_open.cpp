#include "shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace {

bool ShellOpen(const std::string& target) {
    HINSTANCE result = ShellExecuteA(nullptr, "Open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success with values above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ShellOpener g_opener = &ShellOpen;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = strlen(prefix);
    return text.size() >= length && _strnicmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

ShellOpener SetShellOpener(ShellOpener opener) {
    ShellOpener previous = g_opener;
    // A null opener is never stored, so g_opener can always be called.
    g_opener = opener ? opener : &ShellOpen;
    return previous;
}

bool OpenWithShell(const std::string& target) { return !target.empty() && g_opener(target); }

bool IsWebAddress(const std::string& link) {
    for (const char* scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(link, scheme) && link.size() > strlen(scheme)) return true;
    }
    return false;
}

bool OpenWebAddress(const std::string& link) { return IsWebAddress(link) && OpenWithShell(link); }
