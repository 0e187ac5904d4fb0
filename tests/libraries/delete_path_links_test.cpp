// A delete never walks a link: a link is removed alone and its target kept.
// Wine makes no links, so the link lookup is replaced: folders the test names
// count as links.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "file_utils.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

std::set<std::string> g_links;

bool TestLinkLookup(const std::string& path) { return g_links.count(path) != 0; }

class DeletePathLinks : public ::testing::Test {
protected:
    DeletePathLinks() : scratch("deletelinks") {
        previous = SetLinkLookup(&TestLinkLookup);
        EnsureFolderExists(scratch.File("tree\\sub"));
        WriteWholeFile(scratch.File("tree\\sub\\a.txt"), "a");
        WriteWholeFile(scratch.File("tree\\b.txt"), "b");
    }
    ~DeletePathLinks() override {
        SetLinkLookup(previous);
        g_links.clear();
    }

    testing_support::ScratchFolder scratch;
    LinkLookup previous = nullptr;
};

TEST_F(DeletePathLinks, PlainTreeIsDeleted) {
    EXPECT_TRUE(DeletePath(scratch.File("tree")));
    EXPECT_FALSE(FileExists(scratch.File("tree")));
}

// An empty folder stands in for a link that can be removed; a link's target
// would stay where it is.
TEST_F(DeletePathLinks, LinkInsideIsRemovedAloneThenTheRest) {
    EnsureFolderExists(scratch.File("tree\\sub\\link"));
    g_links.insert(scratch.File("tree\\sub\\link"));
    EXPECT_TRUE(DeletePath(scratch.File("tree")));
    EXPECT_FALSE(FileExists(scratch.File("tree")));
}

// A folder with content that claims to be a link cannot be removed as one:
// then nothing of the tree goes, and what lies "behind the link" stays.
TEST_F(DeletePathLinks, LinkThatStaysKeepsTheWholeTree) {
    EnsureFolderExists(scratch.File("tree\\sub\\link"));
    WriteWholeFile(scratch.File("tree\\sub\\link\\target.txt"), "t");
    g_links.insert(scratch.File("tree\\sub\\link"));
    EXPECT_FALSE(DeletePath(scratch.File("tree")));
    EXPECT_TRUE(FileExists(scratch.File("tree\\sub\\link\\target.txt")));
    EXPECT_TRUE(FileExists(scratch.File("tree\\b.txt")));
}

TEST_F(DeletePathLinks, PathThatIsALinkIsNotWalked) {
    g_links.insert(scratch.File("tree"));
    EXPECT_FALSE(DeletePath(scratch.File("tree")));  // not empty: no real link
    EXPECT_TRUE(FileExists(scratch.File("tree\\sub\\a.txt")));
    g_links.insert(scratch.File("tree\\b.txt"));
    EXPECT_TRUE(DeletePath(scratch.File("tree\\b.txt")));
    EXPECT_FALSE(FileExists(scratch.File("tree\\b.txt")));
}

}  // namespace
