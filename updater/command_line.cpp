/*
 * Splits the updater's command line into its positional arguments and derives from them the main
 * program's folder, name and path, the version parts, the update preference and the tip page
 * address. Parse or SetArguments fill arguments_, and every getter reads it through Argument, so a
 * missing argument gives empty text and the derived values fall back to empty text or to the ask
 * preference. Quote and RebuiltArguments turn the arguments back into a command line that splits
 * the same way again.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

bool CUCommandLine::Parse(const wchar_t* commandLine) {
    arguments_.clear();
    int count = 0;
    // A null line is read as empty text; CommandLineToArgvW then gives the running program's path
    // alone, which leaves no arguments.
    LPWSTR* parts = CommandLineToArgvW(commandLine ? commandLine : L"", &count);
    if (!parts) return false;
    // Element 0 is the program name and is skipped.
    for (int i = 1; i < count; ++i) arguments_.push_back(parts[i]);
    // The array must be freed with LocalFree; its strings were copied into arguments_ first.
    LocalFree(parts);
    return true;
}

std::wstring CUCommandLine::Argument(size_t number) const {
    // Number 0, or one past the last argument, gives empty text.
    if (number < 1 || number > arguments_.size()) return std::wstring();
    return arguments_[number - 1];
}

std::wstring CUCommandLine::MainProgramFolder() const {
    const std::wstring path = Argument(1);
    const std::wstring exe = L".exe";
    // The ".exe" check is case-sensitive, so "C:\app\Main.EXE" is returned whole as the folder.
    if (path.size() < exe.size() || path.compare(path.size() - exe.size(), exe.size(), exe) != 0) return path;
    size_t slash = path.rfind(L'\\');
    // "C:\app\main.exe" gives "C:\app"; a bare "main.exe" gives empty text.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring CUCommandLine::MainProgramName() const {
    const std::wstring path = Argument(1);
    const std::wstring exe = L".exe";
    if (path.size() < exe.size() || path.compare(path.size() - exe.size(), exe.size(), exe) != 0) {
        return std::wstring();
    }
    size_t slash = path.rfind(L'\\');
    size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    // "C:\app\main.exe" gives "main"; the name runs from after the last "\" up to the ".exe".
    return path.substr(start, path.size() - exe.size() - start);
}

std::wstring CUCommandLine::MainProgramPath() const {
    std::wstring name = MainProgramName();
    if (name.empty()) return std::wstring();
    return MainProgramFolder() + L"\\" + name + L".exe";
}

namespace {

std::wstring StripV(const std::wstring& version) {
    std::wstring text;
    for (wchar_t c : version) {
        // Every v or V anywhere in the text is dropped, not just a leading one.
        if (c != L'v' && c != L'V') text += c;
    }
    return text;
}

}  // namespace

std::wstring CUCommandLine::MajorVersion() const {
    const std::wstring version = StripV(Argument(3));
    size_t first = version.find(L'.');
    if (first == std::wstring::npos) return std::wstring();
    size_t second = version.find(L'.', first + 1);
    return second == std::wstring::npos ? version : version.substr(0, second);
}

std::wstring CUCommandLine::SubVersion() const {
    const std::wstring version = StripV(Argument(3));
    size_t last = version.rfind(L'.');
    // last is checked for 0 because last - 1 would then wrap to npos and rfind would search the
    // whole text.
    if (last == std::wstring::npos || last == 0) return std::wstring();
    size_t secondLast = version.rfind(L'.', last - 1);
    if (secondLast == std::wstring::npos) return std::wstring();
    return version.substr(secondLast + 1, last - secondLast - 1);
}

UpdatePreference CUCommandLine::Preference() const {
    // wcstol gives 0 for empty or non-numeric text, which lands on ask, as does any number other
    // than 1 and 2.
    int value = static_cast<int>(std::wcstol(Argument(4).c_str(), nullptr, 10));
    if (value == kPreferenceUpdate || value == kPreferenceNever) return static_cast<UpdatePreference>(value);
    return kPreferenceAsk;
}

// Any non-zero number, such as "1" or "-3", turns the flag on.
bool CUCommandLine::AlwaysShow() const { return std::wcstol(Argument(6).c_str(), nullptr, 10) != 0; }

// Follows the splitting rule of CommandLineToArgvW: backslashes are literal unless a quote follows
// them. Before a quote n backslashes become 2n + 1, so a\"b gives "a\\\"b"; trailing ones are
// doubled because the closing quote follows them.
std::wstring CUCommandLine::Quote(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring CUCommandLine::RebuiltArguments() const {
    std::wstring text;
    // Each argument gets a leading blank, so the text can follow a program path directly.
    for (const std::wstring& argument : arguments_) text += L" " + Quote(argument);
    return text;
}

std::wstring CUCommandLine::TipPageUrl() const {
    const std::wstring listUrl = ListUrl();
    size_t scheme = listUrl.find(L"://");
    if (scheme == std::wstring::npos) return std::wstring();
    size_t hostStart = scheme + 3;
    size_t hostEnd = listUrl.find_first_of(L"/?#", hostStart);
    std::wstring host = listUrl.substr(hostStart, hostEnd == std::wstring::npos ? std::wstring::npos : hostEnd - hostStart);
    // No user name or password in front of the host.
    if (host.empty() || host.find(L'@') != std::wstring::npos) return std::wstring();
    return listUrl.substr(0, hostStart) + host + L"/client/updatetip/";
}
