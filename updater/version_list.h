// files.xml, the server's version list, and its two local copies (the
// baseline list of the installed files and the new list just fetched), and
// the rule for what in a list may be fetched at all.
#pragma once

#include <string>
#include <vector>

struct CUListEntry {
    std::wstring name;  // path relative to the target folder
    std::wstring hash;  // SHA-256 of the content, 64 lower-case hex digits
};

struct CUVersionList {
    std::wstring mversion;
    std::wstring subversion;
    std::wstring lowversion;
    std::wstring fileUrl;
    std::vector<CUListEntry> files;
    std::wstring packageUrl;
    std::vector<CUListEntry> packages;
};

// False when the file is missing, not XML, or its root is not "updater".
bool ReadVersionList(const std::wstring& path, CUVersionList* list);
bool WriteVersionList(const std::wstring& path, const CUVersionList& list);

// 64 lower-case hexadecimal digits: the form the update server names its
// files by.
bool IsContentHash(const std::wstring& hash);
// A relative path that stays inside its folder: not empty, no drive, no
// ":", no ".." part, not absolute, no wildcard, no part that is a device
// name (device_name.h), and not "files.xml" (which would overwrite the list
// itself).
bool IsSafeEntryName(const std::wstring& name);
// Every file and package entry of the list has a safe name and a content
// hash. A list that fails this is not used at all.
bool IsUsableList(const CUVersionList& list);
