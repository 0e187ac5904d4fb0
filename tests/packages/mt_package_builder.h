// Builds material packages for tests and for the stand-in platform service:
// ZIP archives written here byte by byte, so that names, flags and damage are
// exactly what a test asks for. Portable C++ with zlib; builds for Windows
// and natively on Linux.
//
// Names and texts are bytes: the caller picks their encoding (GBK or UTF-8)
// and says which, as a ZIP writer on a Chinese Windows would.
#pragma once

#include <string>
#include <vector>

namespace mtpackage {

struct ZipItem {
    std::string name;  // "dir/" for a folder
    std::string data;
    bool utf8Name = false;  // sets the archive's UTF-8 name flag
    bool deflate = true;
    // The uncompressed size the archive claims, when not 0: a ZIP64 size in
    // the central directory, for packages that promise more than they hold.
    unsigned long long claimedSize = 0;
};

// A complete ZIP archive of the items, in the given order.
std::string BuildZip(const std::vector<ZipItem>& items);

struct PackageRecipe {
    std::string name = "brush";  // Name of the description, in descriptionEncoding
    // The encoding the description declares; its texts are written as given.
    std::string descriptionEncoding = "UTF-8";
    // The inner package's file name without ".mt", as stored in the outer
    // archive; empty: name. innerNameUtf8 false stores it as ANSI (GBK) bytes
    // without the UTF-8 flag.
    std::string innerName;
    bool innerNameUtf8 = true;
    std::string id = "5330120312345601";
    std::string guid = "7d3f2a9e-0c41-4b8e-9a55-1f0e2d6c8b11";
    std::string softType = "533";
    std::string mtType = "203";
    std::string score = "10";
    std::string version = "1";  // empty: no Version element
    bool thumbnail = true;
    std::vector<ZipItem> innerItems;  // the material's own files; empty: a default folder
};

// <BaseInfo> with the recipe's elements.
std::string BuildDescription(const PackageRecipe& recipe);
// The inner ".mt" archive: innerItems, or a folder brush with one picture.
std::string BuildInnerPackage(const PackageRecipe& recipe);
// The outer package: the description info.xml, the inner package
// "<innerName>.mt" and an optional thumbnail.png.
std::string BuildMaterialPackage(const PackageRecipe& recipe);

enum class Hostile {
    ZipSlip,              // inner entry "../../escaped.txt"
    Backslash,            // inner entry "..\\..\\escaped.txt"
    AbsolutePath,         // inner entries "/escaped.txt" and "C:\\escaped.txt"
    Colon,                // inner entry "brush:stream.txt"
    EmptyName,            // inner entry with an empty name
    Truncated,            // outer archive cut in half
    NotZip,               // outer file is plain text
    MissingDescription,   // no ".xml" in the outer package
    Version2,             // description Version "2"
    CaseCollision,        // inner top-level names differing only in case
    OuterZipSlip,         // outer entry "../../escaped.txt"
    ZipBomb,              // inner entry "brush/bomb.bin" claims 1 PiB
    OuterZipBomb,         // outer entry "bomb.bin" claims 1 PiB
};

// A package with the hostile trait on top of the recipe. Every entry that
// tries to leave the target is named "escaped.txt" so tests can look for it.
std::string BuildHostilePackage(Hostile kind, const PackageRecipe& recipe);
std::vector<Hostile> AllHostileKinds();
const char* HostileName(Hostile kind);

}  // namespace mtpackage
