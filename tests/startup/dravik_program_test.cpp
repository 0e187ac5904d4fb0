// The real Dravik.exe under Wine: a package given on its command line, a
// second copy with a package while the first runs, a copy without one that
// brings the running pair back from hiding, and the update checks of the
// running copy. Boxes are answered from outside; the drawing program, the
// data root and the program folder are the test's own (HKEY_CURRENT_USER is
// the real one here: the program reads it).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "drawing_programs.h"
#include "main_wnd_ids.h"
#include "material_data_root.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "program_driver.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

const DWORD kWaitMs = 20000;

std::string ClassesRootText(const std::string& key) {
    char text[512] = {};
    DWORD size = sizeof text - 1;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return std::string();
    }
    return text;
}

int StatusOf(const std::string& id) {
    CMtDbDlTabHelper db;
    CMtDlTabArray rows;
    db.SelectById(rows, id);
    return rows.size() == 1 && rows[0].GetId() == id ? rows[0].GetStatus() : -1;
}

class DravikProgram : public ::testing::Test {
protected:
    DravikProgram() : root("dravikexe"), programs(root.Scratch()) {
        EXPECT_TRUE(programFolder.IsReady());
        settings = programs.Install("Penrik", "2", "Program");
        downloads = root.Scratch().File("Downloads");
        CreateDirectoryA(downloads.c_str(), nullptr);
    }

    std::string SavePackage(const std::string& fileName, const mtpackage::PackageRecipe& recipe) {
        const std::string path = downloads + "\\" + fileName;
        WriteWholeFile(path, mtpackage::BuildMaterialPackage(recipe));
        return path;
    }
    // Starts a copy with the package, answers its one box and lets it end.
    SeenBox OpenPackage(const std::string& package) {
        DravikProcess dravik(programFolder);
        SeenBox box;
        EXPECT_TRUE(dravik.Start("\"" + package + "\""));
        EXPECT_TRUE(AnswerBox(dravik.GetId(), box, kWaitMs));
        EXPECT_TRUE(dravik.WaitForExit(kWaitMs));
        return box;
    }
    std::string Installed(const std::string& name) const {
        return settings + "\\Material\\尺子素材\\" + name + "\\brush\\brush.png";
    }

    ProgramFolder programFolder;
    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::string downloads;
};

TEST_F(DravikProgram, APackageOnTheCommandLineIsInstalledWithoutTheMainWindow) {
    mtpackage::PackageRecipe recipe;
    // A path with blanks reaches the program as one argument.
    const SeenBox box = OpenPackage(SavePackage("新的 笔刷.mtd", recipe));
    EXPECT_TRUE(box.programBox);
    EXPECT_EQ("<center>brush素材安装成功！</center>", box.text);

    EXPECT_EQ(kMtStatusInstalled, StatusOf(recipe.id));
    EXPECT_TRUE(FileExists(Installed("brush")));
    EXPECT_TRUE(FileExists(root.Root() + "Material\\Sorc\\" + recipe.id + "\\brush.mt"));
    // Start-up prepared the data root and the association before.
    EXPECT_TRUE(FileExists(root.Root() + "config.ini"));
    EXPECT_TRUE(FileExists(root.Root() + "Setting"));
    EXPECT_TRUE(FileExists(root.Root() + "USERS\\游客\\user_login.ini"));
    EXPECT_EQ("\"" + programFolder.Program() + "\" \"%1\"", ClassesRootText("Velmora mtd File\\shell\\open\\command"));
    EXPECT_EQ("Velmora mtd File", ClassesRootText(".mtd"));
}

TEST_F(DravikProgram, AnUnsupportedVersionIsToldInTheSystemsBox) {
    mtpackage::PackageRecipe recipe;
    recipe.version = "2";
    const std::string package = SavePackage("future.mtd", recipe);
    const SeenBox box = OpenPackage(package);
    EXPECT_FALSE(box.programBox);
    EXPECT_EQ(package, box.caption);
    EXPECT_EQ("素材格式该版本不支持，请升级Kestrin软件！", box.text);
    EXPECT_EQ(-1, StatusOf(recipe.id));
    EXPECT_FALSE(FileExists(root.Root() + "Material\\Sorc\\" + recipe.id));
}

