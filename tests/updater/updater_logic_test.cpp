// The updater's logic without a server: command line, versions, lists and
// the XML files, and the installation step.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "command_line.h"
#include "content_hash.h"
#include "update_codes.h"
#include "update_disk.h"
#include "update_engine.h"
#include "update_xml.h"
#include "updater_test_support.h"
#include "upgrade_pack.h"
#include "version_list.h"
#include "version_rule.h"

using updater_test::ExistsW;
using updater_test::ReadFileW;
using updater_test::ScratchDir;
using updater_test::WriteFileW;

namespace {


TEST(UpdaterCommandLine, ReadsTheSevenArguments) {
    CUCommandLine line;
    ASSERT_TRUE(line.Parse(L"UPDater.exe \"C:\\Program Files\\Kestrin\\Dravik.exe\" \"http://h:81/client/files.xml\" "
                           L"\"V2.1.7.300\" \"5\" \"\\\\.\\pipe\\mypipe\" \"0\" \"DVK_Updater\""));
    EXPECT_EQ(7u, line.Count());
    EXPECT_EQ(L"C:\\Program Files\\Kestrin", line.MainProgramFolder());
    EXPECT_EQ(L"Dravik", line.MainProgramName());
    EXPECT_EQ(L"C:\\Program Files\\Kestrin\\Dravik.exe", line.MainProgramPath());
    EXPECT_EQ(L"2.1", line.MajorVersion());
    EXPECT_EQ(L"7", line.SubVersion());
    EXPECT_EQ(kPreferenceAsk, line.Preference());  // 5 counts as 0
    EXPECT_EQ(L"\\\\.\\pipe\\mypipe", line.PipeName());
    EXPECT_FALSE(line.AlwaysShow());
    EXPECT_EQ(L"DVK_Updater", line.Title());
    EXPECT_FALSE(line.IsSelfCopy());
    EXPECT_EQ(L"", line.Argument(9));
}

TEST(UpdaterCommandLine, VersionPartsAndOtherFields) {
    struct Case {
        const wchar_t* version;
        const wchar_t* major;
        const wchar_t* sub;
    };
    const Case cases[] = {
        {L"1.2.3.45", L"1.2", L"3"}, {L"1.2.3", L"1.2", L"2"}, {L"7", L"", L""}, {L"v1.0.2.9", L"1.0", L"2"},
    };
    for (const Case& c : cases) {
        CUCommandLine line;
        line.SetArguments({L"a", L"b", c.version});
        EXPECT_EQ(c.major, line.MajorVersion()) << c.version;
        EXPECT_EQ(c.sub, line.SubVersion()) << c.version;
    }
    CUCommandLine noExe;
    // The path ends in ".EXE", so the folder is the whole path and no program path comes out.
    // Preference 2 reads as never, a 3 as the always-show argument turns it on, and the eighth
    // argument 1 makes this a self copy.
    noExe.SetArguments({L"C:\\Kestrin\\Dravik.EXE", L"", L"", L"2", L"", L"3", L"", L"1"});
    EXPECT_EQ(L"C:\\Kestrin\\Dravik.EXE", noExe.MainProgramFolder());  // ".exe" is compared exactly
    EXPECT_EQ(L"", noExe.MainProgramPath());
    EXPECT_EQ(kPreferenceNever, noExe.Preference());
    EXPECT_TRUE(noExe.AlwaysShow());
    EXPECT_TRUE(noExe.IsSelfCopy());
}

// The tip page keeps the scheme, host and port of the list URL and puts /client/updatetip/ after
// them, dropping path and query. A URL with user info, no scheme, an empty host or no text at all
// gives an empty address.
TEST(UpdaterCommandLine, TipPageIsOnTheHostOfTheVersionList) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http://h:81/client/files.xml", L"http://h:81/client/updatetip/"},
        {L"http://updates.example", L"http://updates.example/client/updatetip/"},
        {L"http://h?list=files.xml", L"http://h/client/updatetip/"},
        {L"http://user:secret@h/client/files.xml", L""},  // never a page that carries a password
        {L"files.xml", L""},
        {L"http:///files.xml", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        CUCommandLine line;
        line.SetArguments({L"a", c.first});
        EXPECT_EQ(c.second, line.TipPageUrl()) << c.first;
    }
}

