/*
 * Writes or deletes the "Tolvane" start entry under the machine Run key and works out that entry
 * from the agent's own path. OwnModulePath gives that path, AutoStartCommandFor builds the quoted
 * command from it, and SetAutoStart applies a command through a RunKeyAccess so tests can stand in
 * for the registry.
 */
#include "autostart_value.h"

#include <vector>

#include "path_exists.h"
#include "process_image.h"

const wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kAutoStartValueName[] = L"Tolvane";

namespace {

const wchar_t kMainProgramName[] = L"Dravik.exe";

}  // namespace

bool MachineRunKey::SetValue(const std::wstring& name, const std::wstring& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    // The byte count includes the terminating zero that REG_SZ expects: 40 characters give 82
    // bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LONG result =
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool MachineRunKey::DeleteValue(const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    const LONG result = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    // ERROR_FILE_NOT_FOUND means the value was already absent, which counts as done.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // "C:\A\b.exe" gives "C:\A"; "b.exe" gives an empty text, which AutoStartCommandFor refuses.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring OwnModulePath() {
    // Long enough for any path the system can hand out; a cut path is refused.
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // GetModuleFileNameW returns the buffer size when it truncates, so a length equal to the size
    // marks a cut path.
    if (length == 0 || length >= buffer.size()) return std::wstring();
    // Started through a short-name alias, the module path keeps it; the
    // comparisons and the start entry want the real names.
    return LongPathOf(std::wstring(buffer.data(), length));
}

std::wstring AutoStartCommandFor(const std::wstring& agentPath) {
    const std::wstring folder = FolderOf(agentPath);
    if (folder.empty()) return std::wstring();
    const std::wstring program = folder + L"\\" + kMainProgramName;
    if (program.size() >= MAX_PATH || !FileExists(program)) return std::wstring();
    // Quoted: a folder with blanks would otherwise start "C:\Program".
    return L"\"" + program + L"\"";
}

BOOL SetAutoStart(bool enable, const std::wstring& command, RunKeyAccess& runKey) {
    // Disabling needs no command, so the entry can be removed even when Dravik.exe is missing.
    if (!enable) return runKey.DeleteValue(kAutoStartValueName) ? TRUE : FALSE;
    if (command.empty()) return FALSE;
    return runKey.SetValue(kAutoStartValueName, command) ? TRUE : FALSE;
}
