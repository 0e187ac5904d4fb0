// Material packages: unpacking, free names, description readers, the hostile
// variants of the generator, and a package's whole way into a fake Penrik
// settings folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "analysis_mt_info_pack.h"
#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "message_box_hook.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "mt_soft_helper.h"
#include "mt_web_process.h"
#include "test_files.h"
#include "zip_utils.h"

namespace {

using mtpackage::Hostile;
using mtpackage::PackageRecipe;
using mtpackage::ZipItem;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Entries built here default to the data "data", which is the content the checks read back, for
// example after UnpackEntryTo.
ZipItem Item(const std::string& name, const std::string& data = "data") { return {name, data, false, true}; }

// Every file of the tree whose name is the given one.
void FindNamed(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::string path = folder + "\\" + entry.name;
        // The walk descends into every subfolder. Names are compared with _stricmp, so a match
        // that differs only in case is found too.
        if (entry.isFolder) FindNamed(path, name, found);
        else if (_stricmp(entry.name.c_str(), name.c_str()) == 0) found.push_back(path);
    }
}

// Replaces message boxes with an answerer that records each text and answers 1, so Install runs
// without dialogs. The lambda captures this, which is why the destructor clears the answerer
// before the object is gone.
class SilentBoxes {
public:
    SilentBoxes() {
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            texts.push_back(text);
            return 1;
        });
    }
    ~SilentBoxes() { SetMessageBoxAnswerer(nullptr); }
    std::vector<std::string> texts;
};

// ------------------------------------------------------------ inner packages

class InnerPackage : public ::testing::Test {
protected:
    InnerPackage() : scratch("mtinner") {
        place = scratch.File("place");
        CreateDirectoryA(place.c_str(), nullptr);
    }
    std::string Pack(const std::vector<ZipItem>& items) {
        std::string path = scratch.File("inner" + std::to_string(++count) + ".mt");
        WriteWholeFile(path, mtpackage::BuildZip(items));
        return path;
    }
    // Extraction is expected to succeed here, so a test that feeds refused or broken archives
    // calls ExtractPackageTree itself.
    std::string Extract(const std::vector<ZipItem>& items) {
        std::string list;
        EXPECT_TRUE(ExtractPackageTree(Pack(items), place, list));
        return list;
    }

    ScratchFolder scratch;
    std::string place;
    int count = 0;
};

// A second run of the same tree collides with "top", so the whole tree moves under "top(1)". For
// files the number goes before the extension: a.png becomes a(1).png.
TEST_F(InnerPackage, TopLevelFoldersAndFilesAreListedAndGetFreeNamesOnCollision) {
    const std::vector<ZipItem> tree = {Item("top/", ""), Item("top/a.png"), Item("top/sub/", ""),
                                       Item("top/sub/b.png")};
    EXPECT_EQ("top", Extract(tree));
    EXPECT_TRUE(FileExists(place + "\\top\\a.png"));
    EXPECT_TRUE(FileExists(place + "\\top\\sub\\b.png"));
    EXPECT_EQ("top(1)", Extract(tree));
    EXPECT_TRUE(FileExists(place + "\\top(1)\\sub\\b.png"));

    EXPECT_EQ("a.png:b.png", Extract({Item("a.png"), Item("b.png")}));
    EXPECT_EQ("a(1).png:b(1).png", Extract({Item("a.png"), Item("b.png")}));
}

// No entry exists for the folder itself; it is still created once from the file paths and listed
// once.
TEST_F(InnerPackage, FilesWithoutFolderEntriesLandInTheirFolder) {
    EXPECT_EQ("top", Extract({Item("top/a.png"), Item("top/b.png")}));
    EXPECT_TRUE(FileExists(place + "\\top\\a.png"));
    EXPECT_TRUE(FileExists(place + "\\top\\b.png"));
}

