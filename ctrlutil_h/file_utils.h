// Folder creation and the shell's file operations (ANSI paths).
#pragma once

#include <map>
#include <string>
#include <vector>

// Creates the folder and every missing parent; returns 1 always.
int EnsureFolderExists(const std::string& path);

// Shell delete of a file or a folder with its contents, without
// confirmation, without the recycle bin and without any window (no error
// box, no progress): callers may run inside a silent uninstall. A link is
// removed alone, never walked: the path itself when it is one, and every
// link found inside the folder before the rest goes. When a link inside
// cannot be removed, nothing is deleted. True on success.
bool DeletePath(const std::string& path);
bool MovePath(const std::string& from, const std::string& to);
bool CopyPath(const std::string& from, const std::string& to);

// The user's documents folder, or an empty text.
std::string GetMyDocumentsFolder();

// One entry of a folder listing.
struct FolderEntry {
    std::string name;  // the entry's own name, without its folder
    bool isFolder = false;
    bool isLink = false;  // a reparse point (link or junction)
};

// The entries of the folder whose names match the wildcard pattern ("*",
// "*.xml"), without "." and "..", in the order the file system lists them.
// Empty when nothing matches or the folder cannot be listed; the thread's
// last error then tells which.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern = "*");

// How many folder listings ListFolder and CFolderNames have made in this
// process. Choosing free names lists the place once per package however many
// names it hands out; the count lets tests hold it to that without a clock.
long FolderListingCount();

// Whether the entry is a link (a symbolic link, junction or other reparse
// point), for deletes that must not walk into one. The lookup is
// replaceable because Wine makes no links; SetLinkLookup returns the lookup
// it replaces, and null puts back the file-attribute lookup. The lookup
// gets full UTF-16 paths: names of any language reach it.
using LinkLookup = bool (*)(const std::wstring& path);
LinkLookup SetLinkLookup(LinkLookup lookup);
bool IsLink(const std::string& path);
// Short (8.3) aliases. Every long name on disk also answers to a short
// alias ("EFFECT~1"); opening, listing or deleting by the alias reaches the
// long-named entry, while GetFullPathName keeps the alias as written. Paths
// that guard a delete or choose a free name are therefore compared in their
// long form.

// The full path with the part that exists in its long form (each alias
// replaced by the name it stands for); the part that does not exist is kept
// as given. Empty when the path cannot be made full.
std::wstring LongFullPathW(const std::wstring& path);
std::string LongFullPath(const std::string& path);

// TRUE when folder\name names no entry, or names one under this very name
// (case aside) and not as the alias of a longer name. A name holding a
// separator or a wildcard is never taken as it stands.
bool IsEntryNamedAsItIs(const std::string& folder, const std::string& name);

// The names a folder's entries answer to: each entry's own name and its
// short alias, without regard to case. Listed once; the free-name search
// asks here instead of the file system for each candidate.
class CFolderNames {
public:
    // Lists the folder (nothing is taken when it cannot be listed).
    explicit CFolderNames(const std::string& folder);
    // TRUE when an entry answers to the name; isFolder and ownName then tell
    // what that entry is and its own (long) name.
    bool Find(const std::string& name, bool* isFolder = nullptr, std::string* ownName = nullptr) const;
    // Records a name taken after the listing.
    void Add(const std::string& name, bool isFolder);

private:
    struct Taken {
        std::string ownName;
        bool isFolder;
    };
    std::map<std::wstring, Taken> taken_;  // by upper-case name
};
