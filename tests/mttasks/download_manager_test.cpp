// The download queue and engine against the stand-in: packages from the
// generator, transfers that break in every way the engine must notice, and
// cancels and stops at every point of a download.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing_programs.h"
#include "file_utils.h"
#include "material_data_root.h"
#include "material_inet_manager.h"
#include "material_setup_manager.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "mt_soft_helper.h"
#include "pathhelper.h"
#include "standin_client.h"
#include "task_window.h"
#include "test_files.h"

namespace {

using standin_client::Url;
using testing_support::FileExists;
using testing_support::ReadWholeFile;

// These are 16-digit ids. Test RefusedRequestsAndIdsQueueNothing shows that 15- and 17-digit ids
// are refused. The row type checked later, "53301203", is the first eight digits of kId.
const char kId[] = "5330120312345601";
const char kOtherId[] = "5330120312345602";
const char kThirdId[] = "5330120312345603";

// The query is appended after "?" only when it is non-empty. For example, PackageUrl(kId,
// "name=pen") gives Url("/material/package/5330120312345601?name=pen").
std::string PackageUrl(const std::string& id, const std::string& query = "") {
    return Url("/material/package/" + id + (query.empty() ? "" : "?" + query));
}

class DownloadTest : public ::testing::Test {
protected:
    // The server state is reset before each test, so a fault set with SetFault in one test does
    // not carry into the next. The window is registered before any download so it sees the first
    // queued or started event.
    void SetUp() override {
        standin_client::Reset();
        manager.AddNotifyWindow(window.hwnd());
    }

    // Queues and waits until the id has had its final event.
    void DownloadAndWait(const std::string& id, const std::string& url, const std::string& name = "笔刷") {
        // The request is "name,url". Test RefusedRequestsAndIdsQueueNothing shows that a request
        // with no comma is refused.
        ASSERT_TRUE(manager.AddDownload(id, name + "," + url));
        // EndsOf holds the id's final events (downloaded, cancelled or failed). Pumping until one
        // appears lets the download thread's sent messages reach the window.
        ASSERT_TRUE(PumpUntil([&] { return !window.EndsOf(id).empty(); })) << id;
    }


    // root is declared first, so the data folders exist before the manager is built, and the
    // manager is destroyed before the window it sends to.
    MaterialDataRoot root{"download_test"};
    TaskWindow window;
    CMaterialInetManager manager;
};

// A port other than 80 proves that the engine connects to the port in the URL rather than the
// scheme's default.
TEST_F(DownloadTest, APackageIsFetchedFromTheUrlsPortUnpackedAndRecorded) {
    ASSERT_NE(standin_client::Port(), 80);
    DownloadAndWait(kId, PackageUrl(kId, "name=pen.large"));
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventDownloadStarted, kEventDownloaded}));
    ASSERT_GE(window.progressEvents, 1);
    const RecordedEvent& done = window.events.back();
    // The query's name, "pen.large", appears in the final event, in the row, and as pen.large.mt.
    // The dot in the name does not cut it short.
    EXPECT_EQ(done.name, "pen.large");

    CMtDlTabStruct row = Row(kId);
    EXPECT_EQ(row.GetName(), "pen.large");
    EXPECT_EQ(row.GetDate(), done.date);
    EXPECT_EQ(row.GetType(), "53301203");
    EXPECT_FALSE(row.GetGuid().empty());
    // On success the package is in the download folder. Neither the temporary item folder nor a
    // ".part" folder beside the download folder is left.
    EXPECT_TRUE(FileExists(GetMtDownloadFolder(kId) + "\\pen.large.mt"));
    EXPECT_FALSE(FileExists(GetMtTempItemFolder(kId)));
    EXPECT_FALSE(FileExists(GetMtDownloadFolder(std::string(kId) + ".part")));
}

// Transfers the engine must refuse, each through the whole pipeline: event
// 4, no column written, the earlier download of the material left alone.
struct BrokenTransfer {
    const char* label;
    const char* path;   // on the stand-in
    const char* fault;  // form text of the fault, or ""
};

// Each parameter runs the same full download through the same fixture as the other tests.
class BrokenTransferTest : public DownloadTest, public ::testing::WithParamInterface<BrokenTransfer> {};

