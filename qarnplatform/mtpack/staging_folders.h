// Staging folders: private folders in which an install prepares what it
// will show, named after the process that made them, so that the folders of
// a run that was killed can be told from those of a running one.
//
// A name is <prefix><process id>_<number>, both decimal: "CommandLine_" for
// the unpacked packages of the shell install under the temporary material
// folder, "KestrinStaging_" for the trees that wait beside the drawing
// programs' settings folders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

extern const char kCommandLineStagingPrefix[];  // "CommandLine_"
extern const char kTreeStagingPrefix[];         // "KestrinStaging_"

std::string StagingFolderName(const std::string& prefix, DWORD processId, DWORD number);
// TRUE only for a name of exactly that form (case counts): the prefix, a
// process id other than 0, "_" and a number, each without sign or blank and
// within 32 bits.
bool ParseStagingFolderName(const std::string& name, const std::string& prefix, DWORD* processId);

// Whether the process runs. A process that exists but may not be opened
// runs. Replaceable for tests; null puts back the system's answer.
using ProcessAliveCheck = bool (*)(DWORD processId);
ProcessAliveCheck SetProcessAliveCheck(ProcessAliveCheck check);
bool IsProcessAlive(DWORD processId);

// A staging folder of this process, removed with everything in it when the
// object goes. Empty path when none could be made or taken over.
class CStagingFolder {
public:
    // A new one in the parent (created when missing).
    CStagingFolder(const std::string& parent, const std::string& prefix);
    // Takes over the folder of a run that ended by moving it to a new name
    // of this process in its parent; a second process taking it at the same
    // moment finds it gone and gets an empty path.
    struct TakeOver {};
    CStagingFolder(TakeOver, const std::string& folder, const std::string& parent, const std::string& prefix);
    ~CStagingFolder();
    CStagingFolder(const CStagingFolder&) = delete;
    CStagingFolder& operator=(const CStagingFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The folders of the parent named as staging folders of the prefix whose
// process no longer runs (links and files never count), by full path.
std::vector<std::string> FindStaleStagingFolders(const std::string& parent, const std::string& prefix);
