// Stand-in of the Tovemar platform for development and tests: serves the
// client endpoints and the update server on 127.0.0.1.
//
//   standin [--port N] [--data DIR] [--port-file FILE] [--test-controls]
//
// --port 0 takes any free port; --port-file writes the port taken into FILE
// once the service listens. --test-controls enables /standin/fault,
// /standin/reset and /standin/log.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform_service.h"
#include "platform_settings.h"
#include "world_files.h"

namespace {

standin::PlatformService* g_service = nullptr;

void StopOnSignal(int) {
    if (g_service) g_service->Stop();
}

int Usage() {
    std::fprintf(stderr, "usage: standin [--port N] [--data DIR] [--port-file FILE] [--test-controls]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8080;
    std::string dataFolder, portFile;
    bool testControls = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
        else if (arg == "--data" && hasValue) dataFolder = argv[++i];
        else if (arg == "--port-file" && hasValue) portFile = argv[++i];
        else if (arg == "--test-controls") testControls = true;
        else return Usage();
    }
    if (port < 0 || port > 65535) return Usage();

    standin::PlatformWorld world;
    standin::UpdateStore updates;
    bool hadAccounts = false, hadNews = false;
    if (!dataFolder.empty()) {
        std::string reason;
        if (!standin::LoadWorldFiles(dataFolder, &world, &hadAccounts, &hadNews, &reason) ||
            !updates.LoadFolder(dataFolder + "/update", &reason)) {
            std::fprintf(stderr, "standin: %s\n", reason.c_str());
            return 1;
        }
    }
    if (!hadAccounts) standin::AddDemoAccounts(&world);
    if (!hadNews) standin::AddDemoNews(&world);

    standin::TestControls controls;
    standin::PlatformService service(&world, &updates, testControls ? &controls : nullptr,
                                     platform_settings::kDefaultDesKeyText);
    int bound = service.Bind(port);
    if (bound <= 0) {
        std::fprintf(stderr, "standin: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (!updates.HasFileList()) {
        updates.BuildDemo("http://127.0.0.1:" + std::to_string(bound), KESTRIN_PROGRAM_MAJOR_VERSION,
                          KESTRIN_PROGRAM_MINOR_VERSION);
    }

    std::signal(SIGPIPE, SIG_IGN);
    g_service = &service;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);

    if (!portFile.empty()) {
        // Written under another name and renamed, so a reader never sees half.
        std::string temporary = portFile + ".tmp";
        std::ofstream(temporary) << bound << "\n";
        std::rename(temporary.c_str(), portFile.c_str());
    }
    std::printf("standin: listening on http://127.0.0.1:%d/\n", bound);
    std::fflush(stdout);
    return service.Listen() ? 0 : 1;
}
