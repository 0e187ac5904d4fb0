// The install manager: every outcome of the install step, installs side by
// side (also of materials whose names share a folder), and stops that meet
// jobs not yet started, jobs that could not start and jobs that are talking
// to the stopping thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "material_setup_manager.h"
#include "message_box_hook.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "mt_soft_helper.h"
#include "pathhelper.h"
#include "task_window.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

// Both ids begin with kType's digits.
const char kId[] = "5330120312345601";
const char kOtherId[] = "5330120312345602";
const char kType[] = "53301203";

// Members are destroyed in reverse order, so the manager goes before the window it reports to, and
// the window before the data root and programs.
class InstallTest : public ::testing::Test {
protected:
    InstallTest() : root("install_test"), programs(root.Scratch()) {
        settings = programs.Install("Penrik", "2", "Program");
        // Every message box is recorded and answered with 1. The destructor clears the answerer,
        // because this lambda holds the fixture's this.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            return 1;
        });
    }
    ~InstallTest() override { SetMessageBoxAnswerer(nullptr); }

    void SetUp() override { Attach(manager); }

    // One window plays owner page, main window and notify window, so statuses, events and posted
    // messages all land in `window`'s records.
    void Attach(CMaterialSetupManager& m) {
        m.SetOwnerPage(window.hwnd());
        m.SetMainWindow(window.hwnd());
        m.AddNotifyWindow(window.hwnd());
    }

    // A downloaded material as the download engine leaves it: the unpacked
    // package in Sorc\<id> and its row.
    void Downloaded(const std::string& id, const std::string& name, mtpackage::PackageRecipe recipe = {},
                    const std::string& type = kType) {
        ASSERT_TRUE(RecordDownloaded(id, name, recipe, type));
    }

    // Only the folder is wanted; the program path is discarded.
    std::string MaterialFolder() const {
        std::string exe, folder;
        CMtSoftHelper().GetInstallFolder(exe, folder, kType);
        return folder;
    }
    // Statuses are returned in arrival order, so tests can compare whole sequences such as
    // installing then installed.
    std::vector<int> StatusesOf(const std::string& id) const {
        std::vector<int> out;
        for (const auto& status : window.statuses) {
            if (status.first == id) out.push_back(status.second);
        }
        return out;
    }
    // Only WM_INSTALL_NOTICE posts count; their wParam is the install result.
    std::vector<WPARAM> Notices() const {
        std::vector<WPARAM> out;
        for (const PostedMessage& posted : window.posted) {
            if (posted.message == WM_INSTALL_NOTICE) out.push_back(posted.wParam);
        }
        return out;
    }
    // An install has ended once either the installed or the failed event for its id has arrived.
    bool Ended(const std::string& id) const {
        for (const RecordedEvent& event : window.events) {
            if (event.id == id && (event.code == kEventInstalled || event.code == kEventInstallFailed)) return true;
        }
        return false;
    }

    MaterialDataRoot root;
    DrawingPrograms programs;
    std::string settings;
    std::vector<std::string> boxes;
    TaskWindow window;
    CMaterialSetupManager manager;
};

// The row's name "pen.large" installs under a folder named "pen", while the package file keeps the
// full name.
TEST_F(InstallTest, AQueuedMaterialInstallsIntoTheFolderOfItsNameAndIsReportedThreeWays) {
    Downloaded(kId, "pen.large");
    EXPECT_EQ(manager.AddInstallTask(kId, kType), 1);
    // The notice is posted separately from the end event, so the wait covers both.
    ASSERT_TRUE(PumpUntil([&] { return Ended(kId) && !window.posted.empty(); }));
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventInstallQueued, kEventInstalled}));
    EXPECT_EQ(StatusesOf(kId), std::vector<int>({kMtStatusInstalling, kMtStatusInstalled}));
    EXPECT_EQ(Notices(), std::vector<WPARAM>({kNoticeInstalled}));
    EXPECT_EQ(Row(kId).GetStatus(), kMtStatusInstalled);
    EXPECT_EQ(Row(kId).GetFilelist(), "brush");
    EXPECT_TRUE(FileExists(MaterialFolder() + "\\pen\\brush\\brush.png"));
    // The downloaded package stays.
    EXPECT_TRUE(FileExists(GetMtDownloadFolder(kId) + "\\pen.large.mt"));
    ASSERT_TRUE(PumpUntil([&] { return manager.GetQueueLength() == 0; }));
}