TEST_P(BrokenTransferTest, FailsWithoutTouchingTheMaterial) {
    const BrokenTransfer& broken = GetParam();
    // An earlier good download of the material stays as it was.
    EnsureFolderExists(GetMtDownloadFolder(kId));
    // An earlier download's file is placed first. A failed transfer must leave it as it was.
    testing_support::WriteWholeFile(GetMtDownloadFolder(kId) + "\\old.txt", "old");
    // The word "package" stands for kId's package path; any other path is requested exactly as
    // given.
    std::string path = std::string(broken.path) == "package" ? "/material/package/" + std::string(kId) : broken.path;
    // An empty fault string means the path is served without a fault.
    if (*broken.fault) standin_client::SetFault(path, broken.fault);

    DownloadAndWait(kId, Url(path));
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloadFailed}));
    EXPECT_FALSE(HasRow(kId));
    EXPECT_EQ(ReadWholeFile(GetMtDownloadFolder(kId) + "\\old.txt"), "old");
    EXPECT_FALSE(FileExists(GetMtTempItemFolder(kId)));
}

// EmptyBody and NoPackage are sound HTTP transfers whose bytes are no package. They fail in the
// unpack step, unlike the faults above, which break the transfer itself.
INSTANTIATE_TEST_SUITE_P(
    Transfers, BrokenTransferTest,
    ::testing::Values(BrokenTransfer{"NoContentLength", "package", "nolength=1"},
                      BrokenTransfer{"ShortBody", "package", "cut=100"},
                      BrokenTransfer{"NotFoundWithABody", "package", "status=404"},
                      BrokenTransfer{"ServerError", "package", "status=500"},
                      BrokenTransfer{"DroppedConnection", "package", "drop=1"},
                      BrokenTransfer{"EmptyBody", "/material/blob/0", ""},
                      BrokenTransfer{"NoPackage", "/material/blob/5000", ""}),
    [](const ::testing::TestParamInfo<BrokenTransfer>& info) { return std::string(info.param.label); });

// Hostile packages: each ends with one final event; nothing lands outside
// the material's folder, and a package without its description is no
// download.
TEST_F(DownloadTest, HostilePackagesNeverWriteOutsideTheMaterialsFolder) {
    // The ids are the 14-digit prefix plus serial. The first is "5330120312345610", so they stay
    // 16 digits while there are fewer than 90 kinds.
    int serial = 10;
    for (mtpackage::Hostile kind : mtpackage::AllHostileKinds()) {
        const std::string id = "53301203123456" + std::to_string(serial++);
        SCOPED_TRACE(mtpackage::HostileName(kind));
        DownloadAndWait(id, PackageUrl(id, std::string("hostile=") + mtpackage::HostileName(kind)));
        std::vector<int> ends = window.EndsOf(id);
        ASSERT_EQ(ends.size(), 1u);
        // Only these four kinds must fail. For the others either outcome is accepted, but a row
        // must exist exactly when the download ended as downloaded.
        bool broken = kind == mtpackage::Hostile::Truncated || kind == mtpackage::Hostile::NotZip ||
                      kind == mtpackage::Hostile::MissingDescription || kind == mtpackage::Hostile::OuterZipBomb;
        if (broken) {
            EXPECT_EQ(ends[0], kEventDownloadFailed);
        }
        EXPECT_EQ(HasRow(id), ends[0] == kEventDownloaded);
    }
    // These are the places where a path-escaping entry would land. The package root, the material,
    // scratch, temp and source folders all must lack escaped.txt.
    for (const std::string& place : {root.Root(), root.Root() + "Material\\", root.Scratch().path() + "\\",
                                     GetMtTempFolder() + "\\", GetMtSorcFolder() + "\\"}) {
        EXPECT_FALSE(FileExists(place + "escaped.txt")) << place;
    }
}

