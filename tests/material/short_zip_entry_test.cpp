// Short ZIP entries: an entry whose data ends before its recorded size, or
// whose data has another CRC, fails and leaves no file.
#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "analysis_mt_info_pack.h"
#include "mt_package_builder.h"
#include "test_files.h"
#include "zip_utils.h"

namespace {

using testing_support::FileExists;

// zlib CRC-32 of the bytes, starting from 0.
uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Writes value little-endian into the four bytes at at. at + 3 must lie inside archive.
void Patch32(std::string& archive, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A one-entry archive holding the data, whose headers record the size and
// the CRC given instead of the data's own.
std::string ArchiveClaiming(const std::string& data, bool deflate, uint32_t recordedSize, uint32_t recordedCrc) {
    // Builds the archive from the real data, then overwrites only the uncompressed size and the
    // CRC. The compressed size and the stored bytes stay true, so only the declared result is
    // false.
    std::string archive = mtpackage::BuildZip({{"entry.bin", data, false, deflate}});
    // In the ZIP format the local header keeps its CRC at offset 14 and its uncompressed size at
    // 22; the central directory entry keeps them at 16 and 24. Both copies are patched so a reader
    // cannot fall back on either one.
    const size_t local = archive.find("PK\x03\x04");
    const size_t central = archive.find("PK\x01\x02");
    Patch32(archive, local + 14, recordedCrc);
    Patch32(archive, local + 22, recordedSize);
    Patch32(archive, central + 16, recordedCrc);
    Patch32(archive, central + 24, recordedSize);
    return archive;
}

// written and recorded can differ, and crcOfOtherContent can be set or not. This allows three
// mismatches: wrong size only, wrong CRC only, or both.
struct ShortEntryCase {
    const char* what;
    bool deflate;
    size_t written;   // the bytes the archive really holds
    size_t recorded;  // the size its headers record
    bool crcOfOtherContent;
};

// Every short case writes 100 bytes but records 5000. For example, "stored, ends early, CRC of
// what it holds" has a CRC that matches its 100 bytes, so only the size check can catch it.
const ShortEntryCase kCases[] = {
    {"stored, ends early, CRC of the full content", false, 100, 5000, true},
    {"deflated, ends early, CRC of the full content", true, 100, 5000, true},
    {"stored, ends early, CRC of what it holds", false, 100, 5000, false},
    {"deflated, ends early, CRC of what it holds", true, 100, 5000, false},
    {"stored, full size, CRC of other content", false, 5000, 5000, true},
    {"deflated, full size, CRC of other content", true, 5000, 5000, true},
};

TEST(ShortZipEntries, AnEntryFailingItsCheckFailsAndLeavesNoFile) {
    testing_support::ScratchFolder scratch("shortzip");
    const std::string full(5000, 'k');
    for (const ShortEntryCase& c : kCases) {
        // If the size is full and the CRC is of other content, the data is 5000 'j' bytes checked
        // against the CRC of 5000 'k' bytes, so the lengths agree and only the CRC differs.
        // Otherwise the data is the first written bytes of full.
        const std::string data = c.crcOfOtherContent && c.written == c.recorded ? std::string(5000, 'j')
                                                                                : full.substr(0, c.written);
        const uint32_t crc = c.crcOfOtherContent ? Crc(full) : Crc(data);
        const std::string archivePath = scratch.File("short.zip");
        testing_support::WriteWholeFile(archivePath,
                                        ArchiveClaiming(data, c.deflate, static_cast<uint32_t>(c.recorded), crc));
        const std::string out = scratch.File("out");
        // out is created fresh for each case and removed at the end of the loop. A file left by
        // the previous case therefore cannot satisfy or spoil this one.
        CreateDirectoryA(out.c_str(), nullptr);

        CZipArchive archive;
        ASSERT_TRUE(archive.Open(archivePath)) << c.what;
        ASSERT_TRUE(archive.SetBaseFolder(out)) << c.what;
        // Both paths are checked: the single-entry unpack and the whole-package extraction. Each
        // must fail, leave no entry.bin, and, for the package, add nothing to the list.
        EXPECT_FALSE(archive.UnpackEntry(0)) << c.what;
        EXPECT_FALSE(FileExists(out + "\\entry.bin")) << c.what;
        archive.Close();

        std::string list;
        EXPECT_FALSE(ExtractPackageTree(archivePath, out, list)) << c.what;
        EXPECT_FALSE(FileExists(out + "\\entry.bin")) << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
        testing_support::RemoveTree(out);
    }
}

// The same patching with the true size and CRC unpacks with both methods. This shows the failures
// above come from the mismatch, not from patching the headers.
TEST(ShortZipEntries, AnEntryOfItsRecordedSizeAndCrcUnpacks) {
    testing_support::ScratchFolder scratch("fullzip");
    for (bool deflate : {false, true}) {
        const std::string data(5000, 'k');
        const std::string archivePath = scratch.File("full.zip");
        testing_support::WriteWholeFile(archivePath, ArchiveClaiming(data, deflate, 5000, Crc(data)));
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(archivePath));
        ASSERT_TRUE(archive.SetBaseFolder(scratch.path()));
        EXPECT_TRUE(archive.UnpackEntry(0)) << deflate;
        EXPECT_EQ(data, testing_support::ReadWholeFile(scratch.File("entry.bin"))) << deflate;
    }
}

}  // namespace