// The values hold the awkward cases for Windows argument splitting: spaces, an empty value, a
// trailing backslash and embedded quotes. Parsing the rebuilt text back must give each of the
// seven values unchanged; the "1" appended after it makes the parse a self copy.
TEST(UpdaterCommandLine, RebuiltArgumentsSplitBackTheSame) {
    CUCommandLine line;
    line.SetArguments({L"C:\\A B\\Dravik.exe", L"http://x/files.xml", L"1.0.0.1", L"", L"ends in\\",
                       L"say \"hi\"", L"DVK_Updater"});
    CUCommandLine again;
    ASSERT_TRUE(again.Parse((L"UPDater.exe" + line.RebuiltArguments() + L" \"1\"").c_str()));
    ASSERT_EQ(8u, again.Count());
    for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(line.Argument(i), again.Argument(i)) << i;
    EXPECT_TRUE(again.IsSelfCopy());
}

// Fields are compared as numbers, so 1.10 comes after 1.9 and 2.0 before 10.0. Leading zeros do
// not count, and missing trailing fields equal zero.
TEST(UpdaterVersions, ComparesDotFieldsAsNumbers) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    const Case cases[] = {
        {L"1.10", L"1.9", 1}, {L"1.9", L"1.10", -1}, {L"07", L"7", 0}, {L"1.2", L"1.2.0", 0}, {L"2.0", L"10.0", -1},
    };
    for (const Case& c : cases) {
        // Set to a value no comparison yields, so a call that leaves it alone shows up.
        int order = 99;
        ASSERT_TRUE(CompareVersions(c.a, c.b, &order)) << c.a << " " << c.b;
        EXPECT_EQ(c.order, order) << c.a << " " << c.b;
    }
    int order = 0;
    // Empty text, an empty field, a letter, a sign, a trailing dot or a leading blank makes the
    // comparison fail instead of giving an order.
    for (const wchar_t* bad : {L"", L"1..2", L"1.x", L"-1", L"1.", L" 1"}) {
        EXPECT_FALSE(CompareVersions(bad, L"1.0", &order)) << bad;
    }
}

// Traced from the cases: an installed version below lowversion gives the forced package. A list
// major above the installed one gives the optional package, and an equal major with a higher list
// sub gives a small update; anything else is up to date. The sub only counts when the majors
// match, as the 2.0.1 against 1.10.5 case shows. An empty lowversion skips the lowest check, and
// an unreadable version gives kCompareFailed.
TEST(UpdaterVersions, UpdateTypeOfTheInstalledVersion) {
    struct Case {
        const wchar_t* installedMajor;
        const wchar_t* installedSub;
        const wchar_t* mversion;
        const wchar_t* subversion;
        const wchar_t* lowversion;
        UpdateType expected;
    };
    const Case cases[] = {
        {L"1.2", L"3", L"1.2", L"3", L"1.3", kForcedPackage},   // below the lowest allowed
        {L"1.9", L"0", L"1.10", L"0", L"1.0", kOptionalPackage},  // 1.10 is newer than 1.9
        {L"1.2", L"7", L"1.2", L"7", L"1.0", kUpToDate},
        {L"1.2", L"7", L"1.2", L"12", L"1.0", kSmallUpdate},
        {L"1.2", L"12", L"1.2", L"7", L"1.0", kUpToDate},        // installed is newer
        {L"1.2", L"07", L"1.2", L"7", L"1.0", kUpToDate},
        {L"2.0", L"1", L"1.10", L"5", L"1.0", kUpToDate},        // installed major newer
        {L"1.2", L"3", L"1.2", L"4", L"", kSmallUpdate},         // no lowest version
        {L"1.2", L"3", L"one", L"4", L"1.0", kCompareFailed},
        {L"", L"", L"1.2", L"4", L"1.0", kCompareFailed},
    };
    for (const Case& c : cases) {
        CUVersionList list;
        list.mversion = c.mversion;
        list.subversion = c.subversion;
        list.lowversion = c.lowversion;
        EXPECT_EQ(c.expected, DecideUpdateType(c.installedMajor, c.installedSub, list))
            << c.installedMajor << "." << c.installedSub << " against " << c.mversion << "." << c.subversion;
    }
}

