// How fast the download engine lets go of a server that will not: a
// download from a server that trickles its head (a byte every 2 s) or its
// body (16 bytes every 2 s) is cancelled, or the engine stopped, after 3 s,
// and the time until the engine has finished with it is printed:
//
//   download_cancel_bench [RUNS]
//
// Output lines "cancel_head_ms", "cancel_body_ms" (CancelDownload until
// event 3), "stop_head_ms", "stop_body_ms" (Stop until it returns), one of
// each per run: the milliseconds (-1 when the download did not start or
// end at all), then "file_left 0|1" (whether the download file was still
// there after the end). The goal is under 1000 ms for every one. The
// servers run in this process.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_clock.h"
#include "hostile_http_server.h"
#include "material_data_root.h"
#include "material_inet_manager.h"
#include "pathhelper.h"
#include "task_window.h"
#include "test_files.h"

namespace {

using testing_support::HostileHttpServer;
namespace hostile = testing_support::hostile;

const char kId[] = "5330120312345601";
const DWORD kTrickleMs = 2000;
const DWORD kCancelAfterMs = 3000;
const DWORD kGiveUpMs = 30000;

testing_support::HostileReply Trickle(bool body) {
    return body ? hostile::TrickleBody(100000, 16, kTrickleMs, kGiveUpMs)
                : hostile::TrickleHead(std::string(1000, 'x'), kTrickleMs, kGiveUpMs);
}

struct Ending {
    double ms = -1;
    bool fileLeft = false;
};

// One download from a trickling server, ended after kCancelAfterMs by a
// cancel or by a stop.
Ending EndTrickle(bool body, bool stop) {
    HostileHttpServer server(Trickle(body));
    TaskWindow window;
    CMaterialInetManager manager;
    manager.AddNotifyWindow(window.hwnd());
    manager.AddDownload(kId, "bench," + server.Url());
    Ending ending;
    if (!PumpUntil([&] { return server.Replying(); }, 10000)) return ending;
    PumpUntil([] { return false; }, kCancelAfterMs);
    LARGE_INTEGER start = Now();
    if (stop) {
        manager.Stop();
    } else {
        manager.CancelDownload(kId);
        if (!PumpUntil([&] { return !window.EndsOf(kId).empty(); }, kGiveUpMs * 2)) return ending;
    }
    ending.ms = 1000.0 * Seconds(start, Now());
    ending.fileLeft = testing_support::FileExists(GetMtTempItemFolder(kId));
    return ending;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    MaterialDataRoot root("download_cancel_bench");
    const struct {
        const char* label;
        bool body;
        bool stop;
    } kinds[] = {
        {"cancel_head_ms", false, false},
        {"cancel_body_ms", true, false},
        {"stop_head_ms", false, true},
        {"stop_body_ms", true, true},
    };
    for (int run = 0; run < runs; ++run) {
        for (const auto& kind : kinds) {
            const Ending ending = EndTrickle(kind.body, kind.stop);
            std::printf("%s %.1f file_left %d\n", kind.label, ending.ms, ending.fileLeft ? 1 : 0);
            std::fflush(stdout);
        }
    }
    return 0;
}
