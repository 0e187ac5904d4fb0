// ZIP utilities over minizip and zlib: open an archive (no password), list
// its entries, unpack one entry to a path, close.
//
// Entry names come from files a user double-clicks and from the network. A
// name that is absolute, holds a drive, ":" or a ".." component (with "/" or
// "\" as separator), a wildcard or a device name is refused: such an entry is
// listed as unsafe and is never unpacked. Unpacking only ever writes inside
// the base folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ZipEntryInfo {
    // The entry's relative path in the ANSI code page, "/" between the parts,
    // ending in "/" for a folder. Empty for a refused entry.
    std::string name;
    // The name as stored in the archive (for messages only).
    std::string rawName;
    bool isFolder = false;
    bool isSafe = false;
};

class CZipArchive {
public:
    CZipArchive();
    virtual ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // FALSE when the file is missing, not a ZIP archive or its directory is
    // broken.
    BOOL Open(const std::string& archivePath);
    void Close();
    BOOL IsOpen() const { return handle_ != nullptr; }

    // The folder everything is unpacked under; it must exist.
    BOOL SetBaseFolder(const std::string& folder);

    // -1 when no archive is open.
    int GetEntryCount() const;
    // What the safe file entries claim to unpack to, added up. minizip never
    // hands out more than an entry claims, so this bounds what unpacking
    // writes, however small the archive.
    unsigned long long GetUnpackedSize() const;
    // TRUE when the volume of the base folder has room for GetUnpackedSize
    // and a reserve left over: an archive that would fill the disk is
    // refused before anything is written.
    BOOL HasRoomToUnpack() const;
    BOOL GetEntry(int index, ZipEntryInfo& entry) const;

    // Unpacks a safe entry to the path, which must lie inside the base
    // folder; missing folders are created. A folder entry creates the
    // folder. A file whose data fails its check (the bytes written must be
    // the recorded size, with the recorded CRC) is removed again.
    BOOL UnpackEntryTo(int index, const std::string& destination);
    // The same, to the base folder and the entry's own relative path.
    BOOL UnpackEntry(int index);

    // The rule for entry names, on its own: the cleaned relative name or
    // FALSE. utf8 tells whether the archive marks the name as UTF-8.
    static BOOL CleanEntryName(const std::string& rawName, bool utf8, std::string& name, bool& isFolder);

private:
    struct Entry {
        ZipEntryInfo info;
        unsigned long long directoryOffset = 0;
        unsigned long long entryNumber = 0;
        unsigned long long unpackedSize = 0;
        unsigned long crc = 0;  // the recorded CRC-32 of the unpacked data
    };

    void* handle_;  // minizip's unzFile
    std::vector<Entry> entries_;
    std::wstring baseFolder_;  // full path, no trailing separator
};
