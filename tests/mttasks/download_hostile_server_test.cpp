// The download engine against servers that will not let go: trickled heads
// and bodies, redirects in circles and elsewhere, bodies that never end.
// Whatever the server does, a cancel and a stop end the download while the
// server is still at it, a redirect is a failed download, and the next
// queued material is fetched. The servers are the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostile_http_server.h"
#include "message_pump.h"
#include "material_data_root.h"
#include "material_inet_manager.h"
#include "mt_package_builder.h"
#include "pathhelper.h"
#include "task_window.h"
#include "test_files.h"

namespace {

using testing_support::FileExists;
using testing_support::HostileHttpServer;
using testing_support::HostileReply;
namespace hostile = testing_support::hostile;

const char kId[] = "5330120312345601";
const char kNextId[] = "5330120312345602";
const char kWaitingId[] = "5330120312345603";

// Long enough that a download which only ends when the server gives up is
// told apart from one that ends at once, on any machine.
const DWORD kGiveUpMs = 12000;

std::string Package(const std::string& id) {
    mtpackage::PackageRecipe recipe;
    recipe.id = id;
    return mtpackage::BuildMaterialPackage(recipe);
}

// What the test window saw when the material's final event arrived.
struct EndSeen {
    int code = 0;
    bool serverReplying = false;
    bool downloadFileLeft = false;
};

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.AddNotifyWindow(window.hwnd()); }

    // Records, as the id's final event arrives, whether the hostile server
    // is still sending and whether the download file is still there.
    void WatchEnd(const std::string& id, const HostileHttpServer& server) {
        window.onEvent = [this, id, &server](const RecordedEvent& event) {
            bool final = event.code == kEventDownloaded || event.code == kEventDownloadCancelled ||
                         event.code == kEventDownloadFailed;
            if (final && event.id == id) {
                end = {event.code, server.Replying(), FileExists(GetMtTempItemFolder(id))};
            }
            if (event.code == kEventDownloadProgress && event.id == id && !progressWhileReplying) {
                progressWhileReplying = server.Replying();
            }
        };
    }
    bool Ended(const std::string& id) const { return !window.EndsOf(id).empty(); }

    MaterialDataRoot root{"download_hostile_test"};
    TaskWindow window;
    CMaterialInetManager manager;
    EndSeen end;
    bool progressWhileReplying = false;
};

struct Trickle {
    const char* label;
    HostileReply reply;
    bool bodyArrives;  // the download file is open and progress is due
};

std::vector<Trickle> Trickles() {
    return {
        {"HeadByteEverySecond", hostile::TrickleHead(std::string(4000, 'x'), 1000, kGiveUpMs), false},
        {"Body16BytesEverySecond", hostile::TrickleBody(100000, 16, 1000, kGiveUpMs), true},
    };
}

class TrickleTest : public HostileServerTest, public ::testing::WithParamInterface<Trickle> {
protected:
    // Queues the trickled download and, behind it, a good one; returns
    // once the trickle has gone on for a while.
    void StartTrickle(HostileHttpServer& trickling, HostileHttpServer& good) {
        WatchEnd(kId, trickling);
        ASSERT_TRUE(manager.AddDownload(kId, "a," + trickling.Url()));
        ASSERT_TRUE(manager.AddDownload(kNextId, "b," + good.Url()));
        ASSERT_TRUE(PumpUntil([&] { return trickling.Replying(); }));
        if (GetParam().bodyArrives) {
            // Progress comes as the bytes do, not when the server gives up.
            ASSERT_TRUE(PumpUntil([&] { return window.progressEvents > 0; }));
            EXPECT_TRUE(progressWhileReplying);
        }
        testing_support::PumpFor(1500);
    }
};

TEST_P(TrickleTest, ACancelEndsTheDownloadWhileTheServerTrickles) {
    HostileHttpServer trickling(GetParam().reply);
    HostileHttpServer good(hostile::Ok(Package(kNextId)));
    StartTrickle(trickling, good);
    manager.CancelDownload(kId);
    ASSERT_TRUE(PumpUntil([&] { return Ended(kNextId); }));
    EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloadCancelled}));
    EXPECT_TRUE(end.serverReplying);
    EXPECT_FALSE(end.downloadFileLeft);
    // The next one came while the trickle still held its connection.
    EXPECT_EQ(window.EndsOf(kNextId), std::vector<int>({kEventDownloaded}));
    EXPECT_TRUE(trickling.Replying());
}