TEST_F(DownloadTest, TheTransferTakesExactlyTheAnnouncedBytesAndNothingElse) {
    struct Case {
        std::string url;
        BOOL ok;
        size_t bytes;
    };
    // Replacing the first four characters, "http", gives an https URL with the same host and port.
    // It must be refused.
    std::string https = Url("/material/blob/10");
    https.replace(0, 4, "https");
    // With 1023-byte reads, 3069 bytes take three full reads and 1024 takes one full read plus one
    // byte. blob/0 succeeds here with an empty file because DownloadFile only transfers; the full
    // download of the same blob fails.
    const std::vector<Case> cases = {
        {Url("/material/blob/3069"), TRUE, 3069},  // 3 x 1023
        {Url("/material/blob/1024"), TRUE, 1024},
        {Url("/material/blob/0"), TRUE, 0},
        {https, FALSE, 0},
        {"ftp://127.0.0.1/x", FALSE, 0},
        {"not a url", FALSE, 0},
        {"http://127.0.0.1:" + std::to_string(standin_client::UnusedPort()) + "/material/blob/10", FALSE, 0},
    };
    std::string file = root.Scratch().File("transfer.bin");
    manager.SetReadChunk(1023);
    // The lambda captures received and largestStep by reference, and both are reset for each case.
    // Each progress step is measured against the previous event's count.
    int received = 0;
    int largestStep = 0;
    window.onEvent = [&](const RecordedEvent& event) {
        if (event.code != kEventDownloadProgress) return;
        largestStep = std::max(largestStep, event.received - received);
        received = event.received;
    };
    for (const Case& c : cases) {
        received = largestStep = 0;
        // DownloadFile runs in the calling thread and returns when done. A refused transfer must
        // leave no file behind.
        EXPECT_EQ(manager.DownloadFile(CMtDlParam(kId, "n", c.url), file), c.ok) << c.url;
        EXPECT_EQ(FileExists(file), c.ok == TRUE) << c.url;
        if (c.ok) {
            EXPECT_EQ(ReadWholeFile(file).size(), c.bytes) << c.url;
            // Each progress event reports at most one read's worth more.
            EXPECT_EQ(received, static_cast<int>(c.bytes)) << c.url;
            EXPECT_LE(largestStep, 1023) << c.url;
        }
        ::DeleteFileA(file.c_str());
    }
}

TEST_F(DownloadTest, AFiftyMegabytePackageArrivesWhole) {
    // 50 MiB is 52,428,800 bytes of padding inside the package.
    const size_t pad = size_t{50} << 20;
    // The time it takes is the machine's, not the engine's: a wide bound.
    ASSERT_TRUE(manager.AddDownload(kId, "a," + PackageUrl(kId, "pad=" + std::to_string(pad))));
    // The wait is raised to 120 seconds for this size.
    ASSERT_TRUE(PumpUntil([&] { return !window.EndsOf(kId).empty(); }, 120000));
    ASSERT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloaded}));
    const RecordedEvent* last = nullptr;
    for (const RecordedEvent& event : window.events) {
        if (event.code == kEventDownloadProgress) last = &event;
    }
    ASSERT_NE(last, nullptr);
    // The last progress event reports the whole body. The body is larger than the padding because
    // the package also holds its own entries.
    EXPECT_EQ(last->received, last->total);
    EXPECT_GT(static_cast<size_t>(last->total), pad);
    // Each event is a wait on every listed window: a fast body is reported
    // a chunk at a time, not once for every few KiB that WinINet holds.
    EXPECT_LT(window.progressEvents, last->total / (64 * 1024));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // nFileSizeLow is enough here because the file is far below 4 GiB.
    ASSERT_TRUE(GetFileAttributesExA((GetMtDownloadFolder(kId) + "\\brush.mt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_GT(data.nFileSizeLow, pad);
}

TEST_F(DownloadTest, RefusedRequestsAndIdsQueueNothing) {
    // A request without a comma is refused.
    EXPECT_FALSE(manager.AddDownload(kId, "no comma here"));
    // The refused ids are path-walking ids, an empty id, and ids of 15 and 17 digits.
    for (const char* id : {"..\\..\\evil", "5330120312345601\\..\\x", "", "533012031234560", "53301203123456012"}) {
        EXPECT_FALSE(manager.AddDownload(id, "n," + PackageUrl(kId))) << id;
    }
    // Six failed events are expected: one for the comma-less request and one for each of the five
    // ids. Each refusal is still reported to the window.
    EXPECT_EQ(window.Count(kEventDownloadFailed), 6);
    EXPECT_EQ(manager.Queue().GetCount(), 0);
    // The path-walking id must not have written into the temp folder.
    EXPECT_TRUE(testing_support::ReadWholeFile(root.Scratch().File("Temp\\evil")).empty());
}

// The large padding keeps the first download busy, so the second must wait. Adding the second id
// twice is accepted, yet it yields only one queued event and one download.
TEST_F(DownloadTest, ASecondMaterialWaitsWithEvent5AndAQueuedIdIsNotQueuedTwice) {
    const std::string big = PackageUrl(kId, "pad=4000000");
    ASSERT_TRUE(manager.AddDownload(kId, "a," + big));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + PackageUrl(kOtherId)));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + PackageUrl(kOtherId)));
    ASSERT_TRUE(PumpUntil([&] { return !window.EndsOf(kOtherId).empty(); }));
    EXPECT_EQ(window.Count(kEventDownloadQueued), 1);
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloaded}));
    EXPECT_EQ(window.EndsOf(kOtherId), std::vector<int>({kEventDownloaded}));
    EXPECT_EQ(window.Codes(), std::vector<int>({kEventDownloadQueued, kEventDownloadStarted, kEventDownloaded,
                                                kEventDownloadStarted, kEventDownloaded}));
}