// The new list comes first and the old second, and entries are paired by position. An entry is
// fetched when its name or hash differs from its partner or it has no partner. It is keyed by
// name, with the address base, a slash and its hash as its URL.
TEST(UpdaterVersions, DownloadListPairsEntriesByPositionAndKeysByName) {
    const std::wstring h1(64, L'1'), h2(64, L'2'), h3(64, L'3'), h4(64, L'4');
    // Only b's hash changed.
    CUDownloadList changed = BuildDownloadList(L"http://s/u", {{L"a", h1}, {L"b", h4}, {L"c", h3}},
                                               {{L"a", h1}, {L"b", h2}, {L"c", h3}});
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(L"http://s/u/" + h4, changed.begin()->second.url);
    EXPECT_EQ(h4, changed.begin()->second.hash);

    // (x, b) differ by name, and c has no partner: both are fetched.
    CUDownloadList shifted = BuildDownloadList(L"u", {{L"a", h1}, {L"x", h2}, {L"c", h3}}, {{L"a", h1}, {L"b", h2}});
    EXPECT_EQ(2u, shifted.size());
    EXPECT_EQ(1u, shifted.count(L"x"));
    EXPECT_EQ(1u, shifted.count(L"c"));

    // Two names with the same content still give two files.
    CUDownloadList same = BuildDownloadList(L"u", {{L"one.dll", h1}, {L"two.dll", h1}}, {});
    // Keyed by name, not by hash, so shared content does not merge the two files.
    EXPECT_EQ(2u, same.size());
}

// Names may be relative with either separator, and a device name only counts as a whole part:
// console, COM0, com10, lpt and con1 pass.
TEST(UpdaterVersions, ListEntriesThatMayNotBeFetched) {
    const std::wstring hash(64, L'a');
    for (const wchar_t* name : {L"Dravik.exe", L"plugins\\brush.dll", L"res/skin.png", L"console.dll", L"COM0",
                                L"com10.dat", L"auxiliary\\nul_table.bin", L"lpt.txt", L"connect\\con1.dll"}) {
        EXPECT_TRUE(IsSafeEntryName(name)) << name;
    }
    // Refused: empty names, parent or dot parts, and absolute, rooted or drive paths. Also refused
    // are the list's own name in any case, doubled separators, stream colons, a trailing dot,
    // wildcards and the reserved device names as listed.
    for (const wchar_t* name : {L"", L"..\\evil.exe", L"a\\..\\..\\b", L"C:\\Windows\\x.dll", L"\\root.dll",
                                L"/root.dll", L"c:x.dll", L"FILES.XML", L"files.xml", L"a\\\\b", L"x.dll:stream",
                                L"a\\.\\b", L"trail.", L"*.dll",
                                // device names, in any part, case, extension or trailing blank
                                L"NUL", L"nul", L"sub\\con.dat", L"sub\\aux.dat", L"sub/Prn", L"COM1", L"lpt9.log",
                                L"Com\u00B2.dll", L"aux .txt", L"NUL.tar.gz", L"CONOUT$", L"a\\LPT3\\b.dll"}) {
        EXPECT_FALSE(IsSafeEntryName(name)) << name;
    }
    // A content hash is exactly 64 lower-case hex characters: 63 characters, upper case, a non-hex
    // letter or a single digit all fail.
    EXPECT_TRUE(IsContentHash(hash));
    for (const std::wstring& bad : {std::wstring(63, L'a'), std::wstring(64, L'A'), std::wstring(64, L'g'),
                                    std::wstring(L"0")}) {
        EXPECT_FALSE(IsContentHash(bad)) << bad.size();
    }
    CUVersionList list;
    list.files = {{L"ok.dll", hash}};
    EXPECT_TRUE(IsUsableList(list));
    // One bad package name makes the whole list unusable, not only bad file names.
    list.packages = {{L"..\\setup.exe", hash}};
    EXPECT_FALSE(IsUsableList(list));
}