// The numbering restarts at 1 and takes the lowest free number. With brush and brush(3) present
// the answer is brush(1); once brush(1) exists it is brush(2), and brush(3) plays no part.
TEST_F(InnerPackage, FreeNamesCountOnFromTheCollidingName) {
    CreateDirectoryA((place + "\\brush").c_str(), nullptr);
    CreateDirectoryA((place + "\\brush(3)").c_str(), nullptr);
    EXPECT_EQ(place + "\\brush(1)", UniquePath(place + "\\brush"));
    CreateDirectoryA((place + "\\brush(1)").c_str(), nullptr);
    EXPECT_EQ(place + "\\brush(2)", UniquePath(place + "\\brush"));

    WriteWholeFile(place + "\\pen.ini", "x");
    // The number goes before the extension, and a name without an extension simply gets it
    // appended, as readme(1) shows. A name nobody holds comes back unchanged.
    EXPECT_EQ(place + "\\pen(1).ini", UniquePath(place + "\\pen.ini"));
    WriteWholeFile(place + "\\readme", "x");
    EXPECT_EQ(place + "\\readme(1)", UniquePath(place + "\\readme"));
    // The file system ignores case, so the free name does too.
    EXPECT_EQ(place + "\\BRUSH(2)", UniquePath(place + "\\BRUSH"));
    EXPECT_EQ(place + "\\free", UniquePath(place + "\\free"));
}

// Within one archive, Brush and brush name the same folder on disk. The first keeps its name and
// "upper", the second gets brush(1), and Pen.ini and pen.ini work the same way.
TEST_F(InnerPackage, CaseOnlyCollisionsOverwriteNothing) {
    EXPECT_EQ("Brush:brush(1):Pen.ini:pen(1).ini",
              Extract({Item("Brush/", ""), Item("Brush/a.png", "upper"), Item("brush/a.png", "lower"),
                       Item("Pen.ini", "upper"), Item("pen.ini", "lower")}));
    EXPECT_EQ("upper", ReadWholeFile(place + "\\Brush\\a.png"));
    EXPECT_EQ("lower", ReadWholeFile(place + "\\brush(1)\\a.png"));
    EXPECT_EQ("upper", ReadWholeFile(place + "\\Pen.ini"));
    EXPECT_EQ("lower", ReadWholeFile(place + "\\pen(1).ini"));
}

TEST_F(InnerPackage, ChineseNamesInGbkAndUtf8MeetOnTheSameFile) {
    // The third field marks the name as UTF-8. The GBK name without that mark and the marked UTF-8
    // name decode to the same folder, so the second one collides and becomes 水彩(1).
    EXPECT_EQ("水彩", Extract({{"水彩/笔刷.png", "gbk", false, true}}));
    EXPECT_EQ("水彩(1)", Extract({{u8"\u6c34\u5f69/\u7b14\u5237.png", "utf8", true, true}}));
    EXPECT_EQ("gbk", ReadWholeFile(place + "\\水彩\\笔刷.png"));
    EXPECT_EQ("utf8", ReadWholeFile(place + "\\水彩(1)\\笔刷.png"));
    // A GBK name whose trail byte equals "\" is one character, not a separator.
    EXPECT_EQ("乗", Extract({{"乗/a.png", "x", false, true}}));
    EXPECT_TRUE(FileExists(place + "\\乗\\a.png"));
}

TEST_F(InnerPackage, EntryNamesThatClimbAreRefusedAndTheRestIsWritten) {
    std::string list;
    // Refused names include parent steps, rooted and drive-qualified paths, a colon inside a name,
    // an empty name, components such as " .." and "...", device names like con and nul, and
    // wildcards. Only good/file.png may be written.
    ASSERT_TRUE(ExtractPackageTree(Pack({Item("../escaped.txt"), Item("..\\escaped.txt"), Item("a/../../escaped.txt"),
                                         Item("/escaped.txt"), Item("\\escaped.txt"), Item("C:\\escaped.txt"),
                                         Item("C:escaped.txt"), Item("ok:escaped.txt"), Item("", "x"),
                                         Item("a/ ../escaped.txt"), Item("a/.../escaped.txt"), Item("con.txt"),
                                         Item("a/nul"), Item("star*.txt"), Item("good/file.png")}),
                                   place, list));
    EXPECT_EQ("good", list);
    std::vector<std::string> escaped;
    FindNamed(scratch.path(), "escaped.txt", escaped);
    // gtest evaluates the streamed message only when the check fails, so escaped[0] is read only
    // when the vector holds an element.
    EXPECT_TRUE(escaped.empty()) << escaped[0];
    EXPECT_TRUE(FileExists(place + "\\good\\file.png"));
}