TEST_P(TrickleTest, AStopEndsTheDownloadWhileTheServerTrickles) {
    HostileHttpServer trickling(GetParam().reply);
    HostileHttpServer good(hostile::Ok(Package(kNextId)));
    StartTrickle(trickling, good);
    EXPECT_TRUE(manager.Stop());  // the thread ended by itself
    EXPECT_TRUE(trickling.Replying());
    EXPECT_EQ(window.EndsOf(kNextId), std::vector<int>({kEventDownloadCancelled}));
    EXPECT_FALSE(FileExists(GetMtTempItemFolder(kId)));
    EXPECT_FALSE(HasRow(kId));
}

INSTANTIATE_TEST_SUITE_P(Servers, TrickleTest, ::testing::ValuesIn(Trickles()),
                         [](const ::testing::TestParamInfo<Trickle>& info) { return std::string(info.param.label); });

// Cancelled downloads that a server still holds do not hold the next ones
// from the same server.
TEST_F(HostileServerTest, CancelledTricklesDoNotHoldTheNextDownloadFromTheSameServer) {
    const std::string package = Package(kNextId);
    HostileReply trickle = hostile::TrickleBody(100000, 16, 500, kGiveUpMs);
    HostileHttpServer server([&](testing_support::HostileConnection& connection) {
        if (connection.RequestLine().find("/slow") != std::string::npos) return trickle(connection);
        hostile::Ok(package)(connection);
    });
    for (int i = 0; i < 4; ++i) {
        const std::string id = "53301203123456" + std::to_string(10 + i);
        ASSERT_TRUE(manager.AddDownload(id, "a," + server.Url("/slow" + std::to_string(i))));
        ASSERT_TRUE(PumpUntil([&] { return window.progressEvents > 0; }));
        window.progressEvents = 0;
        manager.CancelDownload(id);
        ASSERT_TRUE(PumpUntil([&] { return Ended(id); }));
    }
    ASSERT_TRUE(manager.AddDownload(kNextId, "b," + server.Url("/good")));
    ASSERT_TRUE(PumpUntil([&] { return Ended(kNextId); }));
    EXPECT_EQ(window.EndsOf(kNextId), std::vector<int>({kEventDownloaded}));
    EXPECT_TRUE(server.Replying());
}

// A server that accepts and never answers fails the download after the
// time-out, long before the server would go away.
TEST_F(HostileServerTest, AServerThatNeverAnswersFailsAfterTheTimeOut) {
    manager.SetTimeoutMs(1000);
    HostileHttpServer silent(hostile::Silent());
    WatchEnd(kId, silent);
    ASSERT_TRUE(manager.AddDownload(kId, "a," + silent.Url()));
    ASSERT_TRUE(PumpUntil([&] { return Ended(kId); }));
    EXPECT_EQ(end.code, kEventDownloadFailed);
    EXPECT_TRUE(end.serverReplying);
}