// The input mixes what a list may hold: a UTF-8 byte order mark, a declaration, a comment and a
// single-quoted attribute. It also has a named and a numeric reference next to raw UTF-8 bytes, an
// empty element, and a CDATA section whose text comes out as is.
TEST(UpdaterXml, ReadsWhatTheServerAndTheUpdaterWrite) {
    CUXmlElement root;
    ASSERT_TRUE(ParseXmlText("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- list -->"
                             "<updater kind='x'><mversion>1.0</mversion><name>a &amp; b &#x4E2D;\xE6\x96\x87</name>"
                             "<empty/><data><![CDATA[<raw>]]></data></updater>",
                             &root));
    EXPECT_EQ(L"updater", root.name);
    EXPECT_EQ(L"1.0", root.ChildText(L"mversion"));
    EXPECT_EQ(L"a & b \u4E2D\u6587", root.ChildText(L"name"));
    EXPECT_EQ(L"<raw>", root.ChildText(L"data"));
    EXPECT_NE(nullptr, root.Child(L"empty"));

    // Refused: no root, unclosed or mismatched tags, two roots, a DOCTYPE that defines an entity
    // or sits inside an element, an undefined entity and an unquoted attribute.
    for (const char* bad : {"", "<a>", "<a></b>", "<a>x</a><b/>", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>",
                            "<a>&unknown;</a>", "<a><!DOCTYPE x></a>", "<a b=c/>"}) {
        EXPECT_FALSE(ParseXmlText(bad, &root)) << bad;
    }
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<a>";
    for (int i = 0; i < 100; ++i) deep += "</a>";
    // 100 nested elements are refused, so the parser caps depth at fewer levels.
    EXPECT_FALSE(ParseXmlText(deep, &root));

    // The writer puts the declaration and a CRLF first, then the updater root. It escapes the
    // markup characters, so a value with <, &, " and > reads back the same; AddGroup adds an
    // element with child elements.
    CUXmlWriter writer;
    writer.Add(L"name", L"<&\"\u5347\u7EA7>");
    writer.AddGroup(L"payload", {{L"name", L"x"}, {L"hash", L"y"}});
    std::string text = writer.Text();
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater>"));
    ASSERT_TRUE(ParseXmlText(text, &root));
    EXPECT_EQ(L"<&\"\u5347\u7EA7>", root.ChildText(L"name"));
    EXPECT_EQ(L"y", root.Child(L"payload")->ChildText(L"hash"));
}

// Entries are taken only after their address element: the file before file_url is dropped, leaving
// two files, and packages follow package_url the same way. Hash text is not checked by the reader,
// so h1 loads.
TEST(UpdaterXml, VersionListKeepsEntriesInOrderAfterTheirAddress) {
    ScratchDir dir(L"list");
    WriteFileW(dir.File(L"files.xml"),
               "<updater><mversion>1.2</mversion><subversion>5</subversion><lowversion>1.0</lowversion>"
               "<file><name>before-url.dll</name><hash>0</hash></file>"
               "<file_url>http://s/f</file_url><file><name>a.dll</name><hash>h1</hash></file>"
               "<file><name>b.dll</name><hash>h2</hash></file>"
               "<package_url>http://s/p</package_url><package><name>setup.exe</name><hash>h3</hash></package>"
               "</updater>");
    CUVersionList list;
    ASSERT_TRUE(ReadVersionList(dir.File(L"files.xml"), &list));
    EXPECT_EQ(L"http://s/f", list.fileUrl);
    ASSERT_EQ(2u, list.files.size());
    EXPECT_EQ(L"b.dll", list.files[1].name);
    ASSERT_EQ(1u, list.packages.size());
    EXPECT_EQ(L"h3", list.packages[0].hash);

    // Writing the list and reading it back keeps entries and versions; a missing file is a read
    // failure.
    ASSERT_TRUE(WriteVersionList(dir.File(L"copy.xml"), list));
    CUVersionList copy;
    ASSERT_TRUE(ReadVersionList(dir.File(L"copy.xml"), &copy));
    EXPECT_EQ(list.files[0].name, copy.files[0].name);
    EXPECT_EQ(list.lowversion, copy.lowversion);
    EXPECT_FALSE(ReadVersionList(dir.File(L"missing.xml"), &copy));
}

