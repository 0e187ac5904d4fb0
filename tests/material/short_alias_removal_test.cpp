// Removal guards against short (8.3) aliases: a material name that is the
// alias of a protected folder or of another entry deletes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "drawing_programs.h"
#include "material_data_root.h"
#include "mt_name_rules.h"
#include "mt_removal.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

// Creates every folder above the file (everything before the last backslash), writes one byte into
// it and returns the path, so a case can keep it and later check that the file survived. The path
// must contain a backslash.
std::string MakeFile(const std::string& path) {
    EnsureFolderExists(path.substr(0, path.rfind('\\')));
    WriteWholeFile(path, "x");
    return path;
}

// The members are set up in the order they are declared. root must come before programs, which is
// built in root's scratch folder. settings is the folder that Install returns; the Tool, Material
// and Tone subfolders used below hang off it.
class AliasRemoval : public ::testing::Test {
protected:
    AliasRemoval() : root("mtalias"), programs(root.Scratch()) { settings = programs.Install("Penrik", "2", "Program"); }
    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
};

// Each case puts keep.png in a real folder and takes that folder's short alias. All three removal
// calls get the alias as the material name, and all must return false. keep.png must still be
// there afterwards.
TEST_F(AliasRemoval, TheAliasOfAProtectedOrForeignFolderIsRefused) {
    const struct {
        const char* what;
        const char* type;
        const char* folder;  // below the settings folder: the folder the alias stands for
    } cases[] = {
        {"tool folder, kind beyond the tool table", "53301050", "\\Tool\\Effect Line"},
        {"category folder, kind without a category", "53301450", "\\Material\\尺子素材"},
        {"another folder of the material folder", "53301450", "\\Material\\Long Category Name"},
        {"another material's folder", "53301600", "\\Tone\\Another Material"},
    };
    for (const auto& c : cases) {
        const std::string folder = settings + c.folder;
        const std::string keep = MakeFile(folder + "\\keep.png");
        // If the volume gives no short name, the alias is empty or equals the folder's last name
        // component. The case would then test nothing, so the assertions stop it here.
        const std::string alias = testing_support::ShortAliasOf(folder);
        ASSERT_FALSE(alias.empty()) << c.what;
        ASSERT_NE(alias, folder.substr(folder.rfind('\\') + 1)) << c.what << ": the name has no alias";
        EXPECT_FALSE(DeleteInstalledMaterial(c.type, alias)) << c.what;
        // Test TheMaterialsOwnLongNameIsStillRemoved shows that a name ending in ".big" is taken
        // as the folder of that name. The alias with the suffix must be refused too.
        EXPECT_FALSE(DeleteInstalledMaterial(c.type, alias + ".big")) << c.what;
        EXPECT_FALSE(DeleteListedFiles(c.type, alias, "keep.png")) << c.what;
        EXPECT_TRUE(FileExists(keep)) << c.what << " (" << alias << ")";
    }
}

// The file list is colon-separated. own.png is removed. The alias names a different, existing
// file, so that file is skipped. The call still reports success because the listed file it owns
// was removed.
TEST_F(AliasRemoval, AListedAliasOfAnotherFileInThePlaceIsKept) {
    const std::string place = settings + "\\Tone\\dots";
    const std::string own = MakeFile(place + "\\own.png");
    const std::string users = MakeFile(place + "\\the user's own drawing.png");
    const std::string alias = testing_support::ShortAliasOf(users);
    ASSERT_NE("the user's own drawing.png", alias);
    EXPECT_TRUE(DeleteListedFiles("53301600", "dots", "own.png:" + alias));
    EXPECT_FALSE(FileExists(own));
    EXPECT_TRUE(FileExists(users));
}

// This is the other side of the refusals above. The real long name with ".big" still removes the
// whole material folder, not just its files.
TEST_F(AliasRemoval, TheMaterialsOwnLongNameIsStillRemoved) {
    const std::string place = settings + "\\Tone\\Another Material";
    MakeFile(place + "\\a.png");
    EXPECT_TRUE(DeleteInstalledMaterial("53301600", "Another Material.big"));
    EXPECT_FALSE(FileExists(place));
}

// IsRemovableBelow takes (path, base, protected list), and every check resolves short aliases to
// long form first. The alias of a protected folder is refused. So is the parent of a protected
// folder. So is a base that lies above the path rather than below it. An alias inside the base
// with nothing protected is allowed, so aliases are resolved rather than refused outright.
TEST(AliasPaths, GuardsCompareTheLongForm) {
    testing_support::ScratchFolder scratch("aliaspath");
    const std::string folder = scratch.File("Effect Line");
    MakeFile(folder + "\\inner\\file.png");
    const std::string alias = scratch.File(testing_support::ShortAliasOf(folder));
    ASSERT_NE(folder, alias);
    EXPECT_FALSE(IsRemovableBelow(alias, scratch.path(), {folder}));
    EXPECT_FALSE(IsRemovableBelow(scratch.path(), alias + "\\inner", {}));
    EXPECT_TRUE(IsRemovableBelow(alias + "\\inner", scratch.path(), {}));
    EXPECT_FALSE(IsRemovableBelow(alias, scratch.path(), {folder + "\\inner"}));

    // A name is accepted if it matches the entry exactly, differs only in case, or names nothing
    // at all. It is refused if it is the entry's short alias or a wildcard.
    EXPECT_TRUE(IsEntryNamedAsItIs(scratch.path(), "Effect Line"));
    EXPECT_TRUE(IsEntryNamedAsItIs(scratch.path(), "EFFECT LINE"));
    EXPECT_TRUE(IsEntryNamedAsItIs(scratch.path(), "missing"));
    EXPECT_FALSE(IsEntryNamedAsItIs(scratch.path(), testing_support::ShortAliasOf(folder)));
    EXPECT_FALSE(IsEntryNamedAsItIs(scratch.path(), "Effect*"));
    // The alias is expanded to the long form even when the tail of the path does not exist.
    EXPECT_EQ(folder + "\\inner\\missing", LongFullPath(alias + "\\inner\\missing"));
}

}  // namespace