// The cancel is issued from inside the progress handler, while the download thread is blocked
// sending to this window. The cancel must not deadlock.
TEST_F(DownloadTest, CancellingTheHeadStopsItWithEvent3AndTheNextDownloadIsUnaffected) {
    bool cancelled = false;
    window.onEvent = [&](const RecordedEvent& event) {
        if (event.code == kEventDownloadProgress && event.id == kId && !cancelled) {
            cancelled = true;
            manager.CancelDownload(kId);  // while the thread waits on this window
        }
    };
    ASSERT_TRUE(manager.AddDownload(kId, "a," + PackageUrl(kId, "pad=4000000")));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + PackageUrl(kOtherId)));
    ASSERT_TRUE(PumpUntil([&] { return !window.EndsOf(kOtherId).empty(); }));
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloadCancelled}));
    EXPECT_EQ(window.EndsOf(kOtherId), std::vector<int>({kEventDownloaded}));
    EXPECT_FALSE(HasRow(kId));
    EXPECT_FALSE(FileExists(GetMtTempItemFolder(kId)));
}

// Neither check pumps messages, so the cancelled event for a waiting id and for an id never queued
// is sent before CancelDownload returns.
TEST_F(DownloadTest, CancellingAWaitingOrAbsentIdAnswersAtOnce) {
    ASSERT_TRUE(manager.AddDownload(kId, "a," + PackageUrl(kId, "pad=2000000")));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + PackageUrl(kOtherId)));
    manager.CancelDownload(kOtherId);
    EXPECT_EQ(window.EndsOf(kOtherId), std::vector<int>({kEventDownloadCancelled}));
    manager.CancelDownload(kThirdId);
    EXPECT_EQ(window.EndsOf(kThirdId), std::vector<int>({kEventDownloadCancelled}));
    ASSERT_TRUE(PumpUntil([&] { return !window.EndsOf(kId).empty(); }));
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloaded}));
    // The cancelled one never started.
    for (const RecordedEvent& event : window.events) {
        if (event.code == kEventDownloadStarted) {
            EXPECT_EQ(event.id, kId);
        }
    }
}

// A cancel that arrives when received equals total may end the download as either cancelled or
// downloaded, but only once.
TEST_F(DownloadTest, ACancelAsTheLastBytesArriveEndsTheDownloadOnceAndIsForgottenAfterIt) {
    window.onEvent = [&](const RecordedEvent& event) {
        if (event.code == kEventDownloadProgress && event.id == kId && event.received == event.total) {
            manager.CancelDownload(kId);
        }
    };
    DownloadAndWait(kId, PackageUrl(kId));
    EXPECT_EQ(window.EndsOf(kId).size(), 1u);
    // The handler is cleared so the later downloads are not cancelled by it.
    window.onEvent = nullptr;
    // The same material again, and another one: neither sees that cancel.
    DownloadAndWait(kOtherId, PackageUrl(kOtherId));
    EXPECT_EQ(window.EndsOf(kOtherId), std::vector<int>({kEventDownloaded}));
    // The events are cleared so EndsOf(kId) sees only the repeat download. That download must
    // succeed, showing the earlier cancel is not remembered.
    window.events.clear();
    DownloadAndWait(kId, PackageUrl(kId));
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloaded}));
}