// A name that is the short alias of another material's folder names that
// folder: nothing is written into it.
TEST_F(InstallTest, ANameThatIsAnotherFoldersShortAliasInstallsNothing) {
    // A folder name with a space gets a short alias. The material is named by that alias and must
    // fail without adding to the one file already there.
    const std::string other = MaterialFolder() + "\\Effect Line";
    ASSERT_TRUE(EnsureFolderExists(other));
    WriteWholeFile(other + "\\own.png", "another material's");
    const std::string alias = testing_support::ShortAliasOf(other);
    ASSERT_FALSE(alias.empty());
    Downloaded(kId, alias);
    EXPECT_EQ(manager.InstallMaterial(kId, kType), kNoticeInstallFailed);
    EXPECT_EQ(StatusesOf(kId), std::vector<int>({kMtStatusInstalling, kMtStatusNotInstalled}));
    EXPECT_EQ(ListFolder(other).size(), 1u);
    EXPECT_TRUE(Row(kId).GetFilelist().empty());
}

// The install step's outcomes, run on the test's thread.
struct StepCase {
    // A case holds the step's expected return, the expected status sequence, and a prepare step
    // run after the state is cleared. Id and type default to kId and kType.
    StepCase(std::string label, int result, std::vector<int> statuses, std::function<void()> prepare,
             std::string id = kId, std::string type = kType)
        : label(std::move(label)), result(result), statuses(std::move(statuses)), prepare(std::move(prepare)),
          id(std::move(id)), type(std::move(type)) {}
    std::string label;
    int result;
    std::vector<int> statuses;
    std::function<void()> prepare;
    std::string id;
    std::string type;
};

TEST_F(InstallTest, EveryOutcomeOfTheInstallStep) {
    std::vector<StepCase> cases;
    // {4, 1} is the same sequence the alias test spells as installing then not installed. {4, 5}
    // is installing then installed.
    cases.emplace_back("no row", kNoticeUnknownError, std::vector<int>{4, 1}, [] {});
    cases.emplace_back("installed", kNoticeInstalled, std::vector<int>{4, 5}, [&] { Downloaded(kId, "pen"); });
    // The id climbs out of the download folder, so it must fail.
    cases.emplace_back("invalid id", kNoticeInstallFailed, std::vector<int>{4, 1}, [] {}, "..\\..\\x");
    // No program is installed for type 43301203.
    cases.emplace_back("program missing", kNoticeProgramMissing, std::vector<int>{4, 1},
                       [&] { Downloaded(kId, "pen", {}, "43301203"); }, kId, "43301203");
    // The program is registered by Install, then its returned folder is removed.
    cases.emplace_back("never started", kNoticeProgramNeverStarted, std::vector<int>{4, 1},
                       [&] {
                           std::string sablo = programs.Install("Sablo", "3", "App");
                           testing_support::RemoveTree(sablo);
                           Downloaded(kId, "pen", {}, "43301203");
                       },
                       kId, "43301203");
    // The package is saved under "pen", and only the row's name is then replaced with one of
    // these.
    for (const char* name : {"..", "a\\b", "pen.", "x:y", "*"}) {
        cases.emplace_back(name, kNoticeInstallFailed, std::vector<int>{4, 1}, [&, name] {
            Downloaded(kId, "pen");
            CMtDbDlTabHelper().SetName(kId, name);
        });
    }
    cases.emplace_back("broken inner package", kNoticeInstallFailed, std::vector<int>{4, 1}, [&] {
        Downloaded(kId, "pen");
        WriteWholeFile(GetMtDownloadFolder(kId) + "\\pen.mt", "not a zip");
    });

    // Every case starts without a row, a download folder or a material folder, and with no
    // recorded statuses.
    for (StepCase& c : cases) {
        SCOPED_TRACE(c.label);
        CMtDbDlTabHelper().DeleteById(kId);
        testing_support::RemoveTree(GetMtDownloadFolder(kId));
        testing_support::RemoveTree(MaterialFolder());
        window.statuses.clear();
        c.prepare();
        EXPECT_EQ(manager.InstallMaterial(c.id, c.type), c.result);
        EXPECT_EQ(StatusesOf(c.id), c.statuses);
        // A failed step must leave the file list empty.
        if (c.result != kNoticeInstalled) {
            EXPECT_TRUE(Row(c.id).GetFilelist().empty());
        }
    }
    // None of these outcomes shows a box, and the "a\\b" name must not have created a folder "b".
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(FileExists(MaterialFolder() + "\\b"));
}

