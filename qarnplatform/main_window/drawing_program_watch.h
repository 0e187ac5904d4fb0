// What the main window knows about the two drawing programs: each one's
// registry entry, executable, icons and questions; whether it is installed
// (read-only registry reads); whether it runs (one process snapshot per
// check for both); the edges of its running state; and the material
// clean-ups those edges trigger.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "main_wnd_layout.h"

struct tagDrawingProgram {
    int code;                  // 533 Penrik, 433 Sablo
    const char* keyPath;       // under HKEY_CURRENT_USER
    const char* mustContain;   // the install folder value must hold this
    const char* exeFormat;     // install folder, executable name
    const char* exeName;       // also the process name
    tagBox iconBox;
    UINT installedBitmap, installedHoverBitmap, missingBitmap, missingHoverBitmap;
    UINT damagedQuestion, missingQuestion;
    const char* downloadKey;   // config.ini key of the download page
};

const tagDrawingProgram& PenrikProgram();
const tagDrawingProgram& SabloProgram();
// Null for any code but 533 and 433.
const tagDrawingProgram* FindDrawingProgram(int code);

// Reads the value of the key (read access only) into *out ("" when the key
// or value is missing); TRUE when it contains the test text.
BOOL QueryInstallInfo(HKEY root, const std::string& keyPath, const std::string& valueName,
                      const std::string& testText, std::string* out);

// The executable of an installed program ("" when not installed).
std::string InstalledExecutable(const tagDrawingProgram& program, BOOL* installed);

// Names of the processes running now, lower case.
class CProcessSnapshot {
public:
    static CProcessSnapshot Take();
    void Add(const std::string& exeName);
    bool Contains(const std::string& exeName) const;

private:
    std::set<std::string> names_;
};

// The running state's edges. The last state starts as running, so the
// first update of a program that does not run reports it as exited.
class CRunningWatch {
public:
    enum Edge { kNoChange, kStarted, kExited };
    Edge Update(bool running);

private:
    bool lastRunning_ = true;
};

// Removes the program's materials waiting for removal (status 6): installed
// files, download folder and row. *ids: the ones removed.
void FinishPendingUninstalls(int code, std::vector<std::string>* ids);

// A reset of the program's settings folder (its FlagFile.dat missing): the
// marker is made again first; only when that worked are the installed
// materials whose installed place is gone forgotten (download folder and
// row). Without a settings folder, or when the marker cannot be made,
// nothing is removed. *ids: the ones forgotten.
void ClearMaterialsIfReset(int code, std::vector<std::string>* ids);