// 30 MB of padding keeps the first download running while Stop is called. Once stopped, the
// manager refuses new downloads.
TEST_F(DownloadTest, StopDuringADownloadReturnsPromptlyWhileTheThreadIsSendingToThisThread) {
    bool started = false;
    window.onEvent = [&](const RecordedEvent& event) {
        if (event.code == kEventDownloadProgress) started = true;
    };
    ASSERT_TRUE(manager.AddDownload(kId, "a," + PackageUrl(kId, "pad=30000000")));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + PackageUrl(kOtherId)));
    ASSERT_TRUE(PumpUntil([&] { return started; }));
    // A stop that waited on this thread would run out its grace and end
    // the thread by force.
    EXPECT_TRUE(manager.Stop());
    // The waiting one was told; the stopped one is no download.
    EXPECT_EQ(window.EndsOf(kOtherId), std::vector<int>({kEventDownloadCancelled}));
    // The stopped download gets no final event and no row.
    EXPECT_TRUE(window.EndsOf(kId).empty());
    EXPECT_FALSE(HasRow(kId));
    EXPECT_FALSE(manager.AddDownload(kThirdId, "c," + PackageUrl(kThirdId)));
}

// The closing window is registered twice and then destroyed. The test window is removed and
// registered again. Sending must skip the dead window, and the test window must get exactly one
// started event.
TEST_F(DownloadTest, AClosedWindowIsNoLongerSentTo) {
    TaskWindow closing;
    manager.AddNotifyWindow(closing.hwnd());
    manager.AddNotifyWindow(closing.hwnd());
    ::DestroyWindow(closing.hwnd());
    manager.RemoveNotifyWindow(window.hwnd());
    manager.AddNotifyWindow(window.hwnd());
    DownloadAndWait(kId, PackageUrl(kId));
    EXPECT_EQ(window.Count(kEventDownloadStarted), 1);
}

// The whole road as the store page drives it: the page records each task
// event as a status, queues the install when the download is recorded, and
// the install manager takes it from there.
TEST_F(DownloadTest, ADownloadedMaterialIsInstalledAndEveryStepRecorded) {
    // The status recorded for each event mirrors the store page. kId starts at once, so it has no
    // waiting status. kOtherId's blob/10 is no package, so it ends failed. kId's downloaded event
    // queues the install, which sets the installed status polled below.
    DrawingPrograms programs(root.Scratch());
    programs.Install("Penrik", "2", "Program");
    CMaterialSetupManager installs;
    installs.SetOwnerPage(window.hwnd());
    installs.SetMainWindow(window.hwnd());
    std::vector<std::pair<std::string, int>> recorded;
    window.onEvent = [&](const RecordedEvent& event) {
        int status = -1;
        switch (event.code) {
        case kEventDownloadQueued: status = kMtStatusWaiting; break;
        case kEventDownloadStarted: status = kMtStatusDownloading; break;
        case kEventDownloadCancelled:
        case kEventDownloadFailed: status = kMtStatusDownloadFailed; break;
        case kEventDownloaded: installs.AddInstallTask(event.id, Row(event.id).GetType()); break;
        default: break;
        }
        if (status >= 0) {
            CMtDbDlTabHelper().SetStatus(event.id, status);
            recorded.emplace_back(event.id, status);
        }
    };
    ASSERT_TRUE(manager.AddDownload(kId, "a," + PackageUrl(kId, "name=pen")));
    ASSERT_TRUE(manager.AddDownload(kOtherId, "b," + Url("/material/blob/10")));
    ASSERT_TRUE(PumpUntil([&] { return Row(kId).GetStatus() == kMtStatusInstalled && !window.EndsOf(kOtherId).empty(); }));
    EXPECT_EQ(recorded, (std::vector<std::pair<std::string, int>>{{kOtherId, kMtStatusWaiting},
                                                                  {kId, kMtStatusDownloading},
                                                                  {kOtherId, kMtStatusDownloading},
                                                                  {kOtherId, kMtStatusDownloadFailed}}));
    // The file list and the installed path come from the package's brush entry placed under the
    // material's name, "pen", from the query.
    EXPECT_EQ(Row(kId).GetFilelist(), "brush");
    EXPECT_EQ(Row(kOtherId).GetStatus(), kMtStatusDownloadFailed);
    std::string exe, folder;
    CMtSoftHelper().GetInstallFolder(exe, folder, "53301203");
    EXPECT_TRUE(FileExists(folder + "\\pen\\brush\\brush.png"));
    // The install manager is stopped before the fixture members it uses are torn down.
    installs.Stop();
}

}  // namespace