// CreateFolders makes Update\Package and Update\UpdateFiles even when Update already exists and is
// read-only.
TEST(UpdaterDisk, CreatesAndEmptiesTheUpdateFolders) {
    ScratchDir dir(L"disk");
    CUDisk disk;
    CreateDirectoryW(dir.File(L"Update").c_str(), nullptr);
    SetFileAttributesW(dir.File(L"Update").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(0, disk.CreateFolders(dir.path()));
    EXPECT_TRUE(ExistsW(dir.File(L"Update\\Package")));
    EXPECT_TRUE(ExistsW(dir.File(L"Update\\UpdateFiles")));
    SetFileAttributesW(dir.File(L"Update").c_str(), FILE_ATTRIBUTE_NORMAL);

    const std::wstring files = dir.File(L"Update\\UpdateFiles");
    WriteFileW(files + L"\\Files.XML", "list");
    WriteFileW(files + L"\\a.dll", "a");
    WriteFileW(files + L"\\sub\\deeper\\b.dll", "b");
    SetFileAttributesW((files + L"\\a.dll").c_str(), FILE_ATTRIBUTE_READONLY);
    // Emptying keeps the list file Files.XML but deletes everything else, read-only files and
    // nested folders included.
    EXPECT_EQ(0, disk.EmptyFolderKeepList(files));
    EXPECT_TRUE(ExistsW(files + L"\\Files.XML"));
    EXPECT_FALSE(ExistsW(files + L"\\a.dll"));
    EXPECT_FALSE(ExistsW(files + L"\\sub"));

    // With true the folder itself goes too. Once it is gone, emptying it gives kNotAFolder, and a
    // plain file in its place makes CreateFolders fail.
    EXPECT_EQ(0, disk.EmptyFolder(files, true));
    EXPECT_FALSE(ExistsW(files));
    EXPECT_EQ(update_code::kNotAFolder, disk.EmptyFolder(files, false));
    // A plain file cannot stand in for a folder.
    WriteFileW(dir.File(L"Update\\UpdateFiles"), "not a folder");
    EXPECT_EQ(update_code::kCreateFoldersFailed, disk.CreateFolders(dir.path()));
}

// Records what the installation would start and answers whether the main
// program runs.
class RecordingSystem : public CUSystem {
public:
    // Each start attempt is recorded as path|parameters, including those made to fail through
    // startSucceeds.
    bool StartPackage(const std::wstring& path, const std::wstring& parameters, HANDLE* process) override {
        started.push_back(path + L"|" + parameters);
        if (!startSucceeds) return false;
        *process = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // any handle that can be closed
        return true;
    }
    void OpenProgram(const std::wstring& path) override { opened.push_back(path); }
    // Answers "running" while runningChecks is above zero, counting it down on each call. So
    // runningChecks is the number of checks that still see the program, and 0 means it is not
    // running at once.
    bool IsProgramRunning(const std::wstring&) override { return runningChecks-- > 0; }

    std::vector<std::wstring> started;
    std::vector<std::wstring> opened;
    bool startSucceeds = true;
    int runningChecks = 0;
};

// Members are built in declaration order, so dir_ and system_ exist before pack_ takes system_.
// Every start then goes to the recorder, and SetUp makes the two Update folders under a fresh
// scratch folder.
class UpdaterInstall : public ::testing::Test {
protected:
    UpdaterInstall() : dir_(L"install"), pack_(system_) {}
    std::wstring Program() const { return dir_.path(); }
    std::wstring Package() const { return dir_.File(L"Update\\Package"); }
    std::wstring Files() const { return dir_.File(L"Update\\UpdateFiles"); }
    std::wstring Main() const { return dir_.File(L"Dravik.exe"); }
    void SetUp() override { ASSERT_EQ(0, CUDisk().CreateFolders(Program())); }

    ScratchDir dir_;
    RecordingSystem system_;
    CUUpgradePack pack_;
};

// Types 1 and 2 start the one package whose hash matches its record. Type 1 adds /S and
// autoexe="1"; both pass files_updata_delete="0" and end in a blank.
TEST_F(UpdaterInstall, RunsTheOnePackageWithTheSwitchesOfItsType) {
    const std::string setup = "installer bytes";
    WriteFileW(Package() + L"\\KestrinSetup.exe", setup);
    const std::vector<CUListEntry> recorded = {{L"KestrinSetup.exe", HashBytes(setup)}};
    EXPECT_EQ(0, pack_.InstallUpdate(1, Program(), Main(), recorded));
    EXPECT_EQ(0, pack_.InstallUpdate(2, Program(), Main(), recorded));
    ASSERT_EQ(2u, system_.started.size());
    EXPECT_EQ(Package() + L"\\KestrinSetup.exe| /S /files_updata_delete=\"0\" /autoexe=\"1\" ", system_.started[0]);
    EXPECT_EQ(Package() + L"\\KestrinSetup.exe| /files_updata_delete=\"0\" ", system_.started[1]);
    EXPECT_NE(nullptr, pack_.PackageProcess());

    // With starting broken, types 1 and 4 fail, type 0 still returns 0, and an empty program
    // folder gives kEmptyPath.
    system_.startSucceeds = false;
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(1, Program(), Main(), recorded));
    EXPECT_EQ(0, pack_.InstallUpdate(0, Program(), Main(), recorded));
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(4, Program(), Main(), recorded));
    EXPECT_EQ(update_code::kEmptyPath, pack_.InstallUpdate(1, L"", Main(), recorded));
}

