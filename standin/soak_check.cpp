// Soak check of a running stand-in (started by with_standin.sh): 10,000
// requests in a row, valid, malformed and faulty, after which the service
// must still answer and must not have grown in memory or open files.
#include <httplib.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform_settings.h"
#include "request_body.h"

namespace {

// Reads the VmRSS line of /proc/<pid>/status; atol skips the spaces and stops at " kB". Gives -1
// when the line or the process is missing.
long ResidentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Counts the entries of /proc/<pid>/fd, "." and ".." included; this cancels out because only the
// difference to the warm-up count is judged.
int OpenFiles(int pid) {
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir) return -1;
    int count = 0;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

std::string Body(char form, std::vector<std::string> params) {
    return standin::EncodeRequestBody(form, params, platform_settings::kDefaultDesKeyText);
}

}  // namespace

int main() {
    const char* portText = std::getenv("KESTRIN_STANDIN_PORT");
    const char* pidText = std::getenv("KESTRIN_STANDIN_PID");
    if (!portText || !pidText) {
        std::fprintf(stderr, "run me with with_standin.sh\n");
        return 2;
    }
    const int pid = std::atoi(pidText);
    httplib::Client client("127.0.0.1", std::atoi(portText));
    // Without keep-alive each request opens its own connection, so descriptors left open per
    // connection would add up over the run.
    client.set_keep_alive(false);
    client.set_read_timeout(15, 0);
    client.set_connection_timeout(15, 0);

    const char* form = "application/x-www-form-urlencoded";
    // Faults for the two paths whose steps expect no answer (status 0); they are set again after
    // the reset at the end of the warm-up.
    client.Post("/standin/fault", "path=/client/count/index.php&drop=1", form);
    client.Post("/standin/fault", "path=/client/logout/index.php&cut=5", form);

    struct Step {
        const char* path;
        std::string body;
        int status;  // expected; 0: no answer expected
    };
    // Eleven steps repeat in turn. They are a log-in, calls carrying the token text "token", a
    // body that is not hex, a single block expected to fail the later checks, a log-in with three
    // parameters, an empty news request, the two faulted paths and an unknown path.
    const Step steps[] = {
        {"/client/login/index.php", Body('l', {"alice", "alice-pw"}), 200},
        {"/client/online/index.php", Body('p', {"token", "2026-12-15-08-00-00", ""}), 200},
        {"/client/login/index.php", "l=XYZ", 400},
        {"/client/login/index.php", "l=0123456789ABCDEF", 400},
        {"/client/login/index.php", Body('l', {"a", "b", "c"}), 400},
        {"/client/userinfo/index.php", Body('p', {"token"}), 200},
        {"/client/client_info/index.php", Body('p', {"1", "2", "3", "4", "5", "6", "7", "8"}), 200},
        {"/client/msg/index.php", "", 200},
        {"/client/count/index.php", Body('p', {"1", "download", "material"}), 0},
        {"/client/logout/index.php", Body('p', {"token"}), 0},
        {"/no/such/path", "", 404},
    };
    const int kRequests = 10000;
    const int kWarmUp = 1000;
    long rssAfterWarmUp = 0;
    int filesAfterWarmUp = 0;
    for (int i = 0; i < kRequests; ++i) {
        // The baseline is taken after 1000 requests and a reset, so memory reached on first use
        // does not count as growth.
        if (i == kWarmUp) {
            client.Post("/standin/reset", "", form);
            client.Post("/standin/fault", "path=/client/count/index.php&drop=1", form);
            client.Post("/standin/fault", "path=/client/logout/index.php&cut=5", form);
            rssAfterWarmUp = ResidentKb(pid);
            filesAfterWarmUp = OpenFiles(pid);
        }
        const Step& step = steps[i % (sizeof steps / sizeof steps[0])];
        auto result = client.Post(step.path, step.body, form);
        // Steps with status 0 pass whatever happens, even with no reply.
        if (step.status && (!result || result->status != step.status)) {
            std::fprintf(stderr, "request %d to %s: expected %d, got %d\n", i, step.path, step.status,
                         result ? result->status : -1);
            return 1;
        }
    }
    // Connections the service is still closing may hold a descriptor for a
    // moment on a busy machine.
    int files = OpenFiles(pid);
    // Waits at most 50 times 100 ms, 5 s in all, for the count to come back within 2 of the
    // baseline.
    for (int wait = 0; wait < 50 && files - filesAfterWarmUp > 2; ++wait) {
        usleep(100 * 1000);
        files = OpenFiles(pid);
    }
    const long rss = ResidentKb(pid);
    std::printf("after %d requests: resident %ld kB (was %ld kB), open files %d (was %d)\n", kRequests, rss,
                rssAfterWarmUp, files, filesAfterWarmUp);
    // 8 * 1024 kB is the 8 MB limit; a negative reading means the process is gone or unreadable,
    // which also fails.
    if (rss < 0 || rss - rssAfterWarmUp > 8 * 1024) {
        std::fprintf(stderr, "the service grew by more than 8 MB\n");
        return 1;
    }
    if (files - filesAfterWarmUp > 2) {
        std::fprintf(stderr, "the service keeps descriptors open\n");
        return 1;
    }
    // A fresh log-in of another account shows the service still completes a full request after the
    // run.
    auto alive = client.Post("/client/login/index.php", Body('l', {"bruno", "bruno-pw"}), form);
    if (!alive || alive->status != 200) {
        std::fprintf(stderr, "the service no longer answers a log-in\n");
        return 1;
    }
    return 0;
}
