// The package road of a package named on the command line, in-process on a
// scratch data root and a fake Penrik: what a sound package leaves behind,
// and that every refused package leaves the data root's Material folder, the
// drawing program's folders and the Download rows exactly as they were.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "command_line_install.h"
#include "des_cipher.h"
#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "message_box_hook.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "pathhelper.h"
#include "test_files.h"

namespace {

using mtpackage::Hostile;
using mtpackage::PackageRecipe;
using mtpackage::ZipItem;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;
using Result = CommandLineInstallResult;

// The texts of the message boxes the user sees. The success and failure boxes wrap the material's
// name in center tags, so the tests build the expected text from the recipe's name.
const char kSuccessSuffix[] = "素材安装成功！</center>";
const char kAlreadyInstalled[] = "<center>素材已安装<br>如需重新安装请使用Kestrin卸载后操作！</center>";
const char kUnsupportedVersion[] = "素材格式该版本不支持，请升级Kestrin软件！";

std::string FailureText(const std::string& name) { return "<center>" + name + "素材安装失败！</center>"; }

// Every entry below the folder, by relative path: "<folder>" or the file's
// bytes. The database file is left out: its rows are compared instead.
void ReadTree(const std::string& folder, const std::string& relative, std::map<std::string, std::string>& tree) {
    // Recursive walk keyed by the path relative to the first folder. Folders are entered as
    // "<folder>", so an empty folder still counts in a comparison. _stricmp skips Material.dat
    // under any capitalisation.
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::string path = folder + "\\" + entry.name;
        const std::string key = relative + entry.name;
        if (entry.isFolder) {
            tree[key] = "<folder>";
            ReadTree(path, key + "\\", tree);
        } else if (_stricmp(entry.name.c_str(), "Material.dat") != 0) {
            tree[key] = ReadWholeFile(path);
        }
    }
}

std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    ReadTree(folder, "", tree);
    return tree;
}

// Each Download row is flattened to its columns joined by "|", so two snapshots compare with ==,
// row order included.
std::vector<std::string> Rows() {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectAll(rows);
    std::vector<std::string> texts;
    for (const CMtDlTabStruct& row : rows) {
        texts.push_back(row.GetId() + "|" + row.GetGuid() + "|" + std::to_string(row.GetStatus()) + "|" +
                        row.GetName() + "|" + row.GetType() + "|" + row.GetDate() + "|" + row.GetScore() + "|" +
                        row.GetFilelist());
    }
    return texts;
}

// Everything a refused install must leave unchanged: the data root's Material tree, the Velmora
// tree under Documents, the temporary folder, and the Download rows.
struct State {
    std::map<std::string, std::string> material;
    std::map<std::string, std::string> programs;
    std::map<std::string, std::string> temp;
    std::vector<std::string> rows;
    bool operator==(const State& other) const {
        return material == other.material && programs == other.programs && temp == other.temp &&
               rows == other.rows;
    }
};

// Collects every file of that name, matched without regard to case, anywhere below the folder; it
// is used to find files a package wrote outside its place.
void FindNamed(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::string path = folder + "\\" + entry.name;
        if (entry.isFolder) FindNamed(path, name, found);
        else if (_stricmp(entry.name.c_str(), name.c_str()) == 0) found.push_back(path);
    }
}

// SelectById may return rows whose id is not exactly this one, so only an exact match is taken.
// When none matches, an empty CMtDlTabStruct is returned.
CMtDlTabStruct RowOf(const std::string& id) {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectById(rows, id);
    for (const CMtDlTabStruct& row : rows) {
        if (row.GetId() == id) return row;
    }
    return CMtDlTabStruct();
}

// Every other field keeps the PackageRecipe default; an empty id leaves the guid to name the
// material.
PackageRecipe Recipe(const std::string& id, const std::string& name) {
    PackageRecipe recipe;
    recipe.id = id;
    recipe.name = name;
    return recipe;
}

