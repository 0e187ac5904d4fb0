// UPDater.exe with one difference, for the install's kill test: the
// process ends itself the hard way (no clean-up, as a kill or a power cut
// would leave it) right after rename number KESTRIN_KILL_AFTER_RENAME of its
// run, counted from 1 over every rename an install makes. Without that
// variable, or when the run has fewer renames, it works as UPDater.exe does.
#include <windows.h>

#include <cstdlib>

#include "updater_app.h"

namespace {

const UINT kKilledExitCode = 99;

class KillingSystem : public CUSystem {
public:
    explicit KillingSystem(long killAfter) : killAfter_(killAfter) {}
    bool RenameFile(const std::wstring& from, const std::wstring& to) override {
        bool renamed = CUSystem::RenameFile(from, to);
        if (++renames_ == killAfter_) TerminateProcess(GetCurrentProcess(), kKilledExitCode);
        return renamed;
    }

private:
    long killAfter_;
    long renames_ = 0;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    wchar_t value[32] = {};
    GetEnvironmentVariableW(L"KESTRIN_KILL_AFTER_RENAME", value, 32);
    KillingSystem system(std::wcstol(value, nullptr, 10));
    CUPDaterApp app;
    return app.Run(instance, GetCommandLineW(), system);
}
