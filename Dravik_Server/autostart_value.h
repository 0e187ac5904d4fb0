// The main program's start at log-on: the value "Tolvane" under the
// machine-wide Run key.
#pragma once

#include <windows.h>

#include <string>

extern const wchar_t kRunKeyPath[];
extern const wchar_t kAutoStartValueName[];

// Where the start entry is written. The agent writes the machine's Run key;
// tests put a recorder in its place.
class RunKeyAccess {
public:
    virtual ~RunKeyAccess() = default;
    // True when the value now holds the text (REG_SZ).
    virtual bool SetValue(const std::wstring& name, const std::wstring& text) = 0;
    // True when the value is gone, also when it was never there.
    virtual bool DeleteValue(const std::wstring& name) = 0;
};

class MachineRunKey : public RunKeyAccess {
public:
    bool SetValue(const std::wstring& name, const std::wstring& text) override;
    bool DeleteValue(const std::wstring& name) override;
};

// The start entry for the main program beside the agent: the agent's own
// folder + "\Dravik.exe" in double quotes. Empty when that file does not
// exist or its path has MAX_PATH characters or more. The folder comes from
// the agent's own path, never from a value another process could set.
std::wstring AutoStartCommandFor(const std::wstring& agentPath);

// The running agent's own path (long form), or an empty text.
std::wstring OwnModulePath();

// The folder part of a path, without its final "\" (empty when there is none).
std::wstring FolderOf(const std::wstring& path);

// enable: writes "Tolvane" with the start entry; refuses (FALSE, nothing
// written) when there is no valid entry. Otherwise deletes "Tolvane".
// TRUE when the Run key now says what was asked.
BOOL SetAutoStart(bool enable, const std::wstring& command, RunKeyAccess& runKey);