class CommandLineInstall : public ::testing::Test {
protected:
    // Members are built in declaration order, and root is declared before programs, so programs
    // gets an existing scratch area. Installing Penrik "2" gives the settings folder, and
    // Downloads holds the package files the tests save.
    CommandLineInstall() : root("cmdinstall"), programs(root.Scratch()) {
        settings = programs.Install("Penrik", "2", "Program");
        downloads = root.Scratch().File("Downloads");
        CreateDirectoryA(downloads.c_str(), nullptr);
        // Each message box is recorded and answered with 1 instead of being shown, so the tests
        // can read what the user would see. The destructor removes the answerer again.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            return 1;
        });
    }
    ~CommandLineInstall() override { SetMessageBoxAnswerer(nullptr); }

    std::string Save(const std::string& fileName, const std::string& bytes) {
        const std::string path = downloads + "\\" + fileName;
        WriteWholeFile(path, bytes);
        return path;
    }
    std::string SavePackage(const std::string& fileName, const PackageRecipe& recipe) {
        return Save(fileName, mtpackage::BuildMaterialPackage(recipe));
    }

    Result Install(const std::string& path) {
        // Clearing first means boxes and LastBox hold only this install's messages.
        boxes.clear();
        return InstallPackageFromCommandLine(path);
    }
    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back(); }

    // Each material's download folder in Sorc is named after its id. KindFolder is the folder for
    // this material kind under the installed program's settings.
    std::string Sorc() const { return root.Root() + "Material\\Sorc\\"; }
    std::string KindFolder() const { return settings + "\\Material\\尺子素材"; }

    // The braces follow the order of State's members: material, programs, temp, rows.
    State Snapshot() const {
        return {Tree(root.Root() + "Material"), Tree(DrawingPrograms::Documents() + "\\Velmora"), Tree(GetMtTempFolder()),
                Rows()};
    }

    // A material installed before, with another download beside it in Sorc.
    void InstallEarlierMaterials() {
        // The earlier material must install. The second folder holds only info.xml and has no row:
        // a download that was never installed.
        ASSERT_EQ(Result::kInstalled, Install(SavePackage("earlier.mtd", Recipe("5330120300000001", "earlier"))));
        EnsureFolderExists(Sorc() + "5330120300000002");
        WriteWholeFile(Sorc() + "5330120300000002\\info.xml", "downloaded, not installed");
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::string downloads;
    std::vector<std::string> boxes;
};

TEST_F(CommandLineInstall, SoundPackageIsInstalledAndRecorded) {
    PackageRecipe recipe;
    recipe.name = u8"\u6c34\u5f69\u7b14\u5237";  // 水彩笔刷
    // A folder entry "brush/", a file inside it and a file at the top. The row's file list then
    // names only the top-level entries, joined by ":", as "brush:brush.ini".
    recipe.innerItems = {{"brush/", "", false, true}, {"brush/tip.png", "tip", false, true},
                         {"brush.ini", "ini", false, true}};
    // The file name has a blank and Chinese characters. The checks below show that the folder in
    // Sorc is named by the recipe's id, and the success box by the material's name, never by the
    // file name.
    ASSERT_EQ(Result::kInstalled, Install(SavePackage("我的 笔刷.mtd", recipe)));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string("<center>水彩笔刷") + kSuccessSuffix, boxes[0]);

    const std::string source = Sorc() + recipe.id;
    EXPECT_TRUE(FileExists(source + "\\info.xml"));
    EXPECT_TRUE(FileExists(source + "\\水彩笔刷.mt"));
    EXPECT_TRUE(FileExists(source + "\\thumb.png"));
    EXPECT_FALSE(FileExists(Sorc() + "我的 笔刷"));
    EXPECT_EQ("tip", ReadWholeFile(KindFolder() + "\\水彩笔刷\\brush\\tip.png"));
    EXPECT_EQ("ini", ReadWholeFile(KindFolder() + "\\水彩笔刷\\brush.ini"));
    // The staging folder is gone.
    EXPECT_TRUE(ListFolder(GetMtTempFolder()).empty());

    CMtDlTabStruct row = RowOf(recipe.id);
    EXPECT_EQ(recipe.guid, row.GetGuid());
    EXPECT_EQ("水彩笔刷", row.GetName());
    EXPECT_EQ("53301203", row.GetType());
    EXPECT_EQ(kMtStatusInstalled, row.GetStatus());
    EXPECT_EQ("brush:brush.ini", row.GetFilelist());
    // The date is a 16-character text. The score is stored enciphered, and DesDecryptText reads it
    // back as "10".
    EXPECT_EQ(16u, row.GetDate().size()) << row.GetDate();
    std::string score;
    ASSERT_TRUE(DesDecryptText(row.GetScore(), &score));
    EXPECT_EQ("10", score);
}