// The package folder must hold one file that matches its record. Other bytes or no record give
// kHashMismatch, a second file gives kNothingToInstall, and a part file gives kPartFileLeft.
TEST_F(UpdaterInstall, RefusesAPackageFolderThatIsNotOneRecordedPackage) {
    const std::string setup = "installer bytes";
    WriteFileW(Package() + L"\\KestrinSetup.exe", setup);
    // Swapped after download: the bytes are not what was recorded.
    EXPECT_EQ(update_code::kHashMismatch,
              pack_.InstallUpdate(1, Program(), Main(), {{L"KestrinSetup.exe", HashBytes("other bytes")}}));
    EXPECT_EQ(update_code::kHashMismatch, pack_.InstallUpdate(1, Program(), Main(), {}));
    WriteFileW(Package() + L"\\second.exe", "x");
    EXPECT_EQ(update_code::kNothingToInstall,
              pack_.InstallUpdate(2, Program(), Main(), {{L"KestrinSetup.exe", HashBytes(setup)}}));
    WriteFileW(Package() + L"\\third.exe.PF", "x");
    // kPartFileLeft wins over the empty record and the extra files, and a .PF suffix counts like
    // .pf.
    EXPECT_EQ(update_code::kPartFileLeft, pack_.InstallUpdate(2, Program(), Main(), {}));
    EXPECT_TRUE(system_.started.empty());
}

// Type 3 moves each recorded file into the program folder, and the record with a forward slash
// lands in its subfolder. Other program files and the list stay, emptied folders in UpdateFiles
// go, and no Backup folder is left.
TEST_F(UpdaterInstall, MovesRecordedFilesAndKeepsTheList) {
    WriteFileW(Main(), "old program");
    WriteFileW(Program() + L"\\plugins\\keep.dll", "untouched");
    WriteFileW(Files() + L"\\Files.XML", "baseline list");
    WriteFileW(Files() + L"\\Dravik.exe", "new program");
    WriteFileW(Files() + L"\\plugins\\brush.dll", "new brush");
    const std::vector<CUListEntry> recorded = {{L"Dravik.exe", HashBytes("new program")},
                                               {L"plugins/brush.dll", HashBytes("new brush")}};
    EXPECT_EQ(0, pack_.InstallUpdate(3, Program(), Main(), recorded));
    EXPECT_EQ("new program", ReadFileW(Main()));
    EXPECT_EQ("new brush", ReadFileW(Program() + L"\\plugins\\brush.dll"));
    EXPECT_EQ("untouched", ReadFileW(Program() + L"\\plugins\\keep.dll"));
    EXPECT_EQ("baseline list", ReadFileW(Files() + L"\\Files.XML"));
    EXPECT_FALSE(ExistsW(Files() + L"\\plugins"));
    EXPECT_FALSE(ExistsW(Program() + L"\\Update\\Backup"));

    // Only the list is left: nothing to install.
    EXPECT_EQ(update_code::kNothingToInstall, pack_.InstallUpdate(3, Program(), Main(), recorded));
}