TEST_F(InnerPackage, NothingWritableIsAFailure) {
    std::string list;
    // Failure covers four inputs: every entry refused, which also leaves the list empty; an empty
    // archive; bytes that start like a ZIP but are broken; and a file that does not exist.
    EXPECT_FALSE(ExtractPackageTree(Pack({Item("../escaped.txt"), Item("C:\\escaped.txt")}), place, list));
    EXPECT_EQ("", list);
    EXPECT_FALSE(ExtractPackageTree(Pack({}), place, list));
    WriteWholeFile(scratch.File("broken.mt"), "PK\x03\x04 broken");
    EXPECT_FALSE(ExtractPackageTree(scratch.File("broken.mt"), place, list));
    EXPECT_FALSE(ExtractPackageTree(scratch.File("missing.mt"), place, list));
}

// A package that claims more than the disk holds (a ZIP bomb, or simply too
// big) is refused before anything is written, at both levels.
TEST_F(InnerPackage, PackagesThatWouldFillTheDiskWriteNothing) {
    ZipItem bomb = Item("top/bomb.bin", std::string(1000, '\0'));
    // The entry holds 1000 bytes but claims 2^50. The claim alone must stop extraction, so even
    // top/a.png, which comes first, is never written.
    bomb.claimedSize = 1ull << 50;
    const std::string archive = Pack({Item("top/a.png"), bomb});
    std::string list;
    EXPECT_FALSE(ExtractPackageTree(archive, place, list));
    EXPECT_EQ("", list);
    EXPECT_FALSE(FileExists(place + "\\top"));
    const std::string unpacked = scratch.File("unpacked");
    // UnzipAll, the plain unpacker, must refuse the same archive and write nothing either.
    EXPECT_FALSE(UnzipAll(archive, unpacked));
    EXPECT_FALSE(FileExists(unpacked + "\\top"));

    // Claims that add up past 2^64 do not wrap around to a small total.
    ZipItem huge = bomb;
    // Each of the two claims is close to the 64-bit limit, so their sum overflows an unsigned
    // 64-bit total.
    huge.claimedSize = ~0ull - 10;
    ZipItem second = huge;
    second.name = "top/second.bin";
    EXPECT_FALSE(ExtractPackageTree(Pack({huge, second, Item("top/a.png")}), place, list));
    EXPECT_FALSE(FileExists(place + "\\top"));
}

TEST(ZipEntryNames, CleaningKeepsPlainRelativeNames) {
    const struct {
        const char* raw;
        bool safe;
        const char* name;
        bool folder;
    } cases[] = {
        {"a/b.png", true, "a/b.png", false},   {"a\\b.png", true, "a/b.png", false}, {"a//b/", true, "a/b/", true},
        {"./a", false, "", false},             {"a/./b", false, "", false},          {"a/..", false, "", false},
        {"a.", false, "", false},              {"LPT1.txt", false, "", false},       {"a\tb", false, "", false},
        {"folder/", true, "folder/", true},    {"/", false, "", false},              {"a<b", false, "", false},
    };
    for (const auto& c : cases) {
        std::string name;
        bool folder = false;
        // The second argument says whether the raw name is UTF-8. Backslashes become slashes,
        // doubled separators collapse, and a trailing slash marks a folder. A refused name leaves
        // the output empty.
        EXPECT_EQ(c.safe, CZipArchive::CleanEntryName(c.raw, false, name, folder) != FALSE) << c.raw;
        EXPECT_EQ(c.name, name) << c.raw;
        // The folder flag is checked only for accepted names.
        if (c.safe) {
            EXPECT_EQ(c.folder, folder) << c.raw;
        }
    }
    // A UTF-8 name the ANSI code page cannot hold would change on the way.
    std::string name;
    bool folder = false;
    EXPECT_FALSE(CZipArchive::CleanEntryName(u8"\U0001F600.png", true, name, folder));
}

