// The removal behind DVK_Material's exports never deletes through a link:
// not below a linked material, settings or kind folder, and not into a
// linked place. Wine makes no links, so the link lookup is replaced: the
// folders a test names count as links (an empty folder stands for a link
// that can be removed, a folder with content for one that cannot).
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "drawing_programs.h"
#include "file_utils.h"
#include "material_cleanup.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "test_files.h"
#include "text_encoding.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

std::set<std::string> g_links;

bool TestLinkLookup(const std::wstring& path) {
    for (const std::string& link : g_links) {
        if (_wcsicmp(AnsiToWide(link).c_str(), path.c_str()) == 0) return true;
    }
    return false;
}

CMtDlTabStruct Row(const std::string& id, const std::string& type, const std::string& name) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetType(type);
    row.SetName(name);
    row.SetStatus(5);
    return row;
}

size_t RowCount() {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectAll(rows);
    return rows.size();
}

class CleanupLinks : public ::testing::Test {
protected:
    CleanupLinks() : root("cleanuplinks"), programs(root.Scratch()) {
        previous = SetLinkLookup(&TestLinkLookup);
        penrik = programs.Install("Penrik", "2", "Program");
        programs.Install("Sablo", "3", "App");
        place = penrik + "\\Tone\\dots";
        source = root.Root() + "Material\\Sorc\\5330160000000101";
        MakeFile(place + "\\file.png");
        MakeFile(source + "\\pack.mt");
        CMtDbDlTabHelper().WriteRecord(Row("5330160000000101", "53301600", "dots"));
    }
    ~CleanupLinks() override {
        SetLinkLookup(previous);
        g_links.clear();
    }

    static void MakeFile(const std::string& path) {
        EnsureFolderExists(path.substr(0, path.rfind('\\')));
        WriteWholeFile(path, "x");
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    LinkLookup previous = nullptr;
    std::string penrik;
    std::string place;
    std::string source;
};

TEST_F(CleanupLinks, NothingGoesWhenAFolderOnTheWayIsALink) {
    const std::string dataRoot = root.Root().substr(0, root.Root().size() - 1);
    const std::vector<std::string> linked = {
        dataRoot, root.Root() + "Material", root.Root() + "Material\\Sorc", penrik, penrik + "\\Tone",
        penrik + "\\Material", DrawingPrograms::Documents() + "\\Velmora"};
    for (const std::string& link : linked) {
        g_links = {link};
        RemoveAllMaterialsOfType(533);
        EXPECT_TRUE(FileExists(place + "\\file.png")) << link;
        EXPECT_TRUE(FileExists(source + "\\pack.mt")) << link;
        EXPECT_EQ(1u, RowCount()) << link;
    }
    g_links.clear();
    RemoveAllMaterialsOfType(533);
    EXPECT_FALSE(FileExists(place));
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(0u, RowCount());
}

// A linked installed place is removed as a link: what it points at stays.
TEST_F(CleanupLinks, LinkedPlaceIsRemovedAlone) {
    testing_support::RemoveTree(place);
    CreateDirectoryA(place.c_str(), nullptr);
    g_links = {place};
    RemoveAllMaterialsOfType(533);
    EXPECT_FALSE(FileExists(place));
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(0u, RowCount());
}

// A link inside the download folder that cannot be removed as a link keeps
// the whole folder; the row goes all the same.
TEST_F(CleanupLinks, LinkInsideThatStaysKeepsItsFolder) {
    MakeFile(source + "\\elsewhere\\precious.txt");
    g_links = {source + "\\elsewhere"};
    RemoveAllMaterialsOfType(533);
    EXPECT_TRUE(FileExists(source + "\\elsewhere\\precious.txt"));
    EXPECT_FALSE(FileExists(place));
    EXPECT_EQ(0u, RowCount());
}

}  // namespace
