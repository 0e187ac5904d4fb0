// The updater's downloads against the stand-in update server: every way a
// batch can end, and what it leaves on disk.
#include <windows.h>

#include <gtest/gtest.h>

#include "content_hash.h"
#include "down_file_manager.h"
#include "standin_client.h"
#include "update_server_controls.h"
#include "update_codes.h"
#include "updater_test_support.h"
#include "text_encoding.h"

using updater_test::ExistsW;
using updater_test::ReadFileW;
using updater_test::ScratchDir;
using updater_test::WriteFileW;

namespace {

// A failed store returns an empty string; the 64-character check makes that fail here rather than
// later as a puzzling download code.
std::string Store(const std::string& content) {
    std::string hash = update_server::Store(content);
    EXPECT_EQ(64u, hash.size());
    return hash;
}

std::wstring FileUrl(const std::string& hash) { return Utf8ToWide(standin_client::Url("/client/update/" + hash)); }

// Catches the batch's completion callback and lets the test thread wait for it. The event is
// manual-reset, so a report made before Wait starts is not lost; calls_ lets tests check that a
// batch reports once, or never.
class BatchResult {
public:
    BatchResult() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~BatchResult() { CloseHandle(done_); }
    // Static so it can be passed as a plain function pointer with the object as its context; the
    // code is stored before the event is set, so a woken Wait returns this report's code.
    static void Callback(int code, void* self) {
        auto* result = static_cast<BatchResult*>(self);
        result->calls_++;
        result->code_ = code;
        SetEvent(result->done_);
    }
    // The batch's code, or -1 when it did not end in time (the default only
    // ends a batch that hangs).
    int Wait(DWORD timeoutMs = 120000) {
        if (WaitForSingleObject(done_, timeoutMs) != WAIT_OBJECT_0) return -1;
        // Reset so a second batch on the same fixture waits for its own report instead of
        // returning the first one's code at once.
        ResetEvent(done_);
        return code_;
    }
    int Calls() const { return calls_; }

private:
    HANDLE done_;
    // volatile because the callback writes these on the manager's thread while the test thread
    // reads them.
    volatile int code_ = -1;
    volatile int calls_ = 0;
};

class UpdaterDownload : public ::testing::Test {
protected:
    UpdaterDownload() : dir_(L"download") {}
    void SetUp() override {
        standin_client::Reset();
        manager_.SetCallback(&BatchResult::Callback, &result_);
        manager_.SetTimeouts(2000, 2000, 1000);
    }
    void TearDown() override { standin_client::Reset(); }

    CUDownloadItem Item(const std::string& content, const std::wstring& name) {
        std::string hash = Store(content);
        return {FileUrl(hash), name, Utf8ToWide(hash)};
    }
    // A nonzero return means the batch never started and no callback will come, so that code is
    // the result; otherwise the batch's own code is awaited.
    int Run(const CUDownloadList& list, ULONGLONG limit = kBatchSizeLimit) {
        int started = manager_.DownMulti(list, dir_.path() + L"\\", limit);
        if (started != 0) return started;
        return result_.Wait();
    }
    // How often the stand-in was asked for the path.
    int Requests(const std::string& path) {
        int count = 0;
        // One log entry per request, with the path as its second field; the bool adds 0 or 1.
        for (const auto& entry : standin_client::Log()) count += entry.size() > 1 && entry[1] == path;
        return count;
    }