// Once a base folder is set, UnpackEntryTo refuses several targets: a sibling of base, a path that
// climbs out with "..", base itself, and a sibling whose name merely starts with base ("basex"). A
// deep path inside base is accepted, and its missing folders are created.
TEST(ZipArchive, DestinationsOutsideTheBaseAreRefused) {
    ScratchFolder scratch("mtzipbase");
    std::string base = scratch.File("base");
    CreateDirectoryA(base.c_str(), nullptr);
    WriteWholeFile(scratch.File("a.zip"), mtpackage::BuildZip({Item("a.txt")}));
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(scratch.File("a.zip")));
    ASSERT_TRUE(archive.SetBaseFolder(base));
    EXPECT_FALSE(archive.UnpackEntryTo(0, scratch.File("a.txt")));
    EXPECT_FALSE(archive.UnpackEntryTo(0, base + "\\..\\a.txt"));
    EXPECT_FALSE(archive.UnpackEntryTo(0, base));
    EXPECT_FALSE(archive.UnpackEntryTo(0, base + "x\\a.txt"));
    EXPECT_TRUE(archive.UnpackEntryTo(0, base + "\\deep\\er\\a.txt"));
    EXPECT_FALSE(FileExists(scratch.File("a.txt")));
    EXPECT_EQ("data", ReadWholeFile(base + "\\deep\\er\\a.txt"));
}

TEST(ZipArchive, DamagedDataLeavesNoFileBehind) {
    ScratchFolder scratch("mtzipcrc");
    std::string zip = mtpackage::BuildZip({{"a.txt", "stored text", false, false}});
    zip[zip.find("stored text")] = 'S';  // the data no longer matches its check sum
    WriteWholeFile(scratch.File("a.zip"), zip);
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(scratch.File("a.zip")));
    ASSERT_TRUE(archive.SetBaseFolder(scratch.path()));
    // The checksum mismatch must fail the unpack, and no partly written a.txt may stay behind.
    EXPECT_FALSE(archive.UnpackEntry(0));
    EXPECT_FALSE(FileExists(scratch.File("a.txt")));
}

// ------------------------------------------------------------ descriptions

class Descriptions : public ::testing::Test {
protected:
    Descriptions() : scratch("mtdesc") {}
    void Write(const std::string& file, const std::string& xml) { WriteWholeFile(scratch.File(file), xml); }

    ScratchFolder scratch;
    // Each reader call takes a folder and looks through the XML files in it for the description,
    // as the test with a.xml, b.xml and c.xml shows.
    CMtWebProcess reader;
};

// The name carries an apostrophe. Guid and id must come back exactly as the recipe's defaults, and
// score, version and type follow from the generated description.
TEST_F(Descriptions, ValuesComeFromTheBaseInfoElements) {
    PackageRecipe recipe;
    recipe.name = u8"\u753b\u5e08'\u7b14\u5237";
    recipe.mtType = "3";
    Write("info.xml", mtpackage::BuildDescription(recipe));
    EXPECT_EQ("画师'笔刷", reader.ReadName(scratch.path()));
    EXPECT_EQ(recipe.guid, reader.ReadGuid(scratch.path()));
    EXPECT_EQ(recipe.id, reader.ReadId(scratch.path()));
    EXPECT_EQ("10", reader.ReadScore(scratch.path()));
    EXPECT_EQ("1", reader.ReadVersion(scratch.path()));
    EXPECT_EQ("53301003", reader.ReadType(scratch.path()));
}

TEST_F(Descriptions, DescriptionsInGbkAreReadToo) {
    PackageRecipe recipe;
    recipe.name = "画笔'素材";  // GBK bytes
    // The description declares its encoding, once as GBK and once as gb2312, and for both the name
    // must read back as the same bytes.
    for (const char* encoding : {"GBK", "gb2312"}) {
        recipe.descriptionEncoding = encoding;
        Write("info.xml", mtpackage::BuildDescription(recipe));
        EXPECT_EQ("画笔'素材", reader.ReadName(scratch.path())) << encoding;
    }
}

TEST_F(Descriptions, MissingValuesAndTheOrderOfTypeElements) {
    // MtType comes before SoftType here and a type is still formed. A missing Version reads "0",
    // while a missing Guid and an empty Name read as empty.
    Write("info.xml", "<BaseInfo><MtType>3</MtType><SoftType>433</SoftType><Name></Name></BaseInfo>");
    EXPECT_EQ("43301", reader.ReadType(scratch.path()));
    EXPECT_EQ("0", reader.ReadVersion(scratch.path()));
    EXPECT_EQ("", reader.ReadName(scratch.path()));
    EXPECT_EQ("", reader.ReadGuid(scratch.path()));
}

