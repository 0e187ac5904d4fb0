// Whether the installation drive has room.
#pragma once

#include <windows.h>

#include "nsis_plugin.h"

// Free bytes of the drive whose root is given ("C:\"), all of them, not the
// part a quota leaves the user. False when they cannot be read. Replaceable
// for tests; SetFreeSpaceLookup returns the lookup it replaces, and null puts
// back the system's.
using FreeSpaceLookup = bool (*)(const tstring& root, ULONGLONG* freeBytes);
FreeSpaceLookup SetFreeSpaceLookup(FreeSpaceLookup lookup);

// "1" when the drive of the installation folder has at least requiredMb
// (decimal text) whole megabytes free, "0" when not, "2" when the folder is
// not on a drive (it does not begin "X:\") or its free space cannot be read.
tstring TestFreeSpace(const tstring& installFolder, const tstring& requiredMb);
