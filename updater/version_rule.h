// Which update the installed version needs, and what to fetch for it.
#pragma once

#include <map>
#include <string>

#include "version_list.h"

enum UpdateType : int {
    kUpToDate = 0,
    kForcedPackage = 1,
    kOptionalPackage = 2,
    kSmallUpdate = 3,
    kCompareFailed = 255,
};

// Orders two versions of dot-separated decimal fields as numbers, field by
// field, a missing field counting as 0 (so 1.10 is above 1.9, and 07 equals
// 7). False when either is empty or holds anything but digits and dots.
bool CompareVersions(const std::wstring& a, const std::wstring& b, int* order);

// The installed version against the new list: forced when the installed
// major version is below the list's lowest allowed one, optional when the
// list's major version is above it, small when the majors are equal and the
// list's sub-version is above the installed one, else up to date (an
// installed version newer than the list is up to date too). Unreadable
// versions fail.
UpdateType DecideUpdateType(const std::wstring& installedMajor, const std::wstring& installedSub,
                            const CUVersionList& fresh);

struct CUDownloadItem {
    std::wstring url;   // base + "/" + hash
    std::wstring name;  // relative path under the target folder
    std::wstring hash;  // what the fetched bytes must hash to
};

// Keyed by the entry's name (without regard to case): two entries with the
// same content still give two files.
typedef std::map<std::wstring, CUDownloadItem> CUDownloadList;

// The entries of the new list that differ from the entry at the same
// position of the baseline list (by name or hash); an entry without a
// partner is fetched.
CUDownloadList BuildDownloadList(const std::wstring& baseUrl, const std::vector<CUListEntry>& fresh,
                                 const std::vector<CUListEntry>& baseline);
