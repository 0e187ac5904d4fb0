// DVK_Material.dll as its callers use it: loaded, its exports looked up by
// name and by ordinal, run against a fake data root and fake drawing-program
// installs. Checked on disk, in the table, and for windows while it runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "cppsqlite3.h"
#include "drawing_programs.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

using DeleteAllFn = void(__cdecl*)(void);
using DeleteByTypeFn = void(__cdecl*)(int);

const char kPenrikRuler[] = "53301203";  // <settings>\Material\尺子素材
const char kPenrikTone[] = "53301600";   // <settings>\Tone
const char kSabloCube[] = "43301203";    // <settings>\Material\3D

class MaterialLibrary {
public:
    MaterialLibrary() : module_(LoadLibraryA("DVK_Material.dll")) {}
    ~MaterialLibrary() {
        if (module_) FreeLibrary(module_);
    }
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    HMODULE module() const { return module_; }
    DeleteAllFn DeleteAll() const { return reinterpret_cast<DeleteAllFn>(Find("MtDeleteAllData")); }
    DeleteByTypeFn DeleteByType() const { return reinterpret_cast<DeleteByTypeFn>(Find("MtDeleteAllDataByType")); }
    void* Find(const char* name) const {
        return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
    }
    void* ByOrdinal(WORD ordinal) const { return Find(MAKEINTRESOURCEA(ordinal)); }

private:
    HMODULE module_;
};

BOOL CALLBACK CollectVisibleWindow(HWND hwnd, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(hwnd)) {
        char title[256] = {0};
        GetWindowTextA(hwnd, title, sizeof title);
        reinterpret_cast<std::vector<std::string>*>(param)->push_back(title);
    }
    return TRUE;
}

BOOL CALLBACK CloseOwnWindow(HWND hwnd, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId()) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// Runs the call on a thread of its own and watches this process's windows
// meanwhile: a removal must finish without showing any (an error box would
// hang a silent uninstall). Returns the titles of the windows seen.
template <typename Call>
std::vector<std::string> RunWatchingWindows(Call call) {
    std::vector<std::string> seen;
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        call();
        SetEvent(done);
    });
    // Thirty seconds: far beyond a removal on a loaded machine, and only a
    // call that a box holds waits them out.
    for (int i = 0; i < 1500 && WaitForSingleObject(done, 20) == WAIT_TIMEOUT; ++i) {
        EnumWindows(&CollectVisibleWindow, reinterpret_cast<LPARAM>(&seen));
    }
    if (WaitForSingleObject(done, 0) != WAIT_OBJECT_0) {
        // A box is holding the call: close what is open so the thread ends.
        seen.push_back("(the call did not end)");
        while (WaitForSingleObject(done, 100) == WAIT_TIMEOUT) {
            EnumWindows(&CloseOwnWindow, 0);
        }
    }
    worker.join();
    CloseHandle(done);
    return seen;
}

CMtDlTabStruct Row(const std::string& id, const std::string& type, const std::string& name) {
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetType(type);
    row.SetName(name);
    row.SetStatus(5);
    return row;
}

std::vector<std::string> StoredIds() {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectAll(rows);
    std::vector<std::string> ids;
    for (const CMtDlTabStruct& row : rows) ids.push_back(row.GetId());
    return ids;
}

class MaterialRemovalLibrary : public ::testing::Test {
protected:
    MaterialRemovalLibrary() : root("dvkmaterial"), programs(root.Scratch()) {
        penrik = programs.Install("Penrik", "2", "Program");
        sablo = programs.Install("Sablo", "3", "App");
        EnsureFolderExists(sorc());
    }

    std::string sorc() const { return root.Root() + "Material\\Sorc"; }

    std::string MakeFile(const std::string& path) {
        EnsureFolderExists(path.substr(0, path.rfind('\\')));
        WriteWholeFile(path, "x");
        return path;
    }

    // One installed material: its place with a file, its download folder
    // with the package, and its row.
    void AddMaterial(const std::string& id, const std::string& type, const std::string& place) {
        MakeFile(place + "\\file.png");
        MakeFile(sorc() + "\\" + id + "\\pack.mt");
        CMtDbDlTabHelper db;
        ASSERT_TRUE(db.WriteRecord(Row(id, type, place.substr(place.rfind('\\') + 1))));
    }

    void ExpectFoldersIntact(const std::vector<std::string>& folders) {
        for (const std::string& folder : folders) EXPECT_TRUE(FileExists(folder)) << folder;
    }

    MaterialLibrary library;
    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string penrik;
    std::string sablo;
};

