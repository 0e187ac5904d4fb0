// Process test and the removal of a local user's data.
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>

#include "account_name.h"
#include "file_utils.h"
#include "interface.h"
#include "mbcs_text.h"
#include "pathhelper.h"
#include "users_list.h"

bool CInterface::IsProcessRunning(const std::string& exeName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    // The drawing programs count at their first copy; any other name (this
    // program's own, typically) needs a second copy besides the caller.
    const int needed = (exeName == "Penrik.exe" || exeName == "Sablo.exe") ? 1 : 2;
    int matches = 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (std::strncmp(entry.szExeFile, exeName.c_str(), exeName.size()) == 0 && ++matches >= needed) break;
    }
    CloseHandle(snapshot);
    return matches >= needed;
}

std::string CInterface::MidMbcs(const std::string& text, int count, size_t start) {
    return ::MidMbcs(text, count, start);
}

void CInterface::DeleteFolderTree(const std::string& folder) {
    if (folder.empty()) return;
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::string path = folder + "\\" + entry.name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!entry.isFolder) {
            DeleteFileA(path.c_str());
        } else if (entry.isLink) {
            RemoveDirectoryA(path.c_str());  // a link: never delete what it points at
        } else {
            DeleteFolderTree(path);
        }
    }
    RemoveDirectoryA(folder.c_str());
}

void CInterface::RemoveLocalUser(const std::string& user) {
    // The short alias of another account's folder reaches that folder: only
    // a name the folder carries itself is this user's.
    if (IsPlainFolderName(user) && IsEntryNamedAsItIs(common::pathhelper::GetUsersMainFolder(), user)) {
        DeleteFolderTree(common::pathhelper::GetUserPrivateFolder(user));
    }

    // The user's own entry goes wherever it stands, and a list of any length
    // is read whole, so no other account is lost.
    CUsersListFile().Drop(user);
}
