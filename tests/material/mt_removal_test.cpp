// Removal of installed and downloaded materials, and the folders a removal
// must never touch whatever the database says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_programs.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "mt_removal.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

const char kPenrikTone[] = "53301600";      // installs into <settings>\Tone
const char kPenrikCategory[] = "53301203";  // installs into <settings>\Material\尺子素材

class MaterialRemoval : public ::testing::Test {
protected:
    // Both drawing programs are installed into the scratch folder. settings is the 533 program's
    // settings folder, and sablo is the 433 program's folder.
    MaterialRemoval() : root("mtremove"), programs(root.Scratch()) {
        settings = programs.Install("Penrik", "2", "Program");
        sablo = programs.Install("Sablo", "3", "App");
        // The kind folders exist before any removal, so the protected check can prove they
        // survive.
        EnsureFolderExists(settings + "\\Tool\\Pen");
        EnsureFolderExists(settings + "\\Material\\尺子素材");
        EnsureFolderExists(settings + "\\Tone\\Tovemar");
        // This is the source folder under the data root, where downloaded packs are kept per id.
        EnsureFolderExists(root.Root() + "Material\\Sorc");
    }

    // Creates the parent folders, then a one-byte file. The path is returned so a test can keep it
    // as guard.
    std::string MakeFile(const std::string& path) {
        EnsureFolderExists(path.substr(0, path.rfind('\\')));
        WriteWholeFile(path, "x");
        return path;
    }

    // Every folder a removal must leave in place, with a file in it.
    void ExpectProtectedFoldersIntact() {
        // The list covers the settings folder, each kind root and subfolder, and both source
        // roots.
        for (const std::string& folder : {settings, settings + "\\Tool", settings + "\\Tool\\Pen",
                                          settings + "\\Material", settings + "\\Material\\尺子素材",
                                          settings + "\\Tone", settings + "\\Tone\\Tovemar",
                                          root.Root() + "Material\\Sorc", root.Root() + "Material"}) {
            EXPECT_TRUE(FileExists(folder)) << folder;
        }
        // Every test that calls this sets guard first, to a file next to or above the material's
        // place.
        EXPECT_TRUE(FileExists(guard)) << guard;
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::string sablo;
    std::string guard;
};

TEST_F(MaterialRemoval, ListedFilesAreDeletedThenTheEmptyPlace) {
    // The place is named by the stem of "dots.big".
    std::string place = settings + "\\Tone\\dots";
    MakeFile(place + "\\a\\inner.png");
    MakeFile(place + "\\b\\inner.png");
    MakeFile(place + "\\a.ini");
    // "b/" with its trailing slash still names b. The place is removed at the end, while the Tone
    // folder above it stays.
    EXPECT_TRUE(DeleteListedFiles(kPenrikTone, "dots.big", "a:b/"));
    EXPECT_FALSE(FileExists(place));
    EXPECT_TRUE(FileExists(settings + "\\Tone"));
}

TEST_F(MaterialRemoval, PlaceWithOtherFilesIsKept) {
    std::string place = settings + "\\Tone\\dots";
    MakeFile(place + "\\a\\inner.png");
    MakeFile(place + "\\other.png");
    // "." and " " would name the place itself.
    EXPECT_TRUE(DeleteListedFiles(kPenrikTone, "dots", "a:.: :. "));
    // The listed folder a is removed. other.png is not listed, so it and the place remain.
    EXPECT_FALSE(FileExists(place + "\\a"));
    EXPECT_TRUE(FileExists(place + "\\other.png"));
}

TEST_F(MaterialRemoval, HostileNamesAndListsDeleteNothingOutsideThePlace) {
    guard = MakeFile(settings + "\\Tone\\keep.png");
    MakeFile(settings + "\\Tool\\Pen\\pen.ini");
    std::string place = settings + "\\Tone\\dots";
    MakeFile(place + "\\a.png");

    // "dots " would name the place of the material dots.
    const char* const names[] = {"", "..", "..\\..", "*", "?", "a/b", "C:\\Windows", ".x", "dots ", " "};
    // Each hostile name must be refused by both calls before any file is touched.
    for (const char* name : names) {
        EXPECT_FALSE(DeleteInstalledMaterial(kPenrikTone, name)) << name;
        EXPECT_FALSE(DeleteListedFiles(kPenrikTone, name, "a.png")) << name;
    }
    EXPECT_TRUE(FileExists(place + "\\a.png"));
    // Items that would climb or match everything are passed over.
    EXPECT_TRUE(DeleteListedFiles(kPenrikTone, "dots", "..:..\\..\\keep.png:*:/:a.png"));
    EXPECT_FALSE(FileExists(place));
    ExpectProtectedFoldersIntact();
    EXPECT_TRUE(FileExists(settings + "\\Tool\\Pen\\pen.ini"));
}

TEST_F(MaterialRemoval, KindFoldersAreNeverAnInstalledPlace) {
    guard = MakeFile(settings + "\\Tool\\Pen\\pen.ini");
    MakeFile(settings + "\\Material\\尺子素材\\ruler.png");
    // Kind 150 has no subfolder, so the name alone sits below the settings
    // folder; kind 46 lies beyond the tool table, so the name sits in Tool.
    for (const char* name : {"Tool", "tool", "Material", "TONE"}) {
        EXPECT_FALSE(DeleteInstalledMaterial("53301150", name)) << name;
    }
    // Kind 46 resolves to Tool itself, so "Pen" would name the protected Tool\Pen folder.
    EXPECT_FALSE(DeleteInstalledMaterial("53301046", "Pen"));
    // The stem of "pen.large" is "pen", which names Tool\Pen when case is ignored.
    EXPECT_FALSE(DeleteInstalledMaterial("53301046", "pen.large"));
    // Kind 209 maps to the Material folder itself, so this name would be a protected category
    // folder.
    EXPECT_FALSE(DeleteInstalledMaterial("53301209", "尺子素材"));
    // "x/.." would resolve to the kind folder itself.
    EXPECT_FALSE(DeleteInstalledMaterial("53301501", "x/.."));
    ExpectProtectedFoldersIntact();
    EXPECT_TRUE(FileExists(settings + "\\Material\\尺子素材\\ruler.png"));
}

TEST_F(MaterialRemoval, SourceFolderNeedsAValidId) {
    guard = MakeFile(root.Root() + "Material\\Sorc\\5330120312345601\\pack.mt");
    // Each text is refused: an empty text, climbing texts, a 15-character id and a wildcard.
    for (const char* id : {"", "..", "5330120312345601\\..", "533012031234560", "*", "5330120312345601\\.."}) {
        EXPECT_FALSE(DeleteSourceFolder(id)) << id;
    }
    ExpectProtectedFoldersIntact();
    // A valid id removes only its own folder. Sorc stays.
    EXPECT_TRUE(DeleteSourceFolder("5330120312345601"));
    EXPECT_FALSE(FileExists(root.Root() + "Material\\Sorc\\5330120312345601"));
    EXPECT_TRUE(FileExists(root.Root() + "Material\\Sorc"));
}

// Overload of the first file's helper that also sets the file list.
CMtDlTabStruct Row(const std::string& id, const std::string& type, const std::string& name, int status,
                   const std::string& files) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetType(type);
    row.SetName(name);
    row.SetStatus(status);
    row.SetFilelist(files);
    return row;
}