// a.xml has no BaseInfo and b.xml is not well-formed, so only c.xml counts. It holds no type
// elements, so the type stays empty.
TEST_F(Descriptions, FilesWithoutBaseInfoOrNotXmlArePassedOver) {
    Write("a.xml", "<Other><Name>wrong</Name></Other>");
    Write("b.xml", "<BaseInfo><Name>broken");
    Write("c.xml", "<BaseInfo><Name>right</Name></BaseInfo>");
    EXPECT_EQ("right", reader.ReadName(scratch.path()));
    EXPECT_EQ("", reader.ReadType(scratch.path()));
}

TEST_F(Descriptions, DocumentTypeDeclarationsAndExternalEntitiesAreRefused) {
    Write("secret.txt", "SECRET");
    std::string secret = "file:///" + scratch.File("secret.txt");
    // The entity points at a local file. The name must not come back as SECRET, and any document
    // type declaration, even a lowercase one without entities, makes the file yield nothing.
    Write("info.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE BaseInfo [<!ENTITY x SYSTEM \"" + secret +
                          "\">]>\n<BaseInfo><Name>&x;</Name></BaseInfo>");
    EXPECT_EQ("", reader.ReadName(scratch.path()));
    Write("info.xml", "<?xml version=\"1.0\"?><!doctype BaseInfo><BaseInfo><Name>n</Name></BaseInfo>");
    EXPECT_EQ("", reader.ReadName(scratch.path()));
}

// ------------------------------------------------------------ whole packages

// The material's way as the download engine and the install manager take it:
// unpack into Material\Sorc\<id>, read the description, record the row,
// unpack the inner package into the installed place, record the files.
struct InstallOutcome {
    // extracted reports the outer unpack into Sorc. foundInner and version come from the unpacked
    // folder. place is the install folder GetInstalledPath chose, and fileList is the top-level
    // list ExtractPackageTree returned.
    BOOL extracted = FALSE;
    BOOL foundInner = FALSE;
    std::string version;
    BOOL installed = FALSE;
    std::string place;
    std::string fileList;
};

class MaterialPackages : public ::testing::Test {
protected:
    // root must be built first: it points TEMP at the scratch folder, and programs keeps a
    // reference to root's scratch folder. Both hold because root is declared before programs. The
    // Penrik install at version 2 yields the settings folder every place sits under.
    MaterialPackages() : root("mtpack"), programs(root.Scratch()) {
        settings = programs.Install("Penrik", "2", "Program");
        sorc = root.Root() + "Material\\Sorc\\";
        EnsureFolderExists(sorc);
        EnsureFolderExists(root.Root() + "Temp");
    }

    // Packages are saved under the data root's Temp folder, next to the Material folder the
    // fixture creates.
    std::string Save(const std::string& fileName, const std::string& bytes) {
        std::string path = root.Root() + "Temp\\" + fileName;
        WriteWholeFile(path, bytes);
        return path;
    }