// Version "2" is expected to show one box: the id followed by the message. The download folder
// goes, and the statuses end with 7.
TEST_F(InstallTest, AnUnsupportedVersionIsShownAndTheMaterialRemoved) {
    mtpackage::PackageRecipe recipe;
    recipe.version = "2";
    Downloaded(kId, "pen", recipe);
    EXPECT_EQ(manager.InstallMaterial(kId, kType), kNoticeInstallFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(kId) + "<center>素材格式当前版本不支持\n请升级软件！</center>");
    EXPECT_FALSE(FileExists(GetMtDownloadFolder(kId)));
    EXPECT_EQ(StatusesOf(kId), std::vector<int>({4, 7}));
    // The row was deleted; the page's status write after it records the
    // failed material anew, without its name.
    EXPECT_NE(Row(kId).GetName(), "pen");
    EXPECT_EQ(Row(kId).GetStatus(), kMtStatusDownloadFailed);
}

TEST_F(InstallTest, MaterialsWhoseNamesShareAFolderInstallSideBySideIntoNamesOfTheirOwn) {
    // Eight materials named "pen", each with the same thirty top-level
    // files: every install must get names no other install took, or one
    // material's uninstall would remove another's files.
    mtpackage::PackageRecipe recipe;
    for (int i = 0; i < 30; ++i) recipe.innerItems.push_back({"tip" + std::to_string(i) + ".png", "tip"});
    std::vector<std::string> ids;
    // The zero padding gives ids 5330120312345601 to ...08.
    for (int i = 1; i <= 8; ++i) ids.push_back("53301203123456" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (const std::string& id : ids) Downloaded(id, "pen", recipe);
    for (const std::string& id : ids) manager.AddInstallTask(id, kType);
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& id : ids) {
            if (!Ended(id)) return false;
        }
        return Notices().size() == ids.size();
    }));
    std::set<std::string> taken;
    size_t listed = 0;
    for (const std::string& id : ids) {
        EXPECT_EQ(Row(id).GetStatus(), kMtStatusInstalled) << id;
        std::string list = Row(id).GetFilelist();
        // The `<=` makes an empty list count as one empty name. So "a:b" yields a and b, and ""
        // yields one "", which would fail the count of 30 per id.
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            taken.insert(list.substr(start, end - start));
            ++listed;
            start = end + 1;
        }
    }
    // 8 ids times 30 gives 240 names. The set must also hold 240, meaning no two installs share a
    // name, and the pen folder must hold 240 entries.
    EXPECT_EQ(listed, ids.size() * 30);
    EXPECT_EQ(taken.size(), listed);
    EXPECT_EQ(ListFolder(MaterialFolder() + "\\pen").size(), ids.size() * 30);
}

// The second add meets the id still queued or installing: one queued event and one install.
TEST_F(InstallTest, AnIdQueuedOrInstallingIsNotQueuedAgain) {
    Downloaded(kId, "pen");
    manager.AddInstallTask(kId, kType);
    manager.AddInstallTask(kId, kType);
    ASSERT_TRUE(PumpUntil([&] { return Ended(kId); }));
    EXPECT_EQ(window.Count(kEventInstallQueued), 1);
    EXPECT_EQ(window.Count(kEventInstalled), 1);
}

// With a null thread handle, every job fails to start. Stop runs in this destructor because,
// during the base destructor, a virtual call would no longer reach this override.
class NoThreads : public CMaterialSetupManager {
public:
    ~NoThreads() override { Stop(); }

protected:
    HANDLE CreateJobThread(LPTHREAD_START_ROUTINE, void*) override { return nullptr; }
};

// The queue never hands jobs to a thread, so they stay queued until Stop.
class NeverReleases : public CMaterialSetupManager {
public:
    ~NeverReleases() override { Stop(); }

protected:
    bool MayReleaseJobs() override { return false; }
};