TEST_F(MaterialRemovalLibrary, ExportsBothFunctionsByNameAndOrdinal) {
    ASSERT_NE(nullptr, library.module());
    ASSERT_NE(nullptr, library.Find("MtDeleteAllData"));
    ASSERT_NE(nullptr, library.Find("MtDeleteAllDataByType"));
    EXPECT_EQ(library.Find("MtDeleteAllData"), library.ByOrdinal(1));
    EXPECT_EQ(library.Find("MtDeleteAllDataByType"), library.ByOrdinal(2));
}

TEST_F(MaterialRemovalLibrary, ByTypeRemovesOneProgramAndLeavesTheOther) {
    ASSERT_NE(nullptr, library.DeleteByType());
    const std::string ruler = penrik + "\\Material\\尺子素材\\ruler";
    const std::string cube = sablo + "\\Material\\3D\\cube";
    AddMaterial("5330120300000101", kPenrikRuler, ruler);
    AddMaterial("4330120300000201", kSabloCube, cube);
    // Installed copy already deleted by hand: download folder and row still go.
    MakeFile(sorc() + "\\4330120300000301\\pack.mt");
    ASSERT_TRUE(CMtDbDlTabHelper().WriteRecord(Row("4330120300000301", kSabloCube, "gone")));

    auto seen = RunWatchingWindows([&] { library.DeleteByType()(433); });
    EXPECT_TRUE(seen.empty()) << seen.front();

    EXPECT_FALSE(FileExists(cube));
    EXPECT_FALSE(FileExists(sorc() + "\\4330120300000201"));
    EXPECT_FALSE(FileExists(sorc() + "\\4330120300000301"));
    EXPECT_TRUE(FileExists(ruler + "\\file.png"));
    EXPECT_TRUE(FileExists(sorc() + "\\5330120300000101\\pack.mt"));
    EXPECT_EQ(std::vector<std::string>{"5330120300000101"}, StoredIds());
    ExpectFoldersIntact({sablo + "\\Material\\3D", sablo, sorc()});
}

TEST_F(MaterialRemovalLibrary, DeleteAllRemovesBothProgramsAndAPrefixMatchesByDigits) {
    ASSERT_NE(nullptr, library.DeleteAll());
    AddMaterial("5330160000000101", kPenrikTone, penrik + "\\Tone\\dots");
    AddMaterial("4330120300000201", kSabloCube, sablo + "\\Material\\3D\\cube");
    // A type "53_..." is not of Penrik: the prefix is compared as text.
    ASSERT_TRUE(CMtDbDlTabHelper().WriteRecord(Row("5300000000000301", "53_01203", "other")));

    library.DeleteAll()();

    EXPECT_FALSE(FileExists(penrik + "\\Tone\\dots"));
    EXPECT_FALSE(FileExists(sablo + "\\Material\\3D\\cube"));
    EXPECT_EQ(std::vector<std::string>{"5300000000000301"}, StoredIds());

    // 53 matches every type beginning with 53.
    library.DeleteByType()(53);
    EXPECT_TRUE(StoredIds().empty());
    ExpectFoldersIntact({penrik + "\\Tone", sablo + "\\Material\\3D", sorc()});
}

// Rows that pages and packages filled: names and ids that would name a kind
// folder, Material\Sorc or what lies above. The files stay, the rows go.
TEST_F(MaterialRemovalLibrary, HostileRowsDeleteNothingOutsideTheirPlaces) {
    ASSERT_NE(nullptr, library.DeleteByType());
    const std::string guard = MakeFile(penrik + "\\Material\\尺子素材\\keep.png");
    MakeFile(penrik + "\\Tone\\keep.png");
    MakeFile(sorc() + "\\5330120300000999\\pack.mt");
    MakeFile(root.Root() + "Material\\keep.dat");
    struct HostileRow {
        const char* id;
        const char* type;
        const char* name;
    } const rows[] = {
        {"", kPenrikRuler, "ruler"},           {"..", kPenrikRuler, "ruler"},
        {"*", kPenrikTone, "dots"},            {"..\\..\\..", kPenrikTone, "x"},
        {"5330120300000401", kPenrikRuler, ""}, {"5330120300000402", kPenrikRuler, "..\\.."},
        {"5330120300000403", kPenrikTone, ".."}, {"5330120300000404", kPenrikTone, "*"},
        {"5330120300000405", "53301150", "Tone"}, {"5330120300000406", kPenrikRuler, "C:\\Windows"},
    };
    for (const HostileRow& row : rows) {
        ASSERT_TRUE(CMtDbDlTabHelper().WriteRecord(Row(row.id, row.type, row.name))) << row.id;
    }

    auto seen = RunWatchingWindows([&] { library.DeleteByType()(533); });
    EXPECT_TRUE(seen.empty()) << seen.front();

    EXPECT_TRUE(StoredIds().empty());
    EXPECT_TRUE(FileExists(guard));
    EXPECT_TRUE(FileExists(penrik + "\\Tone\\keep.png"));
    EXPECT_TRUE(FileExists(sorc() + "\\5330120300000999\\pack.mt"));
    EXPECT_TRUE(FileExists(root.Root() + "Material\\keep.dat"));
}