    // Each step runs only if the one before it succeeded, so the outcome shows how far a package
    // got. A row is written only after the outer unpack succeeded.
    InstallOutcome Install(const std::string& packagePath) {
        InstallOutcome outcome;
        CAnalysisMtInfoPack pack;
        pack.SetPackageFile(packagePath, "");
        pack.SetTargetFolder(sorc);
        outcome.extracted = pack.Extract();
        if (!outcome.extracted) return outcome;
        std::string folder = pack.GetUnpackedFolder();
        CMtWebProcess reader;
        // The id is the package file name before its first dot, so 5330120312345601.mtd gives the
        // row id 5330120312345601.
        std::string id = pack.GetName();
        CMtDbDlTabHelper db;
        CMtDlTabStruct row;
        row.SetId(id);
        row.SetName(reader.ReadName(folder));
        row.SetGuid(reader.ReadGuid(folder));
        row.SetType(reader.ReadType(folder));
        row.SetDate(CAnalysisMtInfoPack::NowText());
        EXPECT_TRUE(db.WriteRecord(row));

        outcome.foundInner = pack.FindPackage();
        outcome.version = reader.ReadVersion(folder);
        // Only versions "0" and "1" are installed. Any other version, or a missing inner package,
        // marks the row failed and leaves place empty.
        if (!outcome.foundInner || (outcome.version != "0" && outcome.version != "1")) {
            db.SetStatus(id, kMtStatusInstallFailed);
            return outcome;
        }
        CMtSoftHelper helper;
        // When no install place exists for the type and name, the function returns with installed
        // FALSE, and the row keeps the status WriteRecord gave it.
        if (!helper.GetInstalledPath(outcome.place, row.GetType(), row.GetName())) return outcome;
        outcome.installed =
            ExtractPackageTree(folder + "\\" + pack.GetFoundName() + ".mt", outcome.place, outcome.fileList);
        db.SetFilelist(id, outcome.fileList);
        db.SetStatus(id, outcome.installed ? kMtStatusInstalled : kMtStatusInstallFailed);
        return outcome;
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    // The answerer is in place for the whole test, so a dialog raised by Install is recorded
    // instead of shown.
    SilentBoxes boxes;
    std::string settings;
    std::string sorc;
};

TEST_F(MaterialPackages, GeneratedPackageUnpacksIntoTheSettingsFolderAsLaidOut) {
    PackageRecipe recipe;
    // The place name drops the trailing ".v2" and keeps the apostrophe, while the recorded row
    // keeps the full name.
    recipe.name = u8"\u6c34\u5f69'\u7b14\u5237.v2";  // 水彩'笔刷.v2
    recipe.innerItems = {Item("brush/", ""), Item("brush/tip.png", "tip"), Item("brush/sub/", ""),
                       Item("brush/sub/grain.png", "grain"), Item("brush.ini", "ini")};
    InstallOutcome outcome = Install(Save("5330120312345601.mtd", mtpackage::BuildMaterialPackage(recipe)));
    ASSERT_TRUE(outcome.extracted);
    ASSERT_TRUE(outcome.foundInner);
    ASSERT_TRUE(outcome.installed);

    const std::string download = sorc + "5330120312345601";
    EXPECT_TRUE(FileExists(download + "\\info.xml"));
    EXPECT_TRUE(FileExists(download + "\\水彩'笔刷.v2.mt"));
    EXPECT_TRUE(FileExists(download + "\\thumb.png"));

    const std::string place = settings + "\\Material\\尺子素材\\水彩'笔刷";
    EXPECT_EQ(place, outcome.place);
    EXPECT_EQ("tip", ReadWholeFile(place + "\\brush\\tip.png"));
    EXPECT_EQ("grain", ReadWholeFile(place + "\\brush\\sub\\grain.png"));
    EXPECT_EQ("ini", ReadWholeFile(place + "\\brush.ini"));
    // Only the top-level names, brush and brush.ini, are listed, and the same text is stored in
    // the row.
    EXPECT_EQ("brush:brush.ini", outcome.fileList);

    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    ASSERT_TRUE(db.SelectById(rows, "5330120312345601"));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("水彩'笔刷.v2", rows[0].GetName());
    EXPECT_EQ("53301203", rows[0].GetType());
    EXPECT_EQ("brush:brush.ini", rows[0].GetFilelist());
    EXPECT_EQ(kMtStatusInstalled, rows[0].GetStatus());
    // A successful install must not raise a single message box.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MaterialPackages, InnerPackageNamedInGbkIsFound) {
    PackageRecipe recipe;
    recipe.name = u8"\u753b\u7b14";  // 画笔
    // The inner entry name is GBK without the UTF-8 mark, and FindPackage must still match it to
    // the material's name.
    recipe.innerName = "画笔";       // GBK bytes, no UTF-8 flag
    recipe.innerNameUtf8 = false;
    InstallOutcome outcome = Install(Save("5330120312345602.mtd", mtpackage::BuildMaterialPackage(recipe)));
    EXPECT_TRUE(outcome.installed);
    EXPECT_TRUE(FileExists(settings + "\\Material\\尺子素材\\画笔\\brush\\brush.png"));
}

TEST_F(MaterialPackages, PackageNamesThatCannotBeFoldersAreRefused) {
    CAnalysisMtInfoPack pack;
    // Only the part before the first dot becomes the name, so brush.big.mtd gives "brush". An
    // empty name is refused, and so is a bare file name with no folder part.
    pack.SetPackageFile("C:\\x\\brush.big.mtd", "");
    EXPECT_TRUE(pack.ParseName());
    EXPECT_EQ("brush", pack.GetName());
    pack.SetPackageFile("C:\\x\\.mtd", "");
    EXPECT_FALSE(pack.ParseName());
    pack.SetPackageFile("brush.mtd", "");
    EXPECT_FALSE(pack.ParseName());
}

TEST_F(MaterialPackages, MissingPackageShowsTheSystemError) {
    InstallOutcome outcome = Install(root.Root() + "Temp\\5330120312345609.mtd");
    EXPECT_FALSE(outcome.extracted);
    ASSERT_EQ(1u, boxes.texts.size());
    // Windows error 2 means the file was not found; the box text starts with that code and its
    // description.
    EXPECT_EQ(0u, boxes.texts[0].find("ErrorID: 2 \nDescribe: "));
}

// Every hostile variant: nothing lands outside the target, the material
// recorded before is still there with its files, and the outcome is a clear
// failure where the package cannot be installed.
TEST_F(MaterialPackages, HostileVariantsWriteNothingOutsideAndLoseNoRecordedMaterial) {
    // A good material is installed first, so each hostile variant can be checked for disturbing
    // what was recorded before it.
    PackageRecipe earlier;
    earlier.name = "earlier";
    earlier.id = "5330120300000001";
    ASSERT_TRUE(Install(Save("5330120300000001.mtd", mtpackage::BuildMaterialPackage(earlier))).installed);
    const std::string earlierFile = settings + "\\Material\\尺子素材\\earlier\\brush\\brush.png";
    ASSERT_TRUE(FileExists(earlierFile));

    int serial = 100;
    for (Hostile kind : mtpackage::AllHostileKinds()) {
        SCOPED_TRACE(mtpackage::HostileName(kind));
        PackageRecipe recipe;
        // Serial 101 gives the id 53301203000 + 101 + 01, sixteen digits like the real ids, and
        // the name variant101 gives each variant a place of its own.
        recipe.id = "53301203000" + std::to_string(++serial) + "01";
        recipe.name = "variant" + std::to_string(serial);  // a place of its own
        InstallOutcome outcome = Install(Save(recipe.id + ".mtd", mtpackage::BuildHostilePackage(kind, recipe)));

        switch (kind) {
            case Hostile::Truncated:
            case Hostile::NotZip:
            case Hostile::OuterZipBomb:
                // The outer unpack fails, so no description may appear under Sorc for that id.
                EXPECT_FALSE(outcome.extracted);
                EXPECT_FALSE(FileExists(sorc + recipe.id + "\\info.xml"));
                break;
            case Hostile::MissingDescription:
                EXPECT_TRUE(outcome.extracted);
                EXPECT_FALSE(outcome.installed);  // no type, so no place
                break;
            case Hostile::Version2:
                EXPECT_EQ("2", outcome.version);
                EXPECT_FALSE(outcome.installed);
                break;
            case Hostile::ZipBomb:  // refused whole: the install fails and writes nothing
                EXPECT_TRUE(outcome.extracted);
                EXPECT_FALSE(outcome.installed);
                EXPECT_EQ("", outcome.fileList);
                EXPECT_FALSE(FileExists(outcome.place + "\\brush"));
                break;
            case Hostile::CaseCollision:
                EXPECT_TRUE(outcome.installed);
                EXPECT_EQ("Brush:brush(1):Pen.ini:pen(1).ini", outcome.fileList);
                EXPECT_EQ("lower", ReadWholeFile(outcome.place + "\\brush(1)\\a.png"));
                EXPECT_EQ("upper", ReadWholeFile(outcome.place + "\\Brush\\a.png"));
                break;
            default:  // climbing or odd names: refused, the rest installs
                // Refused entries are simply skipped, so the install succeeds with only the brush
                // folder listed.
                EXPECT_TRUE(outcome.installed);
                EXPECT_EQ("brush", outcome.fileList);
                break;
        }
        std::vector<std::string> escaped;
        FindNamed(root.Scratch().path(), "escaped.txt", escaped);
        FindNamed(DrawingPrograms::Documents(), "escaped.txt", escaped);
        // Escaped files are looked for in the scratch folder, in the documents folder and across
        // the whole C: drive.
        FindNamed("C:", "escaped.txt", escaped);
        EXPECT_TRUE(escaped.empty()) << escaped[0];

        // After every variant, the earlier material must still have its file, a single row, the
        // installed status and its file list.
        EXPECT_TRUE(FileExists(earlierFile));
        CMtDbDlTabHelper db;
        CMtDlTabArray rows;
        ASSERT_TRUE(db.SelectById(rows, earlier.id));
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(kMtStatusInstalled, rows[0].GetStatus());
        EXPECT_EQ("brush", rows[0].GetFilelist());
    }
}

}  // namespace
