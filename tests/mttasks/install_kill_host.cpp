// Not a test: runs one install and kills its own process at a chosen step,
// as a crash or a kill from outside would, for killed_install_test.
//
//   install_kill_host job <id> <type> <step> <nth>   the install manager's step
//   install_kill_host shell <package> <step> <nth>   the shell install's road
//
// step: entry, tree, record, entrymoved, moved, row or none; nth: the how-many-th time
// the step is reached (entries are reached once each). The data root, the
// drawing programs and the database are the parent's (environment and
// registry are inherited). Exit code 99: killed at the step; otherwise the
// install's own result.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line_install.h"
#include "material_setup_manager.h"
#include "message_box_hook.h"
#include "staged_install.h"
#include "task_window.h"

namespace {

InstallStep g_step = InstallStep::kEntryUnpacked;
bool g_armed = false;
int g_left = 1;

void KillAtStep(InstallStep step) {
    if (g_armed && step == g_step && --g_left == 0) TerminateProcess(GetCurrentProcess(), 99);
}

bool ParseStep(const char* name) {
    const struct {
        const char* name;
        InstallStep step;
    } steps[] = {{"entry", InstallStep::kEntryUnpacked},   {"tree", InstallStep::kTreeUnpacked},
                 {"record", InstallStep::kRecordWritten},  {"entrymoved", InstallStep::kEntryMoved},
                 {"moved", InstallStep::kMovedIntoPlace},
                 {"row", InstallStep::kRowWritten}};
    for (const auto& s : steps) {
        if (std::strcmp(s.name, name) == 0) {
            g_step = s.step;
            g_armed = true;
        }
    }
    return g_armed || std::strcmp(name, "none") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string road = argv[1];
    const int stepArgument = road == "job" ? 4 : 3;
    if (argc <= stepArgument + 1 || !ParseStep(argv[stepArgument])) return 2;
    g_left = std::atoi(argv[stepArgument + 1]);
    SetInstallStepObserver(&KillAtStep);
    SetMessageBoxAnswerer([](const std::string&, int) { return 1; });

    if (road == "job") {
        // The page's part: status changes written into the row.
        TaskWindow page;
        CMaterialSetupManager manager;
        manager.SetOwnerPage(page.hwnd());
        return manager.InstallMaterial(argv[2], argv[3]);
    }
    if (road == "shell") return static_cast<int>(InstallPackageFromCommandLine(argv[2]));
    return 2;
}
