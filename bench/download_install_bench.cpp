// Downloads and installs one material package through the real download
// engine and install manager, and prints how long each step took:
//
//   download_install_bench URL ID [READ_CHUNK]
//
// Output lines "download_s", "unpack_s" (download folder) and "install_s"
// (the drawing program's folder), in seconds. The data root and a fake
// install of the drawing program live in a scratch folder.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.h"
#include "drawing_programs.h"
#include "material_data_root.h"
#include "material_inet_manager.h"
#include "material_setup_manager.h"
#include "mt_db_tab_helper.h"
#include "pathhelper.h"
#include "task_window.h"

namespace {

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: download_install_bench URL ID [READ_CHUNK]\n");
        return 2;
    }
    const std::string url = argv[1], id = argv[2];
    MaterialDataRoot root("download_install_bench");
    DrawingPrograms programs(root.Scratch());
    programs.Install("Penrik", "2", "Program");

    TaskWindow window;
    CMaterialInetManager downloads;
    if (argc > 3) downloads.SetReadChunk(static_cast<DWORD>(std::atoi(argv[3])));
    downloads.AddNotifyWindow(window.hwnd());

    // The transfer alone, then the whole download step (transfer, unpack,
    // record) as the store page starts it.
    std::string file = root.Scratch().File("transfer.bin");
    LARGE_INTEGER start = Now();
    BOOL fetched = downloads.DownloadFile(CMtDlParam(id, "bench", url), file);
    LARGE_INTEGER fetchedAt = Now();
    ::DeleteFileA(file.c_str());
    if (!fetched) {
        std::fprintf(stderr, "download failed\n");
        return 1;
    }
    LARGE_INTEGER queued = Now();
    downloads.AddDownload(id, "bench," + url);
    PumpUntil([&] { return !window.EndsOf(id).empty(); }, 120000);
    LARGE_INTEGER recorded = Now();
    if (window.EndsOf(id) != std::vector<int>({kEventDownloaded})) {
        std::fprintf(stderr, "download step failed\n");
        return 1;
    }

    CMtDbDlTabHelper db;
    db.SetStatus(id, kMtStatusInstalling);
    CMtDlTabArray rows;
    db.SelectById(rows, id);
    CMaterialSetupManager installs;
    LARGE_INTEGER installStart = Now();
    int result = installs.InstallMaterial(id, rows.empty() ? std::string() : rows.front().GetType());
    LARGE_INTEGER installed = Now();
    if (result != 0) {
        std::fprintf(stderr, "install failed with %d\n", result);
        return 1;
    }
    double transfer = Seconds(start, fetchedAt);
    double step = Seconds(queued, recorded);
    std::printf("download_s %.3f\nunpack_s %.3f\ninstall_s %.3f\nprogress_events %d\n", transfer,
                step > transfer ? step - transfer : 0.0, Seconds(installStart, installed), window.progressEvents);
    return 0;
}