    ScratchDir dir_;
    CDownFileManager manager_;
    BatchResult result_;
};

// Keys are lower case while items carry the on-disk name, one with a forward slash: the test
// expects the subfolder made, the older file replaced, no .pf part file left and exactly one
// report.
TEST_F(UpdaterDownload, FetchesEveryFileUnderItsNameIntoSubfolders) {
    CUDownloadList list;
    list[L"dravik.exe"] = Item("new program", L"Dravik.exe");
    list[L"plugins/brush.dll"] = Item("new brush", L"plugins/brush.dll");
    WriteFileW(dir_.File(L"Dravik.exe"), "older program");
    EXPECT_EQ(0, Run(list));
    EXPECT_EQ("new program", ReadFileW(dir_.File(L"Dravik.exe")));
    EXPECT_EQ("new brush", ReadFileW(dir_.File(L"plugins\\brush.dll")));
    EXPECT_FALSE(ExistsW(dir_.File(L"Dravik.exe.pf")));
    EXPECT_EQ(1, result_.Calls());
}

TEST_F(UpdaterDownload, EmptyBatchEndsAtOnce) {
    EXPECT_EQ(update_code::kEmptyBatch, manager_.DownMulti(CUDownloadList(), dir_.path() + L"\\"));
    EXPECT_EQ(0, result_.Calls());
}

TEST_F(UpdaterDownload, ServerFailuresGiveTheirCodes) {
    struct Case {
        const char* what;
        const char* fault;  // empty: no fault
        bool missing;       // a hash the store does not hold
        int code;
        int tries;
    };
    const Case cases[] = {
        {"404 is final after one try", "", true, update_code::kNotFound, 1},
        {"another status is tried five times", "status=500", false, update_code::kDownloadFailed, 5},
        {"a short body is tried five times", "cut=4", false, update_code::kSizeMismatch, 5},
        // Far past the 2 s receive limit, so a late timer cannot let the answer in.
        {"a stall ends in the receive limit", "delay=8000", false, update_code::kDownloadFailed, 5},
        {"a dropped connection", "drop=1", false, update_code::kDownloadFailed, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin_client::Reset();
        // 64 'e' characters form a well-shaped hash that the store never received, hence the 404.
        std::string hash = c.missing ? std::string(64, 'e') : Store(std::string("content of ") + c.what);
        const std::string path = "/client/update/" + hash;
        if (*c.fault) standin_client::SetFault(path, c.fault);
        WriteFileW(dir_.File(L"kept.dll"), "older");
        CUDownloadList list;
        list[L"kept.dll"] = {FileUrl(hash), L"kept.dll", Utf8ToWide(hash)};
        EXPECT_EQ(c.code, Run(list)) << "system error " << manager_.LastSystemError();
        EXPECT_EQ(c.tries, Requests(path));
        EXPECT_EQ("older", ReadFileW(dir_.File(L"kept.dll")));  // the old file is only replaced by a whole new one
    }
}

// DownloadOne is a single try and returns a kTry code. The cut makes the first try a size
// mismatch; once Reset lifts it, the same job succeeds, and its bytes are expected in the .pf part
// file beside job.path.
TEST_F(UpdaterDownload, ShortBodyIsRetriedAndALaterTrySucceeds) {
    // The cut applies to one path; the stand-in serves the file whole once it
    // is lifted, as a connection that broke once would.
    std::string hash = Store("a body that arrives whole the second time");
    const std::string path = "/client/update/" + hash;
    standin_client::SetFault(path, "cut=3");
    CUDownloadJob job;
    job.url = FileUrl(hash);
    job.path = dir_.File(L"retry.dll");
    EXPECT_EQ(kTrySizeMismatch, manager_.DownloadOne(job));
    standin_client::Reset();
    EXPECT_EQ(kTryOk, manager_.DownloadOne(job));
    EXPECT_EQ(Utf8ToWide(hash), HashFile(job.path + L".pf"));
}

// The bytes the server holds under this hash hash to something else, so every try fails its check:
// five requests, kHashMismatch, the old file kept and no part file.
TEST_F(UpdaterDownload, SwappedPayloadIsNeverGivenItsName) {
    // The server holds other bytes under the hash the list names.
    const std::string named = WideToUtf8(HashBytes("the real update"));
    ASSERT_TRUE(update_server::StoreUnder(named, "a swapped payload"));
    WriteFileW(dir_.File(L"Dravik.exe"), "installed program");
    CUDownloadList list;
    list[L"dravik.exe"] = {FileUrl(named), L"Dravik.exe", Utf8ToWide(named)};
    EXPECT_EQ(update_code::kHashMismatch, Run(list));
    EXPECT_EQ(5, Requests("/client/update/" + named));
    EXPECT_EQ("installed program", ReadFileW(dir_.File(L"Dravik.exe")));
    EXPECT_FALSE(ExistsW(dir_.File(L"Dravik.exe.pf")));
}

// A file exactly at the limit passes; one byte more ends the batch with kTooLarge and leaves
// neither a part file nor a target file.
TEST_F(UpdaterDownload, SizeLimitRefusesALargerFileWithoutFetchingIt) {
    CUDownloadList exact, larger;
    exact[L"a"] = Item("0123456789", L"exact.bin");
    larger[L"b"] = Item("0123456789!", L"larger.bin");
    EXPECT_EQ(0, Run(exact, 10));
    EXPECT_EQ(update_code::kTooLarge, Run(larger, 10));
    EXPECT_FALSE(ExistsW(dir_.File(L"larger.bin.pf")));
    EXPECT_FALSE(ExistsW(dir_.File(L"larger.bin")));
    EXPECT_EQ(52428800u, kBatchSizeLimit);
}

// An https scheme and a string that is not a URL each get their own code; an http address where
// nothing listens is a download failure like any other connection fault.
TEST_F(UpdaterDownload, AddressesThatCannotBeFetched) {
    struct Case {
        const wchar_t* url;
        int code;
    };
    const Case cases[] = {
        {L"https://127.0.0.1/client/update/x", update_code::kNotHttp},
        {L"not a url", update_code::kBadUrl},
    };
    for (const Case& c : cases) {
        CUDownloadList list;
        list[L"x"] = {c.url, L"x.bin", L""};
        EXPECT_EQ(c.code, Run(list)) << c.url;
    }
    CUDownloadList nobody;
    nobody[L"x"] = {Utf8ToWide("http://127.0.0.1:" + std::to_string(standin_client::UnusedPort()) + "/x"), L"x.bin",
                    L""};
    EXPECT_EQ(update_code::kDownloadFailed, Run(nobody));
}

// The items are expected to go in key order: the first lands in place, the missing second ends the
// batch, and the third is never requested.
TEST_F(UpdaterDownload, BatchEndsAtTheFirstFileThatFailsForGood) {
    CUDownloadList list;
    list[L"1"] = Item("first file", L"first.dll");
    std::string missing(64, 'd');
    list[L"2"] = {FileUrl(missing), L"second.dll", Utf8ToWide(missing)};
    CUDownloadItem third = Item("third file", L"third.dll");
    list[L"3"] = third;
    EXPECT_EQ(update_code::kNotFound, Run(list));
    EXPECT_EQ("first file", ReadFileW(dir_.File(L"first.dll")));
    EXPECT_FALSE(ExistsW(dir_.File(L"second.dll")));
    EXPECT_EQ(0, Requests("/client/update/" + WideToUtf8(third.hash)));
}

TEST_F(UpdaterDownload, StoppingABatchEndsItWithoutReporting) {
    std::string hash = Store("slow content");
    // A 1.5 s delay within 10 s timeouts keeps the download busy; the sleep lets it get under way
    // before Stop.
    standin_client::SetFault("/client/update/" + hash, "delay=1500");
    manager_.SetTimeouts(10000, 10000, 10000);
    CUDownloadList list;
    list[L"s"] = {FileUrl(hash), L"slow.bin", Utf8ToWide(hash)};
    ASSERT_EQ(0, manager_.DownMulti(list, dir_.path() + L"\\"));
    Sleep(300);
    ULONGLONG started = GetTickCount64();
    manager_.Stop();
    // Stop ends the thread after at most its own 5 s wait; a Stop that waited
    // for the batch would see it report.
    EXPECT_LT(GetTickCount64() - started, 30000u);
    // -1 means no callback came within 500 ms after Stop.
    EXPECT_EQ(-1, result_.Wait(500));
}

}  // namespace