// A file held open without sharing cannot be deleted: the rest goes, the row
// goes, and no error box waits for a click.
TEST_F(MaterialRemovalLibrary, LockedFileStaysAndTheRowGoesWithoutAWindow) {
    ASSERT_NE(nullptr, library.DeleteByType());
    AddMaterial("5330160000000101", kPenrikTone, penrik + "\\Tone\\dots");
    AddMaterial("5330160000000201", kPenrikTone, penrik + "\\Tone\\lines");
    const std::string locked = sorc() + "\\5330160000000101\\pack.mt";
    HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);

    auto seen = RunWatchingWindows([&] { library.DeleteByType()(533); });
    CloseHandle(hold);
    EXPECT_TRUE(seen.empty()) << seen.front();

    EXPECT_TRUE(FileExists(locked));
    EXPECT_FALSE(FileExists(penrik + "\\Tone\\dots"));
    EXPECT_FALSE(FileExists(penrik + "\\Tone\\lines"));
    EXPECT_FALSE(FileExists(sorc() + "\\5330160000000201"));
    EXPECT_TRUE(StoredIds().empty());
}

TEST_F(MaterialRemovalLibrary, NoDatabaseChangesNothingOnDisk) {
    ASSERT_NE(nullptr, library.DeleteAll());
    const std::string file = MakeFile(penrik + "\\Tone\\dots\\file.png");
    MakeFile(sorc() + "\\5330160000000101\\pack.mt");
    ASSERT_FALSE(FileExists(root.DatabasePath()));

    library.DeleteAll()();

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(sorc() + "\\5330160000000101\\pack.mt"));
    EXPECT_TRUE(StoredIds().empty());
}

// The table as an older removal library wrote it: no Guid column.
TEST_F(MaterialRemovalLibrary, TableWithoutGuidIsRemovedFrom) {
    ASSERT_NE(nullptr, library.DeleteByType());
    MakeFile(penrik + "\\Tone\\dots\\file.png");
    MakeFile(sorc() + "\\5330160000000101\\pack.mt");
    {
        EnsureFolderExists(root.Root() + "Material");
        CppSQLite3DB db;
        db.Open(root.DatabasePath().c_str());
        db.ExecuteDml("create table Download(Id TEXT PRIMARY KEY,Status integer,Name TEXT,Type TEXT,"
                      "Url TEXT,Date TEXT,Score TEXT,Filelist TEXT)");
        db.ExecuteDml("insert into Download(Id,Status,Name,Type) values('5330160000000101',5,'dots','53301600')");
        db.Close();
    }

    library.DeleteByType()(533);

    EXPECT_FALSE(FileExists(penrik + "\\Tone\\dots"));
    EXPECT_FALSE(FileExists(sorc() + "\\5330160000000101"));
    EXPECT_TRUE(StoredIds().empty());
}

// A %TEMP% too short to cut gives a data root relative to the caller's
// drive or folder: nothing is touched, not even the database.
TEST_F(MaterialRemovalLibrary, DataRootThatIsNotAFullPathDoesNothing) {
    ASSERT_NE(nullptr, library.DeleteAll());
    AddMaterial("5330160000000101", kPenrikTone, penrik + "\\Tone\\dots");
    for (const char* temp : {"C:\\Te", "C:\\abc", "Temp", ""}) {
        {
            testing_support::ScopedEnvironment shortTemp("TEMP", temp);
            library.DeleteAll()();
        }
        EXPECT_TRUE(FileExists(penrik + "\\Tone\\dots\\file.png")) << temp;
        EXPECT_EQ(std::vector<std::string>{"5330160000000101"}, StoredIds()) << temp;
    }
    for (const char* relative : {"\\Velmora", "C\\Velmora", "Velmora", "%T\\Velmora"}) {
        EXPECT_FALSE(FileExists(relative)) << relative;
    }
}

}  // namespace
