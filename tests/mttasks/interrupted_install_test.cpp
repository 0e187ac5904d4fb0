// Installs killed at every step that writes: the install manager's job and
// the shell install run in a child process that kills itself at a chosen
// step; then the start-up's recovery runs here. Whatever the step, the
// drawing program never sees part of a material, the row ends as it was or
// installed, and nothing of the killed run stays. Also: which staging
// folders the start-up removes.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "pathhelper.h"
#include "staged_install.h"
#include "staging_folders.h"
#include "task_window.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;
using Tree = std::map<std::string, std::string>;

const char kType[] = "53301203";
const int kKilled = 99;

void ReadTree(const std::string& folder, const std::string& relative, Tree& tree) {
    for (const FolderEntry& entry : ListFolder(folder)) {
        const std::string key = relative + entry.name;
        if (entry.isFolder) {
            tree[key] = "<folder>";
            ReadTree(folder + "\\" + entry.name, key + "\\", tree);
        } else {
            tree[key] = ReadWholeFile(folder + "\\" + entry.name);
        }
    }
}

Tree TreeOf(const std::string& folder) {
    Tree tree;
    ReadTree(folder, "", tree);
    return tree;
}

// The inner package: a folder and a file at the top, so that a shared place
// takes two moves.
mtpackage::PackageRecipe Recipe(const std::string& id, const std::string& name) {
    mtpackage::PackageRecipe recipe;
    recipe.id = id;
    recipe.name = name;
    recipe.innerItems = {{"brush/", "", false, true},
                         {"brush/a.png", "a", false, true},
                         {"brush/b.png", "b", false, true},
                         {"brush/c.png", "c", false, true},
                         {"brush.ini", "ini", false, true}};
    return recipe;
}

// The material as it lies in its place when the install arrived under the
// given top-level names.
void AddInstalled(Tree& tree, const std::string& folder, const std::string& file) {
    tree[folder] = "<folder>";
    tree[folder + "\\a.png"] = "a";
    tree[folder + "\\b.png"] = "b";
    tree[folder + "\\c.png"] = "c";
    tree[file] = "ini";
}

std::string HostPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1) + "install_kill_host.exe";
}

bool StartHost(const std::string& arguments, PROCESS_INFORMATION* process) {
    std::string commandLine = "\"" + HostPath() + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process)) {
        return false;
    }
    CloseHandle(process->hThread);
    return true;
}

// Runs the host to its end; its exit code, or -1.
int RunHost(const std::string& arguments) {
    PROCESS_INFORMATION process = {};
    if (!StartHost(arguments, &process)) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::vector<std::string> NamesWithPrefix(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder)) {
        if (entry.name.compare(0, prefix.size(), prefix) == 0) names.push_back(entry.name);
    }
    return names;
}

struct KillCase {
    const char* step;
    int nth;
    bool arrives;     // the kill came after the tree began to arrive in its place
    bool sharedOnly;  // a step only an install into a shared place reaches
};

const KillCase kKillCases[] = {
    {"entry", 1, false, false},     {"entry", 3, false, false}, {"tree", 1, false, false},
    {"record", 1, false, false},    {"entrymoved", 1, true, true}, {"moved", 1, true, false},
    {"row", 1, true, false},
};

class InterruptedInstall : public ::testing::Test {
protected:
    InterruptedInstall() : root("interrupted"), programs(root.Scratch()) {
        settings = programs.Install("Penrik", "2", "Program");
        downloads = root.Scratch().File("Downloads");
        CreateDirectoryA(downloads.c_str(), nullptr);
    }

    std::string KindFolder() const { return settings + "\\Material\\尺子素材"; }
    std::string StagingParent() const { return DrawingPrograms::Documents() + "\\Velmora"; }