// A job that cannot start is not counted in the return, is reported failed with an unknown-error
// notice, and leaves nothing for Stop to wait on.
TEST_F(InstallTest, AJobWhoseThreadCannotStartIsReportedFailedAndNotKept) {
    Downloaded(kId, "pen");
    NoThreads failing;
    Attach(failing);
    EXPECT_EQ(failing.AddInstallTask(kId, kType), 0);
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventInstallFailed}));
    PumpUntil([&] { return !window.posted.empty(); }, 2000);
    EXPECT_EQ(Notices(), std::vector<WPARAM>({kNoticeUnknownError}));
    ULONGLONG before = GetTickCount64();
    failing.Stop();
    EXPECT_LT(GetTickCount64() - before, 2000u);
}

// The returns 1 and 2 are expected for the first and second job queued. Stop must end both within
// 2 s without any status, and without creating the pen folder.
TEST_F(InstallTest, StopEndsJobsThatWereNeverReleasedWithoutRunningThem) {
    Downloaded(kId, "pen");
    Downloaded(kOtherId, "pen");
    NeverReleases held;
    Attach(held);
    EXPECT_EQ(held.AddInstallTask(kId, kType), 1);
    EXPECT_EQ(held.AddInstallTask(kOtherId, kType), 2);
    ULONGLONG before = GetTickCount64();
    held.Stop();
    EXPECT_LT(GetTickCount64() - before, 2000u);
    EXPECT_TRUE(window.statuses.empty());
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventInstallQueued, kEventInstallQueued}));
    EXPECT_FALSE(FileExists(MaterialFolder() + "\\pen"));
}

// Stop must return within 5 s even though this thread is not pumping.
TEST_F(InstallTest, StopHandlesTheStatusMessagesOfARunningJob) {
    Downloaded(kId, "pen");
    manager.AddInstallTask(kId, kType);
    // Not pumping: the job is about to SendMessage its statuses to this thread.
    ULONGLONG before = GetTickCount64();
    manager.Stop();
    EXPECT_LT(GetTickCount64() - before, 5000u);
    // Whether the queue thread released the job before the stop decides
    // whether it ran; either way it ran through or not at all.
    std::vector<int> statuses = StatusesOf(kId);
    EXPECT_TRUE(statuses.empty() || statuses == std::vector<int>({4, 5})) << statuses.size();
    // After Stop, new jobs are refused.
    EXPECT_EQ(manager.AddInstallTask(kOtherId, kType), 0);
}

// The first request, made before any row exists, must post nothing, so exactly two posts arrive:
// 533 for kType's row and 433 for 43301203.
TEST_F(InstallTest, AnUninstallRequestNamesTheDrawingProgramOfTheRow) {
    manager.QueueUninstall(kId);
    Downloaded(kId, "pen");
    Downloaded(kOtherId, "pen", {}, "43301203");
    manager.QueueUninstall(kId);
    manager.QueueUninstall(kOtherId);
    PumpUntil([&] { return window.posted.size() >= 2; }, 2000);
    ASSERT_EQ(window.posted.size(), 2u);
    EXPECT_EQ(window.posted[0].message, static_cast<UINT>(WM_DRAWING_PROGRAM_EXITED));
    EXPECT_EQ(window.posted[0].wParam, 533u);
    EXPECT_EQ(window.posted[1].wParam, 433u);
}

TEST_F(InstallTest, StatusEventsReachEachWindowOnceAndNotAfterItLeft) {
    TaskWindow other;
    // `window` is already attached in SetUp; adding it again must not make it receive events
    // twice.
    manager.AddNotifyWindow(window.hwnd());
    manager.AddNotifyWindow(other.hwnd());
    const std::string id = kId;
    EXPECT_EQ(manager.NotifyStatus(id, kEventUninstallRequested), 1);
    manager.RemoveNotifyWindow(other.hwnd());
    manager.NotifyStatus(id, kEventNotInstalledAgain);
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventUninstallRequested, kEventNotInstalledAgain}));
    EXPECT_EQ(other.Codes(), std::vector<int>({kEventUninstallRequested}));
}

}  // namespace
