// Free names against short aliases and their cost: an inner package whose
// top-level names are the aliases of entries in the place overwrites
// nothing, and hundreds of colliding names cost one listing of the place.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "analysis_mt_info_pack.h"
#include "file_utils.h"
#include "mt_package_builder.h"
#include "test_files.h"

namespace {

using mtpackage::ZipItem;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Every entry built here carries the data "new", so each check can tell a file the extraction
// wrote from the "old" one the test put in the place beforehand.
ZipItem Item(const std::string& name, const std::string& data = "new") { return {name, data, false, true}; }

// Each test gets its own scratch folder with an empty "place" subfolder that every extraction
// writes into, so a test sees only the entries it made itself.
class FreeNames : public ::testing::Test {
protected:
    FreeNames() : scratch("freenames") {
        place = scratch.File("place");
        CreateDirectoryA(place.c_str(), nullptr);
    }
    std::string Extract(const std::vector<ZipItem>& items) {
        // The counter gives every call a fresh archive name, so an earlier archive in the scratch
        // folder is never overwritten while the place keeps what it unpacked.
        const std::string archive = scratch.File("inner" + std::to_string(++count) + ".mt");
        WriteWholeFile(archive, mtpackage::BuildZip(items));
        std::string list;
        EXPECT_TRUE(ExtractPackageTree(archive, place, list));
        return list;
    }
    testing_support::ScratchFolder scratch;
    std::string place;
    int count = 0;
};

// Windows resolves a short alias to the entry that owns it, so an archive whose top-level name is
// that alias would write into the existing entry unless the alias counts as taken.
TEST_F(FreeNames, TheAliasOfAnEntryInThePlaceIsTaken) {
    const struct {
        const char* what;
        const char* existing;  // what the place holds
        bool isFolder;
        const char* inside;  // the entry below the alias (folders only)
    } cases[] = {
        {"another material's folder", "Effect Line", true, "\\keep.png"},
        {"the user's own file", "the user's drawing.png", false, ""},
        {"a Chinese folder", "水彩笔刷素材", true, "\\keep.png"},
    };
    for (const auto& c : cases) {
        const std::string existing = place + "\\" + c.existing;
        const std::string kept = existing + c.inside;
        if (c.isFolder) CreateDirectoryA(existing.c_str(), nullptr);
        WriteWholeFile(kept, "old");
        const std::string alias = testing_support::ShortAliasOf(existing);
        ASSERT_FALSE(alias.empty()) << c.what;
        // If the volume gave the entry no separate short name, the alias equals the long name and
        // the case would test nothing, so it stops here.
        ASSERT_NE(c.existing, alias) << c.what << ": the name has no alias";

        // UniquePath must treat the alias as an occupied name and hand back another path.
        EXPECT_NE(place + "\\" + alias, UniquePath(place + "\\" + alias)) << c.what;
        const std::string top = c.isFolder ? alias + "/keep.png" : alias;
        const std::string list = Extract({Item(top)});
        EXPECT_EQ("old", ReadWholeFile(kept)) << c.what;
        // The reported top-level name must be a new one, and the file written under it must hold
        // "new" while the kept file still reads "old".
        EXPECT_NE(alias, list) << c.what;
        EXPECT_TRUE(IsEntryNamedAsItIs(place, list)) << c.what << ": " << list;
        EXPECT_EQ("new", ReadWholeFile(place + "\\" + list + (c.isFolder ? "\\keep.png" : ""))) << c.what;
    }
}

// 150 rounds of x.png and y.png give 300 entries, and every entry after the first two collides
// with an earlier one.
TEST_F(FreeNames, AlternatingCollidingNamesListThePlaceOnce) {
    std::vector<ZipItem> items;
    const int kRounds = 150;
    for (int i = 0; i < kRounds; ++i) {
        items.push_back(Item("x.png", "x" + std::to_string(i)));
        items.push_back(Item("y.png", "y" + std::to_string(i)));
    }
    // Listing the place again for every name made such a package take
    // seconds; the cost is counted in listings, which no load changes.
    const long listingsBefore = FolderListingCount();
    const std::string list = Extract(items);
    EXPECT_EQ(1, FolderListingCount() - listingsBefore);
    // Every file is kept under a name of its own.
    EXPECT_EQ("x0", ReadWholeFile(place + "\\x.png"));
    EXPECT_EQ("y1", ReadWholeFile(place + "\\y(1).png"));
    EXPECT_EQ("x" + std::to_string(kRounds - 1), ReadWholeFile(place + "\\x(" + std::to_string(kRounds - 1) + ").png"));
    EXPECT_EQ(static_cast<size_t>(2 * kRounds), ListFolder(place).size());
    // The list keeps the order of the archive's entries, so it must begin with the first two
    // rounds.
    EXPECT_EQ(0u, list.find("x.png:y.png:x(1).png:y(1).png:"));
}

// The b entry sits between the two a entries. Both a files still land in one folder, a(1) on the
// second run, and that folder is listed once.
TEST_F(FreeNames, ATopLevelFolderSpreadOverTheArchiveStaysOneFolder) {
    EXPECT_EQ("a:b", Extract({Item("a/1.png"), Item("b/1.png"), Item("a/2.png")}));
    EXPECT_TRUE(testing_support::FileExists(place + "\\a\\2.png"));
    EXPECT_EQ("a(1):b(1)", Extract({Item("a/1.png"), Item("b/1.png"), Item("a/2.png")}));
    EXPECT_TRUE(testing_support::FileExists(place + "\\a(1)\\2.png"));
}

}  // namespace

namespace {

TEST_F(FreeNames, AnOuterPackageNamedAsAnAliasUnpacksNowhere) {
    const std::string other = place + "\\Another Material";
    CreateDirectoryA(other.c_str(), nullptr);
    WriteWholeFile(other + "\\info.xml", "old");
    const std::string alias = testing_support::ShortAliasOf(other);
    ASSERT_NE("Another Material", alias);
    // The package file carries the alias as its name, so the folder it would unpack into resolves
    // to the existing "Another Material" folder, and Extract must refuse.
    const std::string package = scratch.File(alias + ".mtd");
    WriteWholeFile(package, mtpackage::BuildZip({Item("info.xml")}));
    CAnalysisMtInfoPack pack;
    pack.SetPackageFile(package, "");
    pack.SetTargetFolder(place + "\\");
    EXPECT_FALSE(pack.Extract());
    EXPECT_EQ("old", ReadWholeFile(other + "\\info.xml"));
}

}  // namespace