    void Downloaded(const std::string& id, const std::string& name) {
        ASSERT_TRUE(RecordDownloaded(id, name, Recipe(id, name), kType));
    }
    std::string SavePackage(const std::string& id, const std::string& name) {
        const std::string path = downloads + "\\" + name + ".mtd";
        WriteWholeFile(path, mtpackage::BuildMaterialPackage(Recipe(id, name)));
        return path;
    }
    void ExpectNoStagingLeft(const std::string& label) {
        EXPECT_TRUE(NamesWithPrefix(StagingParent(), kTreeStagingPrefix).empty()) << label;
        EXPECT_TRUE(NamesWithPrefix(GetMtTempFolder(), kCommandLineStagingPrefix).empty()) << label;
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::string downloads;
};

// The store's install, killed at each step, into a place of its own and
// into a place another material of the same name holds.
TEST_F(InterruptedInstall, AKilledJobLeavesItsRowAsItWasOrInstalledAndNoPartOfATree) {
    int serial = 10;
    for (bool shared : {false, true}) {
        for (const KillCase& c : kKillCases) {
            if (c.sharedOnly && !shared) continue;
            const std::string label = std::string(c.step) + " " + std::to_string(c.nth) + (shared ? " shared" : "");
            SCOPED_TRACE(label);
            const std::string name = "job" + std::to_string(++serial);
            const std::string id = "53301203000" + std::to_string(serial) + "001";
            if (shared) {
                const std::string first = "53301203000" + std::to_string(serial) + "002";
                Downloaded(first, name);
                ASSERT_EQ(0, RunHost("job " + first + " " + kType + " none 1"));
            }
            Downloaded(id, name);
            const std::string place = KindFolder() + "\\" + name;
            const Tree before = TreeOf(place);
            Tree arrived = before;
            AddInstalled(arrived, shared ? "brush(1)" : "brush", shared ? "brush(1).ini" : "brush.ini");
            const std::string ownList = shared ? "brush(1):brush(1).ini" : "brush:brush.ini";

            ASSERT_EQ(kKilled, RunHost("job " + id + " " + kType + " " + c.step + " " + std::to_string(c.nth)));
            // Before anything recovers, the drawing program sees the place
            // as it was or with the whole material; between two moves into
            // a shared place, the entries moved so far, each of them whole.
            Tree firstEntryOnly = before;
            for (const auto& entry : arrived) {
                if (entry.first.compare(0, 8, "brush(1)") == 0 && entry.first != "brush(1).ini") {
                    firstEntryOnly.insert(entry);
                }
            }
            const bool betweenMoves = std::string(c.step) == "entrymoved";
            EXPECT_TRUE(TreeOf(place) == (betweenMoves ? firstEntryOnly : c.arrives ? arrived : before));

            RecoverInterruptedInstalls();
            EXPECT_TRUE(TreeOf(place) == (c.arrives ? arrived : before));
            const CMtDlTabStruct row = Row(id);
            EXPECT_EQ(c.arrives ? kMtStatusInstalled : kMtStatusNotInstalled, row.GetStatus());
            EXPECT_EQ(c.arrives ? ownList : "", row.GetFilelist());
            ExpectNoStagingLeft(label);

            // Installed again, it takes the names it would have had.
            if (!c.arrives) {
                EXPECT_EQ(kMtStatusNotInstalled, Row(id).GetStatus());
                CMtDbDlTabHelper().SetStatus(id, kMtStatusNotInstalled);
                ASSERT_EQ(0, RunHost("job " + id + " " + kType + " none 1"));
                EXPECT_EQ(ownList, Row(id).GetFilelist());
                EXPECT_TRUE(TreeOf(place) == arrived);
            }
        }
    }
}

TEST_F(InterruptedInstall, AKilledShellInstallLeavesNothingOrTheWholeMaterialWithItsRow) {
    int serial = 50;
    for (const KillCase& c : kKillCases) {
        if (c.sharedOnly) continue;
        const std::string label = std::string(c.step) + " " + std::to_string(c.nth);
        SCOPED_TRACE(label);
        const std::string name = "shell" + std::to_string(++serial);
        const std::string id = "53301203000" + std::to_string(serial) + "001";
        const std::string package = SavePackage(id, name);
        const std::string place = KindFolder() + "\\" + name;
        Tree arrived;
        AddInstalled(arrived, "brush", "brush.ini");

        ASSERT_EQ(kKilled, RunHost("shell \"" + package + "\" " + c.step + " " + std::to_string(c.nth)));
        EXPECT_TRUE(TreeOf(place) == (c.arrives ? arrived : Tree()));
        if (!c.arrives) {
            EXPECT_FALSE(FileExists(place));
        }

        RecoverInterruptedInstalls();
        EXPECT_TRUE(TreeOf(place) == (c.arrives ? arrived : Tree()));
        EXPECT_EQ(c.arrives, HasRow(id));
        if (c.arrives) {
            const CMtDlTabStruct row = Row(id);
            EXPECT_EQ(kMtStatusInstalled, row.GetStatus());
            EXPECT_EQ("brush:brush.ini", row.GetFilelist());
            EXPECT_EQ(name, row.GetName());
            EXPECT_EQ(kType, row.GetType());
            EXPECT_TRUE(FileExists(GetMtDownloadFolder(id) + "\\" + name + ".mt"));
        }
        ExpectNoStagingLeft(label);

        if (!c.arrives) {
            ASSERT_EQ(static_cast<int>(0), RunHost("shell \"" + package + "\" none 1"));  // kInstalled
            EXPECT_EQ("brush:brush.ini", Row(id).GetFilelist());
            EXPECT_TRUE(TreeOf(place) == arrived);
        }
    }
}

// The start-up removes the staging folders of runs that have ended, and
// nothing else: not those of running processes, not names that only look
// like staging folders, not files, not the download engine's own entries.
class StaleStaging : public InterruptedInstall {
protected:
    static bool FakeAlive(DWORD processId) { return processId == kAlive || processId == GetCurrentProcessId(); }
    StaleStaging() { previous_ = SetProcessAliveCheck(&FakeAlive); }
    ~StaleStaging() override { SetProcessAliveCheck(previous_); }

