/*
 * Ends the own process, or passes the exit code to an ender that tests install through
 * SetProcessEnder.
 */
#include "process_end.h"

#include "replaceable.h"

namespace {

CReplaceable<ProcessEnder> g_ender;

}  // namespace

ProcessEnder SetProcessEnder(ProcessEnder ender) { return g_ender.Replace(std::move(ender)); }

void EndOwnProcess(UINT exitCode) {
    if (ProcessEnder ender = g_ender.Installed()) {
        ender(exitCode);
        return;
    }
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}