// No redirect is followed: it is a failed download after one request, and
// the next queued material starts.
TEST_F(HostileServerTest, ARedirectIsAFailedDownloadAndTheNextOneStarts) {
    HostileHttpServer elsewhere(hostile::Ok(Package(kId)), "127.0.0.2");
    HostileHttpServer good(hostile::Ok(Package(kNextId)));
    struct Case {
        const char* label;
        std::string status;
        std::string location;  // "" : the redirecting server's own address
    };
    const std::vector<Case> cases = {
        {"to itself", "302 Found", ""},
        {"to a share", "302 Found", "\\\\127.0.0.1\\share\\x.mtd"},
        {"to another host", "302 Found", elsewhere.Url()},
        {"moved for good", "301 Moved Permanently", elsewhere.Url()},
        {"temporary", "307 Temporary Redirect", elsewhere.Url()},
        {"see other", "303 See Other", elsewhere.Url()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string self;
        HostileHttpServer redirecting([&c, &self](testing_support::HostileConnection& connection) {
            hostile::Redirect(c.status, c.location.empty() ? self : c.location)(connection);
        });
        self = redirecting.Url();
        window.events.clear();
        ASSERT_TRUE(manager.AddDownload(kId, "a," + redirecting.Url()));
        ASSERT_TRUE(manager.AddDownload(kNextId, "b," + good.Url()));
        ASSERT_TRUE(PumpUntil([&] { return Ended(kNextId); }));
        EXPECT_EQ(window.EndsOf(kId), std::vector<int>({kEventDownloadFailed}));
        EXPECT_EQ(window.EndsOf(kNextId), std::vector<int>({kEventDownloaded}));
        EXPECT_EQ(redirecting.RequestCount(), 1);
        EXPECT_FALSE(HasRow(kId));
    }
    EXPECT_EQ(elsewhere.RequestCount(), 0);
}

// A body that never ends is held to its Content-Length and to the rate
// floor: a chunked body fails at once without a length and is cut at one
// (what it held is no package), a trickle too slow for the floor fails
// however often a byte comes, and a package followed by endless filler is
// the package. None of these servers ever stops by itself.
TEST_F(HostileServerTest, AnEndlessBodyEndsAtItsLengthOrTheRateFloor) {
    manager.SetRateFloor(4096, 2000);
    const std::string package = Package(kId);
    const struct {
        const char* label;
        HostileReply reply;
        int event;
    } cases[] = {
        {"chunked without a length", hostile::EndlessChunked(0, 1024, 100), kEventDownloadFailed},
        {"chunked past its length", hostile::EndlessChunked(20000, 1024, 100), kEventDownloadFailed},
        {"chunked fast past its length", hostile::EndlessChunked(100000, 1024, 0), kEventDownloadFailed},
        {"a trickle below the floor", hostile::EndlessAfter("", size_t{1} << 30, 16, 100), kEventDownloadFailed},
        {"a package, then more", hostile::EndlessAfter(package, package.size(), 0x4000, 0), kEventDownloaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        HostileHttpServer endless(c.reply);
        window.events.clear();
        end = EndSeen();
        WatchEnd(kId, endless);
        ASSERT_TRUE(manager.AddDownload(kId, "a," + endless.Url()));
        ASSERT_TRUE(PumpUntil([&] { return Ended(kId); }));
        EXPECT_EQ(end.code, c.event);
        EXPECT_FALSE(end.downloadFileLeft);
        EXPECT_EQ(HasRow(kId), c.event == kEventDownloaded);
    }
}

// A fast start makes the engine read ahead of what has come. A server that
// then slows down but stays above the floor still completes, however long
// one such read waits for its bytes; one that falls silent or sinks below
// the floor fails while it still holds the connection.
TEST_F(HostileServerTest, AServerThatSlowsAfterAFastStartIsJudgedByItsPace) {
    manager.SetTimeoutMs(1000);
    std::string body((size_t{1} << 20) + 64 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 4096);
    const size_t burst = size_t{1} << 20;
    const struct {
        const char* label;
        DWORD floorBytes;
        DWORD floorMs;
        HostileReply reply;
        BOOL ok;
    } cases[] = {
        {"slows down and keeps sending", CMaterialInetManager::kDefaultFloorBytes,
         CMaterialInetManager::kDefaultFloorMs, hostile::FastThenSlow(body, burst, 2048, 100), TRUE},
        {"slows to twice the floor", 16 * 1024, 2000, hostile::FastThenSlow(body, burst, 2048, 100), TRUE},
        {"falls silent", CMaterialInetManager::kDefaultFloorBytes, CMaterialInetManager::kDefaultFloorMs,
         hostile::FastThenSlow(body, burst, 2048, 60000), FALSE},
        {"sinks below the floor", 32 * 1024, 2000, hostile::FastThenSlow(body, burst, 16, 100), FALSE},
    };
    const std::string file = root.Scratch().File("transfer.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        manager.SetRateFloor(c.floorBytes, c.floorMs);
        HostileHttpServer server(c.reply);
        EXPECT_EQ(manager.DownloadFile(CMtDlParam(kId, "n", server.Url()), file), c.ok);
        if (c.ok) {
            EXPECT_TRUE(testing_support::ReadWholeFile(file) == body);
        } else {
            EXPECT_TRUE(server.Replying());
            EXPECT_FALSE(FileExists(file));
        }
        ::DeleteFileA(file.c_str());
    }
}

}  // namespace