    static const DWORD kAlive = 4242;
    static const DWORD kDead = 4343;
    ProcessAliveCheck previous_ = nullptr;
};

TEST_F(StaleStaging, OnlyTheFoldersOfEndedRunsGo) {
    const std::string dead = std::to_string(kDead);
    const std::string alive = std::to_string(kAlive);
    const struct {
        std::string name;
        bool folder;
        bool removed;
    } entries[] = {
        {"_" + dead + "_1", true, true},
        {"_" + dead + "_4294967295", true, true},
        {"_" + alive + "_1", true, false},
        {"_" + std::to_string(GetCurrentProcessId()) + "_7", true, false},
        {"_" + dead + "_1x", true, false},
        {"_" + dead + "x_1", true, false},
        {"_" + dead, true, false},
        {"_" + dead + "_", true, false},
        {"__1", true, false},
        {"_0_1", true, false},
        {"_+" + dead + "_1", true, false},
        {"_" + dead + "_4294967296", true, false},
        {"_" + dead + "_1.old", true, false},
        {"_" + dead + "_1_2", true, false},
        {"_" + dead + "_2", false, false},  // a file
    };
    const std::vector<std::pair<std::string, std::string>> places = {
        {GetMtTempFolder(), "CommandLine"}, {StagingParent(), "KestrinStaging"}};
    for (const auto& place : places) {
        EnsureFolderExists(place.first);
        for (const auto& entry : entries) {
            const std::string path = place.first + "\\" + place.second + entry.name;
            if (entry.folder) {
                EnsureFolderExists(path);
                WriteWholeFile(path + "\\unpacked.bin", "partial");
            } else {
                WriteWholeFile(path, "a file");
            }
        }
        // Look-alikes with more before the prefix or another prefix.
        EnsureFolderExists(place.first + "\\x" + place.second + "_" + dead + "_1");
        EnsureFolderExists(place.first + "\\" + place.second + "-" + dead + "_1");
    }
    WriteWholeFile(GetMtTempFolder() + "\\5330120312345601", "a download in progress");
    const Tree documentsBefore = TreeOf(DrawingPrograms::Documents() + "\\Velmora");
    const Tree settingsBefore = TreeOf(settings);

    RecoverInterruptedInstalls();

    for (const auto& place : places) {
        for (const auto& entry : entries) {
            EXPECT_EQ(!entry.removed, FileExists(place.first + "\\" + place.second + entry.name))
                << place.second << entry.name;
        }
        EXPECT_TRUE(FileExists(place.first + "\\x" + place.second + "_" + dead + "_1"));
        EXPECT_TRUE(FileExists(place.first + "\\" + place.second + "-" + dead + "_1"));
    }
    EXPECT_EQ("a download in progress", ReadWholeFile(GetMtTempFolder() + "\\5330120312345601"));
    EXPECT_TRUE(settingsBefore == TreeOf(settings));
    // In the documents' Velmora folder only the two dead runs' folders went.
    Tree expected = documentsBefore;
    for (const std::string& gone : {"KestrinStaging_" + dead + "_1", "KestrinStaging_" + dead + "_4294967295"}) {
        for (auto it = expected.begin(); it != expected.end();) {
            const bool inside = it->first == gone || it->first.compare(0, gone.size() + 1, gone + "\\") == 0;
            it = inside ? expected.erase(it) : std::next(it);
        }
    }
    EXPECT_TRUE(expected == TreeOf(DrawingPrograms::Documents() + "\\Velmora"));
}

// The system's own answer: this process runs, one that has ended does not.
TEST(ProcessAlive, TheSystemsAnswerForARunningAndAnEndedProcess) {
    EXPECT_TRUE(IsProcessAlive(GetCurrentProcessId()));
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(StartHost("none", &process));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
    CloseHandle(process.hProcess);
    EXPECT_FALSE(IsProcessAlive(process.dwProcessId));
}

}  // namespace