TEST_F(MaterialRemoval, AllOfAProgramGoesAndTheOtherStays) {
    CMtDbDlTabHelper db;
    ASSERT_TRUE(db.WriteRecords({Row("5330120300000101", kPenrikCategory, "ruler", 5, "ruler"),
                                 Row("5330160000000201", kPenrikTone, "dots.big", 6, "a"),
                                 Row("..\\..\\..\\..\\x", kPenrikTone, "..", 5, ".."),
                                 Row("4330120300000301", "43301203", "cube", 5, "cube")}));
    MakeFile(settings + "\\Material\\尺子素材\\ruler\\ruler\\r.png");
    MakeFile(settings + "\\Tone\\dots\\a\\d.png");
    MakeFile(sablo + "\\Material\\3D\\cube\\cube\\c.png");
    for (const char* id : {"5330120300000101", "5330160000000201", "4330120300000301"}) {
        MakeFile(root.Root() + "Material\\Sorc\\" + id + "\\pack.mt");
    }
    guard = MakeFile(settings + "\\Tone\\keep.png");

    std::vector<std::string> ids;
    ASSERT_TRUE(DeleteMaterialsByType(533, ids));
    // Every row of program 533 is reported in write order, including the row with the path-like
    // id.
    EXPECT_EQ((std::vector<std::string>{"5330120300000101", "5330160000000201", "..\\..\\..\\..\\x"}), ids);
    EXPECT_FALSE(FileExists(settings + "\\Material\\尺子素材\\ruler"));
    EXPECT_FALSE(FileExists(settings + "\\Tone\\dots"));
    EXPECT_FALSE(FileExists(root.Root() + "Material\\Sorc\\5330120300000101"));
    // The 433 program's installed files and its source pack stay.
    EXPECT_TRUE(FileExists(sablo + "\\Material\\3D\\cube\\cube\\c.png"));
    EXPECT_TRUE(FileExists(root.Root() + "Material\\Sorc\\4330120300000301\\pack.mt"));
    ExpectProtectedFoldersIntact();

    CMtDlTabArray left;
    ASSERT_TRUE(db.SelectAll(left));
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("4330120300000301", left[0].GetId());
}

TEST_F(MaterialRemoval, FinishingUninstallsRemovesOnlyRowsInUninstall) {
    CMtDbDlTabHelper db;
    // Only the status-6 row counts as pending uninstall. The status-5 row must survive, both on
    // disk and in the table.
    ASSERT_TRUE(db.WriteRecords({Row("5330160000000201", kPenrikTone, "dots", 6, "a:a.ini"),
                                 Row("5330160000000301", kPenrikTone, "lines", 5, "b")}));
    MakeFile(settings + "\\Tone\\dots\\a\\d.png");
    MakeFile(settings + "\\Tone\\dots\\a.ini");
    MakeFile(settings + "\\Tone\\lines\\b\\l.png");

    std::vector<std::string> ids;
    ASSERT_TRUE(DeleteMaterialsByTypeAndStatus(533, ids));
    EXPECT_EQ((std::vector<std::string>{"5330160000000201"}), ids);
    EXPECT_FALSE(FileExists(settings + "\\Tone\\dots"));
    EXPECT_TRUE(FileExists(settings + "\\Tone\\lines\\b\\l.png"));
    CMtDlTabArray left;
    ASSERT_TRUE(db.SelectAll(left));
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("5330160000000301", left[0].GetId());
}

}  // namespace