TEST_F(CommandLineInstall, TheSamePackageTwiceIsRefusedTheSecondTime) {
    const std::string path = SavePackage("brush.mtd", PackageRecipe());
    ASSERT_EQ(Result::kInstalled, Install(path));
    // The snapshot is taken after the first install, so the refused second one must leave every
    // tree and row exactly as it found them.
    const State before = Snapshot();
    EXPECT_EQ(Result::kAlreadyInstalled, Install(path));
    EXPECT_EQ(kAlreadyInstalled, LastBox());
    EXPECT_TRUE(before == Snapshot());
}

// Where the package file's name meets a material id.
TEST_F(CommandLineInstall, PackagesNamedAfterAnIdKeepEveryFolderInItsPlace) {
    InstallEarlierMaterials();
    const std::string earlierSource = Sorc() + "5330120300000001";
    // The earlier material's files, kept to show that a package named after its id neither adds to
    // them nor moves them.
    const std::map<std::string, std::string> earlierFiles = Tree(earlierSource);
    ASSERT_FALSE(earlierFiles.empty());

    // Named after its own id.
    PackageRecipe own = Recipe("5330120300000010", "own");
    ASSERT_EQ(Result::kInstalled, Install(SavePackage(own.id + ".mtd", own)));
    EXPECT_TRUE(FileExists(Sorc() + own.id + "\\info.xml"));
    EXPECT_TRUE(FileExists(Sorc() + own.id + "\\own.mt"));

    // Named after another installed material's id: that material's folder
    // is neither mixed into nor carried off.
    PackageRecipe other = Recipe("5330120300000011", "other");
    ASSERT_EQ(Result::kInstalled, Install(SavePackage("5330120300000001.mtd", other)));
    EXPECT_TRUE(FileExists(Sorc() + other.id + "\\other.mt"));
    EXPECT_TRUE(earlierFiles == Tree(earlierSource));
    EXPECT_EQ(kMtStatusInstalled, RowOf("5330120300000001").GetStatus());

    // A left-over download folder of the id that nothing records is replaced.
    PackageRecipe orphan = Recipe("5330120300000012", "orphan");
    // A folder for this id with a stale file but no Download row: the install replaces its
    // contents.
    EnsureFolderExists(Sorc() + orphan.id);
    WriteWholeFile(Sorc() + orphan.id + "\\stale.txt", "stale");
    ASSERT_EQ(Result::kInstalled, Install(SavePackage("orphan.mtd", orphan)));
    EXPECT_FALSE(FileExists(Sorc() + orphan.id + "\\stale.txt"));
    EXPECT_TRUE(FileExists(Sorc() + orphan.id + "\\orphan.mt"));
}

