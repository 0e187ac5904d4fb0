/*
 * Builds and reads staging folder names of the form prefix, process id, "_", number; makes such a
 * folder under the first free name for this process, or takes over another's by renaming it; and
 * deletes the folder with everything in it when the CStagingFolder object goes.
 * FindStaleStagingFolders lists a parent, keeps only the names ParseStagingFolderName accepts, and
 * asks IsProcessAlive about each owner. That check is the system's unless a test installs its own
 * through SetProcessAliveCheck, which replaces the one shared g_aliveCheck pointer.
 */
#include "staging_folders.h"

#include <vector>

#include "file_utils.h"
#include "path_exists.h"

const char kCommandLineStagingPrefix[] = "CommandLine_";
const char kTreeStagingPrefix[] = "KestrinStaging_";

namespace {

// At most this many candidate names are tried per folder, and fewer when an error other than "name
// taken" occurs.
const int kNameTries = 100;

// This process always counts as running. ERROR_ACCESS_DENIED from OpenProcess means the process
// exists, so it counts as running; any other open failure counts as ended. A zero-timeout wait
// returns WAIT_TIMEOUT only while the process handle is not yet signalled, that is, while the
// process has not exited.
bool SystemSaysAlive(DWORD processId) {
    if (processId == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Null means the system's answer is used.
ProcessAliveCheck g_aliveCheck = nullptr;

// Decimal digits only, within 32 bits.
bool ParseNumber(const std::string& text, DWORD* value) {
    // The largest 32-bit value has ten digits, so longer text can never fit. Ten digits cannot
    // overflow the 64-bit accumulator, and the range check afterwards rejects values such as
    // "4294967296".
    if (text.empty() || text.size() > 10) return false;
    unsigned long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > 0xFFFFFFFFull) return false;
    *value = static_cast<DWORD>(number);
    return true;
}

}  // namespace

// Prefix "KestrinStaging_", process 4120 and number 77 give "KestrinStaging_4120_77".
std::string StagingFolderName(const std::string& prefix, DWORD processId, DWORD number) {
    return prefix + std::to_string(processId) + "_" + std::to_string(number);
}

bool ParseStagingFolderName(const std::string& name, const std::string& prefix, DWORD* processId) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // The first "_" after the prefix separates the two numbers. A further "_" lands in the number
    // part and fails there, so "CommandLine_12_3_4" is rejected.
    const size_t separator = rest.find('_');
    if (separator == std::string::npos) return false;
    DWORD id = 0, number = 0;
    if (!ParseNumber(rest.substr(0, separator), &id) || !ParseNumber(rest.substr(separator + 1), &number)) return false;
    if (id == 0) return false;
    // The caller may pass null when it only needs the yes or no.
    if (processId) *processId = id;
    return true;
}

ProcessAliveCheck SetProcessAliveCheck(ProcessAliveCheck check) {
    ProcessAliveCheck previous = g_aliveCheck;
    g_aliveCheck = check;
    return previous;
}

bool IsProcessAlive(DWORD processId) { return g_aliveCheck ? g_aliveCheck(processId) : SystemSaysAlive(processId); }

namespace {

// Gives the first free name of this process to the folder made or moved by
// place(candidate); empty when none took.
template <typename Place>
std::string FirstFreeName(const std::string& parent, const std::string& prefix, Place place) {
    // Numbers count up from the tick count, so repeated calls in one process usually start at
    // different names; start + n wraps within DWORD.
    const DWORD start = GetTickCount();
    for (int n = 0; n < kNameTries; ++n) {
        const std::string candidate = parent + "\\" + StagingFolderName(prefix, GetCurrentProcessId(), start + n);
        if (place(candidate)) return candidate;
        // Only a name that is already taken moves on to the next candidate. Any other failure,
        // such as a missing parent or a source that has gone, stops at once and yields an empty
        // path.
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return std::string();
}

}  // namespace

CStagingFolder::CStagingFolder(const std::string& parent, const std::string& prefix) {
    // EnsureFolderExists' result is not checked here: if the parent is still missing,
    // CreateDirectoryA fails with a path error and the loop ends with an empty path.
    if (!FolderExists(parent)) EnsureFolderExists(parent);
    path_ = FirstFreeName(parent, prefix,
                          [](const std::string& candidate) { return CreateDirectoryA(candidate.c_str(), nullptr) != FALSE; });
}

CStagingFolder::CStagingFolder(TakeOver, const std::string& folder, const std::string& parent,
                               const std::string& prefix) {
    // With flags 0, MoveFileExA never replaces an existing target, so a taken name reports
    // "exists" and the next number is tried.
    path_ = FirstFreeName(parent, prefix, [&folder](const std::string& candidate) {
        return MoveFileExA(folder.c_str(), candidate.c_str(), 0) != FALSE;
    });
}

CStagingFolder::~CStagingFolder() {
    // An empty path means nothing was made or taken, so there is nothing to delete.
    if (!path_.empty()) DeletePath(path_);
}

std::vector<std::string> FindStaleStagingFolders(const std::string& parent, const std::string& prefix) {
    std::vector<std::string> stale;
    for (const FolderEntry& entry : ListFolder(parent)) {
        DWORD processId = 0;
        // Files, links and names not of this prefix's exact form are skipped.
        if (!entry.isFolder || entry.isLink || !ParseStagingFolderName(entry.name, prefix, &processId)) continue;
        // Folders of running processes, this one included, are left out.
        if (!IsProcessAlive(processId)) stale.push_back(parent + "\\" + entry.name);
    }
    return stale;
}
