// The real Dravik.exe installing a big package opened from the shell (501
// entries, 50 MB), killed at a random moment, three times. After each kill
// the drawing program's folder holds nothing of the material or all of it,
// and the next install (whose start-up clears what the killed run left)
// ends with the material whole under its own name.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "pathhelper.h"
#include "program_driver.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

const char kId[] = "5330120100000501";
const int kFiles = 500;
const size_t kFileBytes = 100 * 1024;
// The whole install of 50 MB under Wine on two loaded cores takes seconds;
// a box that has not come in two minutes is a fault.
const DWORD kInstallWaitMs = 120000;

std::string FileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "part%03d.bin", index);
    return name;
}

mtpackage::PackageRecipe BigRecipe() {
    mtpackage::PackageRecipe recipe;
    recipe.id = kId;
    recipe.name = "big";
    recipe.mtType = "201";  // 平面素材
    recipe.innerItems.push_back({"big/", "", false, false});
    std::string bytes(kFileBytes, 'x');
    for (int i = 0; i < kFiles; ++i) {
        bytes[0] = static_cast<char>(i);
        recipe.innerItems.push_back({"big/" + FileName(i), bytes, false, false});
    }
    return recipe;
}

// The installed tree is whole: every file there with its full size, and
// nothing else.
bool IsWhole(const std::string& folder) {
    const std::vector<FolderEntry> entries = ListFolder(folder);
    if (entries.size() != static_cast<size_t>(kFiles)) return false;
    for (int i = 0; i < kFiles; ++i) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA((folder + "\\" + FileName(i)).c_str(), GetFileExInfoStandard, &data)) return false;
        if (data.nFileSizeHigh != 0 || data.nFileSizeLow != kFileBytes) return false;
    }
    return true;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder)) names.push_back(entry.name);
    return names;
}

bool HasEntryOfProcess(const std::string& folder, const std::string& prefix, DWORD processId) {
    const std::string start = prefix + std::to_string(processId) + "_";
    for (const std::string& name : Names(folder)) {
        if (name.compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

class KilledProgramInstall : public ::testing::Test {
protected:
    KilledProgramInstall() : root("killedinstall"), programs(root.Scratch()) {
        EXPECT_TRUE(programFolder.IsReady());
        settings = programs.Install("Penrik", "2", "Program");
        package = root.Scratch().File("big.mtd");
        WriteWholeFile(package, mtpackage::BuildMaterialPackage(BigRecipe()));
    }

    std::string KindFolder() const { return settings + "\\Material\\平面素材"; }
    std::string Place() const { return KindFolder() + "\\big"; }

    // Installs to the end and answers the box; the box's text.
    std::string InstallWhole() {
        DravikProcess dravik(programFolder);
        SeenBox box;
        EXPECT_TRUE(dravik.Start("\"" + package + "\""));
        EXPECT_TRUE(AnswerBox(dravik.GetId(), box, kInstallWaitMs));
        EXPECT_TRUE(dravik.WaitForExit(kInstallWaitMs));
        return box.text;
    }
    void Uninstall() {
        DeletePath(Place());
        DeletePath(GetMtDownloadFolder(kId));
        CMtDbDlTabHelper().DeleteById(kId);
    }

    ProgramFolder programFolder;
    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::string package;
};

TEST_F(KilledProgramInstall, AKillAtAnyMomentLeavesNothingPartialAndTheNextInstallTakesItsOwnName) {
    // How long a whole install takes here, box included: the kills fall
    // anywhere within it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ("<center>big素材安装成功！</center>", InstallWhole());
    const long long wholeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(IsWhole(Place() + "\\big"));
    Uninstall();

    const unsigned seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, wholeMs);
    for (int round = 1; round <= 3; ++round) {
        const long long killAfterMs = moment(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed) + ", killed after " +
                     std::to_string(killAfterMs) + " of " + std::to_string(wholeMs) + " ms");
        DWORD killedId = 0;
        {
            DravikProcess dravik(programFolder);
            ASSERT_TRUE(dravik.Start("\"" + package + "\""));
            killedId = dravik.GetId();
            Sleep(static_cast<DWORD>(killAfterMs));
            ASSERT_TRUE(dravik.Kill());
        }

        // What the drawing program can see: the material whole, or nothing.
        const std::vector<std::string> kinds = Names(KindFolder());
        EXPECT_TRUE(kinds.empty() || kinds == std::vector<std::string>({"big"}));
        if (FileExists(Place())) {
            EXPECT_EQ(std::vector<std::string>({"big"}), Names(Place()));
            EXPECT_TRUE(IsWhole(Place() + "\\big"));
        }

        // The next install finishes or clears the killed run's install first.
        const std::string text = InstallWhole();
        EXPECT_TRUE(text == "<center>big素材安装成功！</center>" ||
                    text == "<center>素材已安装<br>如需重新安装请使用Kestrin卸载后操作！</center>")
            << text;
        EXPECT_EQ(std::vector<std::string>({"big"}), Names(KindFolder()));
        EXPECT_EQ(std::vector<std::string>({"big"}), Names(Place()));
        EXPECT_TRUE(IsWhole(Place() + "\\big"));
        CMtDlTabStruct row;
        ASSERT_TRUE(CMtDbDlTabHelper().SelectOneById(kId, &row));
        EXPECT_EQ(kMtStatusInstalled, row.GetStatus());
        EXPECT_EQ("big", row.GetFilelist());
        EXPECT_TRUE(FileExists(GetMtDownloadFolder(kId) + "\\big.mt"));
        // Nothing of the killed run stays.
        EXPECT_FALSE(HasEntryOfProcess(GetMtTempFolder(), "CommandLine_", killedId));
        EXPECT_FALSE(HasEntryOfProcess(DrawingPrograms::Documents() + "\\Velmora", "KestrinStaging_", killedId));
        Uninstall();
    }
}

}  // namespace