// The open handle without delete sharing keeps zz_locked.dll from being replaced, so the whole
// move is undone: the main file is back, the new-only file is gone and no Backup is left.
TEST_F(UpdaterInstall, ALockedTargetLeavesTheProgramFolderAsItWas) {
    WriteFileW(Main(), "old program");
    WriteFileW(Program() + L"\\zz_locked.dll", "old locked");
    WriteFileW(Files() + L"\\Dravik.exe", "new program");
    WriteFileW(Files() + L"\\new_only.dll", "brand new");
    WriteFileW(Files() + L"\\zz_locked.dll", "new locked");
    const std::vector<CUListEntry> recorded = {{L"Dravik.exe", HashBytes("new program")},
                                               {L"new_only.dll", HashBytes("brand new")},
                                               {L"zz_locked.dll", HashBytes("new locked")}};
    HANDLE lock = CreateFileW((Program() + L"\\zz_locked.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(3, Program(), Main(), recorded));
    CloseHandle(lock);
    EXPECT_EQ("old program", ReadFileW(Main()));
    EXPECT_EQ("old locked", ReadFileW(Program() + L"\\zz_locked.dll"));
    EXPECT_FALSE(ExistsW(Program() + L"\\new_only.dll"));
    // The update is still whole in its folder.
    EXPECT_EQ("new program", ReadFileW(Files() + L"\\Dravik.exe"));
    EXPECT_EQ("brand new", ReadFileW(Files() + L"\\new_only.dll"));
    EXPECT_EQ("new locked", ReadFileW(Files() + L"\\zz_locked.dll"));
    EXPECT_FALSE(ExistsW(Program() + L"\\Update\\Backup"));
}

// The journal lists each file with its new hash, and Backup holds the old copy of what was already
// replaced.
TEST_F(UpdaterInstall, AnUndoThatCannotFinishKeepsItsJournalAndFinishesLater) {
    // Where a kill left the install: Dravik.exe replaced (its old copy in
    // Backup), notes.txt not reached yet.
    WriteFileW(Main(), "new program");
    WriteFileW(Program() + L"\\Update\\Backup\\Dravik.exe", "old program");
    WriteFileW(Program() + L"\\notes.txt", "old notes");
    WriteFileW(Files() + L"\\notes.txt", "new notes");
    CUInstallJournal journal;
    journal.files = {{L"Dravik.exe", true, HashBytes("new program")}, {L"notes.txt", true, HashBytes("new notes")}};
    ASSERT_TRUE(WriteInstallJournal(InstallJournalPath(Program()), journal, system_));

    // The main program's file cannot be replaced while it is open.
    HANDLE lock = CreateFileW(Main().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    // A recovery that cannot put a file back reports kFailed and keeps both the journal and the
    // backup, so nothing is lost for a later try.
    EXPECT_EQ(InstallRecovery::kFailed, pack_.RecoverInterruptedInstall(Program()));
    CloseHandle(lock);
    EXPECT_TRUE(ExistsW(InstallJournalPath(Program())));
    EXPECT_EQ("old program", ReadFileW(Program() + L"\\Update\\Backup\\Dravik.exe"));
    // An install would not run over it meanwhile.
    const std::vector<CUListEntry> recorded = {{L"Dravik.exe", HashBytes("new program")},
                                               {L"notes.txt", HashBytes("new notes")}};
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(3, Program(), L"", recorded));

    // The next start: the old version whole, the new files pending again.
    EXPECT_EQ(InstallRecovery::kRolledBack, pack_.RecoverInterruptedInstall(Program()));
    EXPECT_EQ("old program", ReadFileW(Main()));
    EXPECT_EQ("old notes", ReadFileW(Program() + L"\\notes.txt"));
    EXPECT_EQ("new program", ReadFileW(Files() + L"\\Dravik.exe"));
    EXPECT_FALSE(ExistsW(InstallJournalPath(Program())));
    EXPECT_FALSE(ExistsW(Program() + L"\\Update\\Backup"));
    EXPECT_EQ(InstallRecovery::kNothing, pack_.RecoverInterruptedInstall(Program()));
    // A fresh install now succeeds and leaves a journal that recovery reads as finished; only
    // ForgetFinishedInstall removes it.
    EXPECT_EQ(0, pack_.InstallUpdate(3, Program(), L"", recorded));
    EXPECT_EQ("new program", ReadFileW(Main()));
    EXPECT_EQ("new notes", ReadFileW(Program() + L"\\notes.txt"));
    // Finished: it stays until the update is recorded as done.
    EXPECT_EQ(InstallRecovery::kFinished, pack_.RecoverInterruptedInstall(Program()));
    pack_.ForgetFinishedInstall(Program());
    EXPECT_FALSE(ExistsW(InstallJournalPath(Program())));
}

// Every file in UpdateFiles other than the list must match a record. Swapped bytes or an extra
// file give kHashMismatch with the program untouched, and a leftover .pf gives kPartFileLeft.
TEST_F(UpdaterInstall, MovesNothingThatIsNotWhatWasRecorded) {
    WriteFileW(Main(), "old program");
    WriteFileW(Files() + L"\\Dravik.exe", "swapped program");
    const std::vector<CUListEntry> recorded = {{L"Dravik.exe", HashBytes("new program")}};
    EXPECT_EQ(update_code::kHashMismatch, pack_.InstallUpdate(3, Program(), Main(), recorded));
    // An extra file that was never downloaded is refused too.
    WriteFileW(Files() + L"\\Dravik.exe", "new program");
    WriteFileW(Files() + L"\\extra.dll", "dropped in");
    EXPECT_EQ(update_code::kHashMismatch, pack_.InstallUpdate(3, Program(), Main(), recorded));
    EXPECT_EQ("old program", ReadFileW(Main()));
    DeleteFileW((Files() + L"\\extra.dll").c_str());
    WriteFileW(Files() + L"\\left.dll.pf", "part");
    EXPECT_EQ(update_code::kPartFileLeft, pack_.InstallUpdate(3, Program(), Main(), recorded));
}

// With 1000 checks still seeing the program, the 300 ms wait set here ends first, so the install
// gives up with kInstallFailed and most checks go unused. With two checks the program ends and the
// install proceeds.
TEST_F(UpdaterInstall, WaitsForTheMainProgramToEndAndGivesUpInTime) {
    WriteFileW(Main(), "old program");
    WriteFileW(Files() + L"\\Dravik.exe", "new program");
    const std::vector<CUListEntry> recorded = {{L"Dravik.exe", HashBytes("new program")}};
    pack_.SetExitWait(300);
    system_.runningChecks = 1000;  // runs on for 1000 checks, 100 s
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(3, Program(), Main(), recorded));
    EXPECT_GT(system_.runningChecks, 900);  // gave up after its wait, long before the program ended
    EXPECT_EQ("old program", ReadFileW(Main()));

    system_.runningChecks = 2;  // ends after a moment
    EXPECT_EQ(0, pack_.InstallUpdate(3, Program(), Main(), recorded));
    EXPECT_EQ("new program", ReadFileW(Main()));
}

// The relative name grows by whole folder parts until the program folder plus the name passes 270
// characters. The install is expected to refuse it and to create none of its folders in the
// program folder.
TEST_F(UpdaterInstall, RefusesPathsLongerThanTheLimit) {
    std::wstring deep;
    while (Program().size() + deep.size() < 270) deep += L"folder_of_some_length\\";
    const std::wstring name = deep + L"x.dll";
    WriteFileW(Files() + L"\\" + name, "deep");
    const std::vector<CUListEntry> recorded = {{name, HashBytes("deep")}};
    EXPECT_EQ(update_code::kInstallFailed, pack_.InstallUpdate(3, Program(), Main(), recorded));
    EXPECT_FALSE(ExistsW(Program() + L"\\folder_of_some_length"));
}

TEST(UpdaterEngine, PendingFileRecordsThePayloadForTheMainProgramAndTheInstallStep) {
    ScratchDir dir(L"engine");
    CUCommandLine line;
    line.SetArguments({dir.File(L"Dravik.exe"), L"http://127.0.0.1:1/client/files.xml", L"1.2.3.4", L"1",
                       L"\\\\.\\pipe\\kestrin_no_such_pipe", L"0", L"DVK_Updater"});
    CUPaths paths{dir.path(), dir.File(L"data")};
    CUApp engine(nullptr, line, paths);
    EXPECT_FALSE(engine.PipeConnected());
    EXPECT_EQ(update_code::kNoBaselineList, engine.PrepareUpdate());
    EXPECT_TRUE(ExistsW(dir.File(L"data")));
    CUXmlElement version;
    ASSERT_TRUE(LoadXmlFile(paths.VersionFile(), &version));
    EXPECT_EQ(L"1.2", version.ChildText(L"mversion"));
    EXPECT_EQ(L"3", version.ChildText(L"subversion"));

    // Before any pending file exists, the install type reads 0 and InstallCheck gives
    // kNoPendingFile.
    EXPECT_EQ(0, engine.ReadInstallType(nullptr));
    int type = -1;
    EXPECT_EQ(update_code::kNoPendingFile, engine.InstallCheck(&type));

    // Types 0 and kCompareFailed both write starttype 0, type 3 writes starttype 1, and the type
    // itself reads back as 3.
    ASSERT_TRUE(engine.WriteConfigXml(0));
    CUXmlElement pending;
    ASSERT_TRUE(LoadXmlFile(paths.PendingFile(), &pending));
    EXPECT_EQ(L"0", pending.ChildText(L"starttype"));
    EXPECT_EQ(L"0", pending.ChildText(L"install"));
    ASSERT_TRUE(engine.WriteConfigXml(kCompareFailed));
    ASSERT_TRUE(LoadXmlFile(paths.PendingFile(), &pending));
    EXPECT_EQ(L"0", pending.ChildText(L"starttype"));
    ASSERT_TRUE(engine.WriteConfigXml(3));
    ASSERT_TRUE(LoadXmlFile(paths.PendingFile(), &pending));
    EXPECT_EQ(L"1", pending.ChildText(L"starttype"));
    EXPECT_EQ(3, engine.ReadInstallType(nullptr));
    // The main program reads the file as text: the declaration comes first.
    EXPECT_EQ(0u, ReadFileW(paths.PendingFile()).find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

}  // namespace