TEST_F(CommandLineInstall, TheGuidStandsInForAMissingIdAndIsComparedWhole) {
    PackageRecipe recipe = Recipe("", "guided");
    CMtDbDlTabHelper db;
    CMtDlTabStruct longer;
    // A row whose id starts with the guid. Because the guid is compared as a whole, this row is
    // not taken for the new material, and the install goes ahead.
    longer.SetId(recipe.guid + "-2");  // begins with the guid, but is another material
    longer.SetStatus(kMtStatusInstalled);
    ASSERT_TRUE(db.WriteRecord(longer));

    ASSERT_EQ(Result::kInstalled, Install(SavePackage("guided.mtd", recipe)));
    EXPECT_TRUE(FileExists(Sorc() + recipe.guid + "\\guided.mt"));
    EXPECT_EQ("guided", RowOf(recipe.guid).GetName());
}

TEST_F(CommandLineInstall, AMissingDrawingProgramIsNamed) {
    PackageRecipe recipe = Recipe("4330120300000001", "sablo");
    // softType "433" names a drawing program the fixture never installed. The install stops with a
    // box naming that program, before anything changes.
    recipe.softType = "433";
    const State before = Snapshot();
    EXPECT_EQ(Result::kProgramMissing, Install(SavePackage("sablo.mtd", recipe)));
    EXPECT_EQ("<center>Sablo软件未安装！</center>", LastBox());
    EXPECT_TRUE(before == Snapshot());
}

