/*
 * Sends shell opens and program starts through a replaceable hook, and falls back to ShellExecuteA
 * when no hook is installed. OpenWebAddress opens only http or https addresses whose host is not
 * empty and holds no blank, control character or backslash.
 */
#include "window/shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include <cctype>

#include "replaceable.h"

namespace {

CReplaceable<ShellOpener> g_opener;
CReplaceable<ProgramStarter> g_starter;

bool StartsWithNoCase(const std::string& text, const char* prefix, size_t* length) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    *length = i;
    return true;
}

}  // namespace

ShellOpener SetShellOpener(ShellOpener opener) { return g_opener.Replace(std::move(opener)); }

bool ShellOpenTarget(const std::string& target, int showCommand) {
    if (target.empty()) return false;
    if (ShellOpener opener = g_opener.Installed()) return opener(target, showCommand);
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, showCommand);
    // ShellExecuteA answers a value above 32 on success and an error code of 32 or less on
    // failure.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ProgramStarter SetProgramStarter(ProgramStarter starter) { return g_starter.Replace(std::move(starter)); }

bool ShellStartProgram(const std::string& program, const std::string& arguments, int showCommand) {
    if (program.empty()) return false;
    if (ProgramStarter starter = g_starter.Installed()) return starter(program, arguments, showCommand);
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", program.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                                       nullptr, showCommand);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool IsWebAddress(const std::string& address) {
    size_t scheme = 0;
    if (!StartsWithNoCase(address, "http://", &scheme) && !StartsWithNoCase(address, "https://", &scheme)) {
        return false;
    }
    // A host: at least one character before the path, none of them a
    // separator, a blank or a control character.
    size_t i = scheme;
    for (; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (c == '/' || c == '?' || c == '#') break;
        if (c == '\\' || c <= ' ' || c == 0x7F) return false;
    }
    if (i == scheme) return false;
    // The path, query and fragment may hold blanks but no control characters.
    for (size_t j = i; j < address.size(); ++j) {
        unsigned char c = static_cast<unsigned char>(address[j]);
        if (c < ' ' || c == 0x7F) return false;
    }
    return true;
}

bool OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    return ShellOpenTarget(address, SW_SHOWNORMAL);
}
