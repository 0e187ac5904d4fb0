/*
 * Answers the installer's free-space test. The first three characters of the install folder must
 * form a drive root; that drive's total free bytes come from a replaceable lookup and are compared
 * in whole megabytes with the required amount.
 */
#include "disk_space.h"

#include <cstdlib>

namespace {

bool SystemFreeSpace(const tstring& root, ULONGLONG* freeBytes) {
    ULARGE_INTEGER available, total, totalFree;
    if (!GetDiskFreeSpaceEx(root.c_str(), &available, &total, &totalFree)) return false;
    *freeBytes = totalFree.QuadPart;
    return true;
}

FreeSpaceLookup g_freeSpace = &SystemFreeSpace;

bool IsDriveRoot(const tstring& root) {
    if (root.size() != 3 || root[1] != _T(':') || (root[2] != _T('\\') && root[2] != _T('/'))) return false;
    const TCHAR letter = root[0];
    return (letter >= _T('A') && letter <= _T('Z')) || (letter >= _T('a') && letter <= _T('z'));
}

}  // namespace

FreeSpaceLookup SetFreeSpaceLookup(FreeSpaceLookup lookup) {
    FreeSpaceLookup previous = g_freeSpace;
    g_freeSpace = lookup ? lookup : &SystemFreeSpace;
    return previous;
}

tstring TestFreeSpace(const tstring& installFolder, const tstring& requiredMb) {
    const tstring root = installFolder.substr(0, 3);
    ULONGLONG freeBytes = 0;
    if (!IsDriveRoot(root) || !g_freeSpace(root, &freeBytes)) return _T("2");
    // The decimal 64-bit conversion; a negative requirement is always met.
    const long long required = _tcstoi64(requiredMb.c_str(), nullptr, 10);
    // Rounded down to whole megabytes: 1,572,864 free bytes count as 1 MB.
    const ULONGLONG freeMb = freeBytes / 1048576;
    // A requirement of zero, or a text with no leading number (which reads as 0), also gives "1".
    if (required <= 0) return _T("1");
    return freeMb >= static_cast<ULONGLONG>(required) ? _T("1") : _T("0");
}