// Packages that cannot be installed: the boxes the user sees, and nothing
// changed anywhere.
TEST_F(CommandLineInstall, RefusedPackagesChangeNothing) {
    InstallEarlierMaterials();
    // The failure cases are: no id and no guid; an eight-digit id; the guid ".." that would climb
    // out of Sorc; an inner name ending in a dot; version 2; and a ZIP holding only the
    // description of a sound recipe, with no inner package.
    PackageRecipe noKey = Recipe("", "nokey");
    noKey.guid = "";
    PackageRecipe shortId = Recipe("53301203", "shortid");
    PackageRecipe climbingGuid = Recipe("", "climbing");
    climbingGuid.guid = "..";
    PackageRecipe badInner = Recipe("5330120300000020", "badinner");
    badInner.innerName = "bad.";
    PackageRecipe versionTwo = Recipe("5330120300000021", "v2");
    versionTwo.version = "2";
    PackageRecipe sound = Recipe("5330120300000022", "noinner");

    const struct {
        const char* label;
        std::string fileName;
        std::string bytes;  // empty: no file at all
        Result result;
        std::vector<std::string> texts;  // every box, in order; "ErrorID" stands for the system error
    } cases[] = {
        {"no Id and no guid", "nokey.mtd", mtpackage::BuildMaterialPackage(noKey), Result::kFailed,
         {FailureText("nokey")}},
        {"Id of 8 digits", "shortid.mtd", mtpackage::BuildMaterialPackage(shortId), Result::kFailed,
         {FailureText("shortid")}},
        {"guid that climbs", "climbing.mtd", mtpackage::BuildMaterialPackage(climbingGuid), Result::kFailed,
         {FailureText("climbing")}},
        {"inner name ending in a dot", "badinner.mtd", mtpackage::BuildMaterialPackage(badInner), Result::kFailed,
         {FailureText("badinner")}},
        {"Version 2", "v2.mtd", mtpackage::BuildMaterialPackage(versionTwo), Result::kUnsupportedVersion,
         {kUnsupportedVersion}},
        {"missing file", "gone.mtd", "", Result::kFailed, {"ErrorID", FailureText("gone")}},
        {"not a ZIP file", "text.mtd", "just text", Result::kFailed, {FailureText("text")}},
        {"no inner package", "noinner.mtd",
         mtpackage::BuildZip({{"info.xml", mtpackage::BuildDescription(sound), false, true}}), Result::kFailed,
         {"ErrorID", FailureText("noinner")}},
        {"named after an installed id, no key", "5330120300000001.mtd", mtpackage::BuildMaterialPackage(noKey),
         Result::kFailed, {FailureText("nokey")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const State before = Snapshot();
        // Empty bytes means nothing is saved, so the path names a file that does not exist.
        const std::string path = c.bytes.empty() ? downloads + "\\" + c.fileName : Save(c.fileName, c.bytes);
        EXPECT_EQ(c.result, Install(path));
        ASSERT_EQ(c.texts.size(), boxes.size()) << LastBox();
        for (size_t i = 0; i < boxes.size(); ++i) {
            // For an "ErrorID" entry only the prefix "ErrorID: " is checked; the rest of the box
            // is the system error text.
            if (c.texts[i] == "ErrorID") EXPECT_EQ(0u, boxes[i].find("ErrorID: ")) << boxes[i];
            else EXPECT_EQ(c.texts[i], boxes[i]);
        }
        EXPECT_TRUE(before == Snapshot());
    }
    // The unrecorded download beside the earlier material survives every refused package.
    EXPECT_TRUE(FileExists(Sorc() + "5330120300000002\\info.xml"));
}

// The generator's hostile packages: nothing lands outside its place, the
// earlier materials stay, and what is refused changes nothing.
TEST_F(CommandLineInstall, HostileVariantsWriteNothingOutsideAndLoseNothing) {
    InstallEarlierMaterials();
    const std::string earlierFile = KindFolder() + "\\earlier\\brush\\brush.png";
    ASSERT_TRUE(FileExists(earlierFile));
    // Starting at 100 and adding one before each use gives every variant its own 16-digit id:
    // serial 101 gives "53301203000" + "101" + "01" = 5330120300010101.
    int serial = 100;
    for (Hostile kind : mtpackage::AllHostileKinds()) {
        SCOPED_TRACE(mtpackage::HostileName(kind));
        ++serial;
        PackageRecipe recipe = Recipe("53301203000" + std::to_string(serial) + "01", "variant" + std::to_string(serial));
        const State before = Snapshot();
        const Result result = Install(Save(recipe.name + ".mtd", mtpackage::BuildHostilePackage(kind, recipe)));
        // Damaged, non-ZIP or oversized archives and a missing description fail with the failure
        // box. Version 2 is refused. In both cases nothing changes. Every other kind installs,
        // with its row marked installed.
        switch (kind) {
            case Hostile::Truncated:
            case Hostile::NotZip:
            case Hostile::OuterZipBomb:
            case Hostile::MissingDescription:
            case Hostile::ZipBomb:
                EXPECT_EQ(Result::kFailed, result);
                EXPECT_EQ(FailureText(recipe.name), LastBox());
                EXPECT_TRUE(before == Snapshot());
                break;
            case Hostile::Version2:
                EXPECT_EQ(Result::kUnsupportedVersion, result);
                EXPECT_TRUE(before == Snapshot());
                break;
            default:  // climbing or odd names are refused, the rest installs
                EXPECT_EQ(Result::kInstalled, result);
                EXPECT_EQ(kMtStatusInstalled, RowOf(recipe.id).GetStatus());
                EXPECT_TRUE(FileExists(Sorc() + recipe.id + "\\info.xml"));
                break;
        }
        // After every variant, whatever it did, no escaped.txt may exist under the scratch area or
        // Documents. The earlier material's file, its file list "brush" and the unrecorded
        // download must all still be there.
        std::vector<std::string> escaped;
        FindNamed(root.Scratch().path(), "escaped.txt", escaped);
        FindNamed(DrawingPrograms::Documents(), "escaped.txt", escaped);
        // The streamed message is only built when the check fails, so escaped[0] is read only when
        // the vector is not empty.
        EXPECT_TRUE(escaped.empty()) << escaped[0];
        EXPECT_TRUE(FileExists(earlierFile));
        EXPECT_EQ("brush", RowOf("5330120300000001").GetFilelist());
        EXPECT_TRUE(FileExists(Sorc() + "5330120300000002\\info.xml"));
    }
}

}  // namespace
