/*
 * Maps the settings' update mode to the updater's, forms the pipe's full name and joins the seven
 * launch arguments into the updater's command line, each in double quotes.
 */
#include "updater_command_line.h"

const char kUpdaterExeName[] = "UPDater.exe";
const char kUpdaterCopyExeName[] = "_DVK_UpDater.exe";
const char kUpdaterWindowTitle[] = "DVK_Updater";

// The order is reversed: "0" gives "2", "2" gives "0", and "1" stays. Any other text gives "",
// which still reaches the command line as a quoted empty argument.
std::string MapUpdatePreference(const std::string& mode) {
    if (mode == "0") return "2";
    if (mode == "1") return "1";
    if (mode == "2") return "0";
    return std::string();
}

std::string UpdaterPipeName(const std::string& baseName) { return "\\\\.\\pipe\\" + baseName; }

std::string BuildUpdaterArguments(const std::string& programPath, const tagUpdateParam& params,
                                  const std::string& alwaysShow) {
    const std::string arguments[] = {
        programPath,
        params.versionListUrl,
        params.versionText,
        MapUpdatePreference(params.updatePreference),
        UpdaterPipeName(params.pipeBaseName),
        alwaysShow,
        kUpdaterWindowTitle,
    };
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += '"' + argument + '"';
    }
    return line;
}
