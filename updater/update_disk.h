// The update folders under the program folder: "Update", "Update\Package"
// (installer packages) and "Update\UpdateFiles" (single files and the
// baseline list).
#pragma once

#include <string>

// The updater's small file helpers.
// True when the folder is there afterwards: found or created.
bool EnsureFolder(const std::wstring& path);
// The full path of the running program's file.
std::wstring OwnProgramPath();

class CUDisk {
public:
    // Each folder in turn; an existing one is accepted. 0x1000 at the first
    // that can be neither found nor created, else 0.
    int CreateFolders(const std::wstring& programFolder);
    // 2 when the path is not a folder. Deletes every file and subfolder in
    // it; a link (junction or symbolic link) is removed itself, never
    // followed. 0x1001 at the first failed deletion. With removeItself the
    // folder goes too.
    int EmptyFolder(const std::wstring& folder, bool removeItself);
    // As EmptyFolder, keeping the folder and a file "files.xml" (any case)
    // directly in it.
    int EmptyFolderKeepList(const std::wstring& folder);

private:
    int Empty(const std::wstring& folder, bool keepList);
};
