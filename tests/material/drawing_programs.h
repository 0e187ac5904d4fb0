// Fake installs of the drawing programs for tests: their registry values
// under HKCU "Software\Velmora\<program>", an executable in a scratch install
// folder and the settings folder under the prefix's real documents folder.
// Everything is removed again when the object goes away.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "file_utils.h"
#include "test_files.h"

class DrawingPrograms {
public:
    explicit DrawingPrograms(const testing_support::ScratchFolder& scratch) : scratch_(scratch) { Clear(); }
    ~DrawingPrograms() { Clear(); }
    DrawingPrograms(const DrawingPrograms&) = delete;
    DrawingPrograms& operator=(const DrawingPrograms&) = delete;

    // Installs the program: registry values, executable, settings folder.
    // Returns the settings folder.
    std::string Install(const std::string& key, const std::string& version, const std::string& exeFolder) {
        std::string installFolder = scratch_.File(key + "Install");
        CreateDirectoryA(installFolder.c_str(), nullptr);
        CreateDirectoryA((installFolder + "\\" + exeFolder).c_str(), nullptr);
        testing_support::WriteWholeFile(installFolder + "\\" + exeFolder + "\\" + key + ".exe", "MZ");
        SetValue(key, "InstallInfo", installFolder);
        if (!version.empty()) SetValue(key, "Ver", version);
        std::string settings = SettingsFolder(key, version.empty() ? 0 : std::atoi(version.c_str()));
        EnsureFolderExists(settings);
        return settings;
    }

    void SetValue(const std::string& key, const std::string& name, const std::string& value) {
        HKEY handle = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Velmora\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &handle, nullptr);
        RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(handle);
    }

    static std::string Documents() { return GetMyDocumentsFolder(); }

    static std::string SettingsFolder(const std::string& key, int major) {
        return Documents() + "\\Velmora\\" + key + " Ver" + std::to_string(major) + " Settings";
    }

private:
    void Clear() {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Velmora");
        testing_support::RemoveTree(Documents() + "\\Velmora");
    }

    const testing_support::ScratchFolder& scratch_;
};
