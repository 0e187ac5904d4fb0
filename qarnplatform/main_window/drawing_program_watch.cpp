/*
 * Holds the fixed descriptions of two drawing programs and lets callers look them up by code. It
 * finds a program's install folder in the registry and builds its executable path from that
 * folder. It records the running processes in lower case so that names can be matched in any case.
 * CRunningWatch turns repeated running checks into started and exited edges, and two helpers clean
 * up material records for a program code.
 */
#include "drawing_program_watch.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cctype>

#include "main_wnd_ids.h"
#include "mt_db_tab_helper.h"
#include "mt_removal.h"
#include "mt_soft_helper.h"
#include "path_exists.h"
#include "token_mgr.h"

namespace {

// Fields follow tagDrawingProgram's order. The code is the key FindDrawingProgram matches on.
const tagDrawingProgram kPenrik = {533, "Software\\Velmora\\Penrik", "Penrik", "%s\\Program\\%s", "Penrik.exe",
                                   {4, 258, 60, 60}, IDB_PENRIK_INSTALLED, IDB_PENRIK_INSTALLED_HOVER,
                                   IDB_PENRIK_MISSING, IDB_PENRIK_MISSING_HOVER, IDS_PENRIK_DAMAGED,
                                   IDS_PENRIK_MISSING, "MANDOWNLOAD"};
const tagDrawingProgram kSablo = {433, "Software\\Velmora\\Sablo", "Sablo", "%s\\App\\%s", "Sablo.exe",
                                  {70, 258, 60, 60}, IDB_SABLO_INSTALLED, IDB_SABLO_INSTALLED_HOVER,
                                  IDB_SABLO_MISSING, IDB_SABLO_MISSING_HOVER, IDS_SABLO_DAMAGED,
                                  IDS_SABLO_MISSING, "ILLDOWNLOAD"};

// Each char goes through unsigned char, because std::tolower is undefined for negative values
// other than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

const tagDrawingProgram& PenrikProgram() { return kPenrik; }
const tagDrawingProgram& SabloProgram() { return kSablo; }

const tagDrawingProgram* FindDrawingProgram(int code) {
    if (code == kPenrik.code) return &kPenrik;
    if (code == kSablo.code) return &kSablo;
    return nullptr;
}

BOOL QueryInstallInfo(HKEY root, const std::string& keyPath, const std::string& valueName,
                      const std::string& testText, std::string* out) {
    out->clear();
    HKEY key = nullptr;
    // The key is opened with read access only. If it cannot be opened, *out stays empty and the
    // result is FALSE.
    if (::RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    char buffer[256] = {};
    DWORD size = sizeof buffer - 1;  // keeps a terminator whatever the value holds
    DWORD type = 0;
    // A value of any type other than REG_SZ or REG_EXPAND_SZ leaves *out empty.
    if (::RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        *out = buffer;
    }
    ::RegCloseKey(key);
    // A substring test: a value of "D:\\Tools\\Foo" with test text "Foo" gives TRUE.
    return out->find(testText) != std::string::npos ? TRUE : FALSE;
}

std::string InstalledExecutable(const tagDrawingProgram& program, BOOL* installed) {
    std::string folder;
    *installed = QueryInstallInfo(HKEY_CURRENT_USER, program.keyPath, "InstallInfo", program.mustContain, &folder);
    if (!*installed) return std::string();
    char path[MAX_PATH * 2] = {};
    ::wsprintfA(path, program.exeFormat, folder.c_str(), program.exeName);
    return path;
}

CProcessSnapshot CProcessSnapshot::Take() {
    CProcessSnapshot snapshot;
    HANDLE handle = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // If the snapshot cannot be taken, the set is empty and Contains is false for every name.
    if (handle == INVALID_HANDLE_VALUE) return snapshot;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(handle, &entry); more; more = ::Process32Next(handle, &entry)) {
        snapshot.Add(entry.szExeFile);
    }
    ::CloseHandle(handle);
    return snapshot;
}

void CProcessSnapshot::Add(const std::string& exeName) { names_.insert(Lower(exeName)); }

// Both sides are lowered, so "PENRIK.EXE" matches a stored "penrik.exe".
bool CProcessSnapshot::Contains(const std::string& exeName) const { return names_.count(Lower(exeName)) != 0; }

// Starting from true, Update(false) gives kExited, a second Update(false) gives kNoChange, and
// Update(true) gives kStarted.
CRunningWatch::Edge CRunningWatch::Update(bool running) {
    Edge edge = kNoChange;
    if (lastRunning_ && !running) edge = kExited;
    if (!lastRunning_ && running) edge = kStarted;
    lastRunning_ = running;
    return edge;
}

void FinishPendingUninstalls(int code, std::vector<std::string>* ids) {
    // Emptied first, so the list holds only this call's removals.
    ids->clear();
    DeleteMaterialsByTypeAndStatus(code, *ids);
}

void ClearMaterialsIfReset(int code, std::vector<std::string>* ids) {
    // Emptied first, so each early return below leaves the list empty. An existing marker means no
    // reset happened.
    ids->clear();
    if (FlagFileExists(code)) return;
    // The marker goes first: a settings folder that is missing or refuses
    // the marker is no reset, and must not cost the user's materials.
    if (!CreateFlagFile(code)) return;

    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    // A failed query removes nothing.
    if (!db.SelectByType(rows, code)) return;
    CMtDlTabArray gone;
    CMtSoftHelper soft;
    for (const CMtDlTabStruct& row : rows) {
        if (row.GetStatus() != kMtStatusInstalled) continue;
        std::string place;
        // A row is skipped when its installed path cannot be found, is empty or still exists; only
        // recorded places that have disappeared are collected.
        if (!soft.GetInstalledPath(place, row.GetType(), row.GetName()) || place.empty() || PathExists(place)) continue;
        gone.push_back(row);
    }
    // The rows are collected first and removed after the loop. Each one loses its source folder,
    // and then all the records are deleted in one call.
    for (const CMtDlTabStruct& row : gone) {
        DeleteSourceFolder(row.GetId());
        ids->push_back(row.GetId());
    }
    if (!gone.empty()) db.DeleteRecords(gone);
}