TEST_F(DravikProgram, ASecondCopyInstallsBesideTheFirstAndAThirdBringsItBack) {
    DravikProcess first(programFolder);
    ASSERT_TRUE(first.Start(""));
    HWND content = WaitForMainWindow(first.GetId(), kWaitMs);
    ASSERT_NE(nullptr, content);
    HWND frame = GetWindow(content, GW_OWNER);
    ASSERT_NE(nullptr, frame);
    // The frame takes its title once its content is up.
    EXPECT_TRUE(WaitUntil(
        [&] {
            char title[64] = {};
            GetWindowTextA(frame, title, sizeof title);
            return std::string(title) == "Kestrin";
        },
        kWaitMs));

    // With a package, a second copy installs it while the first runs on.
    mtpackage::PackageRecipe recipe;
    recipe.id = "5330120300000031";
    recipe.name = "second";
    EXPECT_EQ("<center>second素材安装成功！</center>", OpenPackage(SavePackage("second.mtd", recipe)).text);
    EXPECT_EQ(kMtStatusInstalled, StatusOf(recipe.id));
    EXPECT_TRUE(FileExists(Installed("second")));
    EXPECT_TRUE(first.IsRunning());

    // The pair hidden to the notification area by its own hide button; a
    // copy without a package brings it back whole and ends. The second copy
    // asked the first to show itself with a posted message: the hide is
    // posted too, so it comes after that request, however late the first
    // copy reads its queue.
    PostMessageA(content, WM_COMMAND, IDC_MW_HIDE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(frame) && !IsWindowVisible(content); }, kWaitMs));
    DravikProcess third(programFolder);
    ASSERT_TRUE(third.Start(""));
    EXPECT_TRUE(third.WaitForExit(kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(frame) && IsWindowVisible(content); }, kWaitMs));
    EXPECT_TRUE(first.IsRunning());

    // The tray menu's exit ends the first copy (closing the window asks
    // first: the guest's settings say so).
    PostMessageA(content, WM_COMMAND, 102, 0);
    EXPECT_TRUE(first.WaitForExit(kWaitMs));
}

// The update check at the start asks the updater to stay quiet unless it
// finds an update ("0"); the version label's asks it to show what it finds.
TEST_F(DravikProgram, TheRunningCopyChecksQuietlyAtItsStartAndOpenlyOnTheVersionLabel) {
    const auto updaterAsked = [&](const std::string& alwaysShow) {
        const std::string line = programFolder.UpdaterCommandLine();
        const std::string end = "\"\\\\.\\pipe\\mypipe\" \"" + alwaysShow + "\" \"DVK_Updater\"";
        return line.find("\"" + programFolder.Program() + "\"") != std::string::npos && line.size() >= end.size() &&
               line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    DravikProcess dravik(programFolder);
    ASSERT_TRUE(dravik.Start(""));
    HWND content = WaitForMainWindow(dravik.GetId(), kWaitMs);
    ASSERT_NE(nullptr, content);
    EXPECT_TRUE(WaitUntil([&] { return updaterAsked("0"); }, kWaitMs)) << programFolder.UpdaterCommandLine();

    // While an updater still runs a click starts none: click until the
    // quiet one has ended and a new one is started.
    programFolder.ForgetUpdaterCommandLine();
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!programFolder.UpdaterCommandLine().empty()) return true;
            PostMessageA(content, WM_COMMAND, IDC_MW_VERSION, 0);
            return WaitUntil([&] { return !programFolder.UpdaterCommandLine().empty(); }, 1000);
        },
        kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return updaterAsked("1"); }, kWaitMs)) << programFolder.UpdaterCommandLine();
    EXPECT_TRUE(dravik.IsRunning());

    PostMessageA(content, WM_COMMAND, 102, 0);
    EXPECT_TRUE(dravik.WaitForExit(kWaitMs));
}

}  // namespace
