// A delete never walks a link: a link is removed alone and its target kept.
// Wine makes no links, so the link lookup is replaced: folders the test names
// count as links.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "file_utils.h"
#include "test_files.h"
#include "text_encoding.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

std::set<std::wstring> g_links;

bool TestLinkLookup(const std::wstring& path) {
    for (const std::wstring& link : g_links) {
        if (_wcsicmp(link.c_str(), path.c_str()) == 0) return true;
    }
    return false;
}

void AddLink(const std::string& path) { g_links.insert(AnsiToWide(path)); }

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
    AddLink(scratch.File("tree\\sub\\link"));
    EXPECT_TRUE(DeletePath(scratch.File("tree")));
    EXPECT_FALSE(FileExists(scratch.File("tree")));
}

// A folder with content that claims to be a link cannot be removed as one:
// then nothing of the tree goes, and what lies "behind the link" stays.
TEST_F(DeletePathLinks, LinkThatStaysKeepsTheWholeTree) {
    EnsureFolderExists(scratch.File("tree\\sub\\link"));
    WriteWholeFile(scratch.File("tree\\sub\\link\\target.txt"), "t");
    AddLink(scratch.File("tree\\sub\\link"));
    EXPECT_FALSE(DeletePath(scratch.File("tree")));
    EXPECT_TRUE(FileExists(scratch.File("tree\\sub\\link\\target.txt")));
    EXPECT_TRUE(FileExists(scratch.File("tree\\b.txt")));
}

TEST_F(DeletePathLinks, PathThatIsALinkIsNotWalked) {
    AddLink(scratch.File("tree"));
    EXPECT_FALSE(DeletePath(scratch.File("tree")));  // not empty: no real link
    EXPECT_TRUE(FileExists(scratch.File("tree\\sub\\a.txt")));
    AddLink(scratch.File("tree\\b.txt"));
    EXPECT_TRUE(DeletePath(scratch.File("tree\\b.txt")));
    EXPECT_FALSE(FileExists(scratch.File("tree\\b.txt")));
}

// A folder whose name the ANSI code page cannot hold (Thai here) is walked
// all the same: the link inside it is seen.
TEST_F(DeletePathLinks, LinksBelowNamesOfAnyLanguageAreSeen) {
    const std::wstring folder = AnsiToWide(scratch.File("tree")) + L"\\\u0e01\u0e02";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\link").c_str(), nullptr));
    HANDLE file = CreateFileW((folder + L"\\link\\target.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    g_links.insert(folder + L"\\link");
    EXPECT_FALSE(DeletePath(scratch.File("tree")));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"\\link\\target.txt").c_str()));
}

}  // namespace
