// The updater's command line as the main program builds it.
#pragma once

#include <string>

struct tagUpdateParam {
    std::string versionListUrl;    // [Updater] VersionURL of config.ini
    std::string versionText;       // FileVersion of the program's version resource
    std::string updatePreference;  // [Setting] Update of SoftSetting.ini, decimal
    std::string pipeBaseName = "mypipe";
};

extern const char kUpdaterExeName[];      // "UPDater.exe"
extern const char kUpdaterCopyExeName[];  // "_DVK_UpDater.exe", the copy that does the work
extern const char kUpdaterWindowTitle[];  // "DVK_Updater"

// The settings dialog's mode (0 never automatically, 1 automatically,
// 2 notify) in the updater's terms (2 never, 1 without asking, 0 ask);
// anything else gives an empty text.
std::string MapUpdatePreference(const std::string& mode);

// "\\.\pipe\" + base name.
std::string UpdaterPipeName(const std::string& baseName);

// Seven arguments, each in double quotes, one blank between them:
// program path, version list URL, version, mapped preference, pipe name,
// alwaysShow ("0" first check, "1" later), window title.
std::string BuildUpdaterArguments(const std::string& programPath, const tagUpdateParam& params,
                                  const std::string& alwaysShow);
