// Taking material packages apart: the outer package (description and inner
// ".mt" package) into the material's download folder, and the inner package
// into a drawing program's folder with the list of what was written.
//
// Every entry name goes through the ZIP utilities' rule first: a name that
// could climb out of the target folder is refused, never cleaned up.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Unpacks every safe entry under the folder. FALSE when the archive cannot
// be opened or read, the folder cannot be used or its disk has no room for
// what the archive claims to hold (then nothing is written); refused and
// unwritable entries are skipped.
BOOL UnzipAll(const std::string& archivePath, const std::string& folder);

// Unpacks an inner package into the folder; a top-level folder or file that
// would collide with an existing entry (compared without regard to case, as
// the file system does, and with every entry's short alias too) gets a free
// numbered name. A top-level folder whose entries are spread over the archive
// stays one folder; a top-level file that comes again gets a name of its own.
// Appends to fileList the top-level names written, joined with ":". FALSE
// when the archive cannot be opened or read, or when nothing at all could be
// written. afterEntry, when given, is called after each entry written.
BOOL ExtractPackageTree(const std::string& archivePath, const std::string& folder, std::string& fileList,
                        const std::function<void()>& afterEntry = nullptr);

// Free names in the folder for entries about to be moved in (name, whether
// it is a folder), by the rules of ExtractPackageTree: each the first free
// one of its walk, none equal to another. An empty text for a name without
// a free one.
std::vector<std::string> FreeNamesFor(const std::string& folder, const std::vector<std::pair<std::string, bool>>& names);

// The path itself when its last component is free in its folder, else the
// first free numbered variant: brush -> brush(1) -> brush(2), brush.ini ->
// brush(1).ini. A name taken under any name (an entry's short alias too) is
// not free. The folder is listed at most once. Empty when no free name is
// found.
std::string UniquePath(const std::string& path);

class CAnalysisMtInfoPack {
public:
    virtual ~CAnalysisMtInfoPack() = default;

    void SetPackageFile(const std::string& path, const std::string& fileName);
    // The folder text ends with "\".
    void SetTargetFolder(const std::string& folder);

    // Unpacks the package into <target folder><package name>.
    BOOL Extract();
    BOOL ParseName();
    BOOL UnzipToFolder();
    // Looks for <unpacked folder>\*.mt.
    BOOL FindPackage();

    std::string GetName() const { return packageName_; }
    std::string GetFoundName() const { return foundName_; }
    std::string GetUnpackedFolder() const { return unpackedFolder_; }

    // "%04d-%02d-%02d %02d:%02d", current UTC time.
    static std::string NowText();
    // TRUE for an existing file or folder; else shows the system error.
    static BOOL FileExists(const std::string& path);
    static void ShowLastError();

private:
    std::string packagePath_;
    std::string targetFolder_;
    std::string unpackedFolder_;
    std::string packageName_;
    std::string foundName_;
};
