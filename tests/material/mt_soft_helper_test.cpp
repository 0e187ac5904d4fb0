// Type codes, ids, the kind-to-folder table and the drawing programs'
// folders from the registry and the documents folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_programs.h"
#include "mt_name_rules.h"
#include "mt_soft_helper.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::ScratchFolder;

// The first three characters give the program, the next two the group, and the rest the kind.
// "5330120" parses with kind 20, a six-character text fails with all zeros, and non-digit parts
// read as 0 without failing: "abc01x03" gives 0, 1, 0.
TEST(MaterialCodes, TypeTextsParseIntoProgramGroupAndKind) {
    const struct {
        const char* text;
        BOOL parses;
        int program, group, kind;
    } cases[] = {
        {"53301003", TRUE, 533, 1, 3}, {"43301208", TRUE, 433, 1, 208}, {"5330120", TRUE, 533, 1, 20},
        {"533010", FALSE, 0, 0, 0},    {"", FALSE, 0, 0, 0},            {"abc01x03", TRUE, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // A fresh param per case shows what a failed parse leaves in it.
        CMtSoftParam param;
        EXPECT_EQ(c.parses, ParseType(c.text, param)) << c.text;
        EXPECT_EQ(c.program, param.GetProgramCode()) << c.text;
        EXPECT_EQ(c.group, param.GetGroup()) << c.text;
        EXPECT_EQ(c.kind, param.GetKind()) << c.text;
    }
}

TEST(MaterialCodes, IdsParseIntoTypeSerialAndSuffix) {
    CMtIdParam id;
    // A 16-character id splits into the 8-character type, a 6-digit serial and a 2-digit suffix.
    // Fourteen characters fail.
    ASSERT_TRUE(CMtIdParam::Parse("5330100312345601", id));
    EXPECT_EQ(533, id.GetSoftParam().GetProgramCode());
    EXPECT_EQ(3, id.GetSoftParam().GetKind());
    EXPECT_EQ(123456, id.GetSerial());
    EXPECT_EQ(1, id.GetSuffix());
    EXPECT_FALSE(CMtIdParam::Parse("53301003123456", id));
    // GetRealId returns the serial text, or empty text for a malformed id.
    EXPECT_EQ("123456", GetRealId("5330100312345601"));
    EXPECT_EQ("", GetRealId("53301003123456"));
}

TEST(MaterialCodes, IdsAndNameStemsThatMayBecomePaths) {
    const struct {
        const char* id;
        bool valid;
    } ids[] = {{"5330100312345601", true}, {"533010031234560", false}, {"53301003123456011", false},
               {"5330100312345..1", false}, {"..\\..\\..\\Window", false}, {"", false}};
    // Only exactly 16 digits are accepted. Dots, separators, a wrong length and empty text are
    // rejected.
    for (const auto& c : ids) EXPECT_EQ(c.valid, IsValidMaterialId(c.id)) << c.id;

    const struct {
        const char* stem;
        bool safe;
    } stems[] = {{"brush", true},   {"水彩笔刷", true}, {"pen(1)", true},  {"pen.ini", true}, {"", false},
                 {"..", false},     {"a..b", false},    {"a\\b", false},   {"a/b", false},    {"C:", false},
                 {"*", false},      {"br?sh", false},   {"乗", true},  // GBK 81 5C
                 {"brush ", false}, {"a.", false},      {" ", false}};
    // Rejected stems include separators, "..", a drive colon, wildcards, a trailing dot or space,
    // and empty text. Non-ASCII text is judged by whole characters.
    for (const auto& c : stems) EXPECT_EQ(c.safe, IsSafeNameStem(c.stem)) << c.stem;
    // The stem drops everything from the dot onward.
    EXPECT_EQ("brush", NameStem("brush.large"));
    EXPECT_EQ("brush", NameStem("brush"));
}

TEST(MaterialCodes, RemovablePathsLieStrictlyInsideAndAboveNoProtectedFolder) {
    // The cases check that a path lies strictly below base, compared without case and with either
    // slash, and that it does not equal a guarded folder, even with a trailing separator.
    const std::string base = "C:\\Docs\\Velmora\\Penrik Ver2 Settings";
    const std::vector<std::string> guarded = {base + "\\Tone", base + "\\Tone\\Tovemar"};
    const struct {
        std::string path;
        bool removable;
    } cases[] = {
        {base + "\\Tone\\dots", true},          {base + "\\tone\\TOVEMAR\\dots", true},
        {base + "/Material/x", true},               {base, false},
        {base + "\\", false},                     {base + "\\Tone", false},
        {base + "\\TONE\\tovemar\\", false},  {base + "\\Tone\\..\\..\\x", false},
        {base + "\\Tone\\dots\\..", false},   {base + " Old\\x", false},
        {"C:\\Docs\\Velmora", false},           {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.removable, IsRemovableBelow(c.path, base, guarded)) << c.path;
}

// Kinds from 1 to the tool count map to named Tool folders, taking ToolFolderName at kind minus
// one. The next kind gets bare "\Tool\". Unknown kinds and programs give empty text.
TEST(MaterialCodes, KindsMapToTheirSubfolders) {
    const struct {
        int program, kind;
        std::string subfolder;
    } cases[] = {
        {533, 1, "\\Tool\\Pen"},
        {533, 45, std::string("\\Tool\\") + ToolFolderName(533, 44)},
        {533, 46, "\\Tool\\"},
        {433, 40, std::string("\\Tool\\") + ToolFolderName(433, 39)},
        {433, 41, "\\Tool\\"},
        {533, 150, ""},
        {533, 201, "\\Material\\平面素材"},
        {533, 203, "\\Material\\尺子素材"},
        {433, 203, "\\Material\\3D"},
        {533, 208, "\\Material\\其他"},
        {433, 206, "\\Material\\"},
        {533, 209, "\\Material\\"},
        {533, 501, "\\Tone\\Tovemar"},
        {433, 600, "\\Tone\\"},
        {533, 801, ""},
        {533, 0, ""},
        {999, 203, ""},
    };
    CMtSoftHelper helper;
    for (const auto& c : cases) {
        CMtSoftParam param;
        param.SetProgramCode(c.program);
        param.SetKind(c.kind);
        // Pre-filled so the test proves the call overwrites it, even with empty text.
        std::string subfolder = "stale";
        helper.GetToolFolderName(param, subfolder);
        EXPECT_EQ(c.subfolder, subfolder) << c.program << " " << c.kind;
    }
    EXPECT_EQ(45, ToolFolderCount(533));
    EXPECT_EQ(40, ToolFolderCount(433));
}

TEST(MaterialCodes, ProgramNamesAndKeys) {
    CMtSoftHelper helper;
    // The program comes from the first three characters. An unknown program or a text that is too
    // short gets the default name.
    EXPECT_EQ("Penrik", helper.GetSoftDisplayName("53301003"));
    EXPECT_EQ("Sablo", helper.GetSoftDisplayName("43301003"));
    EXPECT_EQ("未知", helper.GetSoftDisplayName("63301003"));
    EXPECT_EQ("未知", helper.GetSoftDisplayName("533"));
    // A registry key exists only for known programs.
    EXPECT_EQ("Software\\Velmora\\Penrik", helper.GetRegKeyPath(533));
    EXPECT_EQ("", helper.GetRegKeyPath(633));
}

class DrawingProgramFolders : public ::testing::Test {
protected:
    // programs writes the registry values and folders that the helper reads.
    DrawingProgramFolders() : scratch("mtfolders"), programs(scratch) {}
    ScratchFolder scratch;
    DrawingPrograms programs;
    CMtSoftHelper helper;
};

TEST_F(DrawingProgramFolders, VersionComesFromTheRegistry) {
    std::string folder;
    // With no key the version is 1, and the settings folder is built from that version.
    EXPECT_EQ(1, helper.GetVersion(533));  // no key at all
    ASSERT_TRUE(helper.GetSettingsFolder(folder, 533));
    EXPECT_EQ(DrawingPrograms::SettingsFolder("Penrik", 1), folder);

    programs.SetValue("Penrik", "Ver", "1.5");
    // Only the integer part counts: "1.5" reads as 1 and "2.1" as 2.
    EXPECT_EQ(1, helper.GetVersion(533));
    programs.SetValue("Penrik", "Ver", "2.1");
    ASSERT_TRUE(helper.GetSettingsFolder(folder, 533));
    EXPECT_EQ(DrawingPrograms::SettingsFolder("Penrik", 2), folder);

    programs.SetValue("Sablo", "InstallInfo", "C:\\Sablo");  // key without "Ver"
    // A key without a Ver value gives 0, not 1.
    EXPECT_EQ(0, helper.GetVersion(433));
    EXPECT_FALSE(helper.GetSettingsFolder(folder, 633));
}

TEST_F(DrawingProgramFolders, ExecutablesFollowTheInstallFolder) {
    EXPECT_EQ("", helper.GetExecutablePath(533));
    programs.SetValue("Penrik", "InstallInfo", "D:\\Apps\\Penrik");
    programs.SetValue("Sablo", "InstallInfo", "D:\\Apps\\Sablo");
    // The executable is the install folder, the program's subfolder and its name. It is empty text
    // when InstallInfo is absent or the program is unknown.
    EXPECT_EQ("D:\\Apps\\Penrik\\Program\\Penrik.exe", helper.GetExecutablePath(533));
    EXPECT_EQ("D:\\Apps\\Sablo\\App\\Sablo.exe", helper.GetExecutablePath(433));
    EXPECT_EQ("", helper.GetExecutablePath(633));
}

TEST_F(DrawingProgramFolders, InstallFolderIsCreatedForMaterialKindsOnly) {
    std::string settings = programs.Install("Penrik", "2", "Program");
    std::string exe;
    std::string folder;
    // Material kinds get their folder created, and the call returns true.
    EXPECT_TRUE(helper.GetInstallFolder(exe, folder, "53301203"));
    EXPECT_EQ(settings + "\\Material\\尺子素材", folder);
    EXPECT_TRUE(FileExists(folder));
    EXPECT_EQ(scratch.File("PenrikInstall") + "\\Program\\Penrik.exe", exe);

    EXPECT_TRUE(helper.GetInstallFolder(exe, folder, "53301501"));
    EXPECT_EQ(settings + "\\Tone\\Tovemar", folder);

    // A tool folder belongs to the drawing program: it is never created.
    EXPECT_FALSE(helper.GetInstallFolder(exe, folder, "53301001"));
    EXPECT_EQ(settings + "\\Tool\\Pen", folder);
    EXPECT_FALSE(FileExists(folder));

    std::string place;
    // The installed place is the kind folder plus the name's stem.
    EXPECT_TRUE(helper.GetInstalledPath(place, "53301203", "brush.large"));
    EXPECT_EQ(settings + "\\Material\\尺子素材\\brush", place);
    EXPECT_TRUE(helper.GetInstalledPath(place, "53301600", "dots"));
    EXPECT_EQ(settings + "\\Tone\\dots", place);
}

TEST_F(DrawingProgramFolders, NotInstalledProgramHasNoInstallFolder) {
    std::string exe;
    std::string folder = "unchanged";
    // Settings folder computed but missing, no executable.
    EXPECT_FALSE(helper.GetInstallFolder(exe, folder, "43301203"));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ("", exe);
}

}  // namespace
