// A real NSIS installer (amd64-unicode, made at build time with the 64-bit
// plug-in) runs silently and reports what the plug-in put into $R0 and $R5.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "test_files.h"

namespace {

TEST(SetupAssistInstaller, SilentInstallerGetsTheResults) {
    char self[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder = self;
    folder = folder.substr(0, folder.rfind('\\') + 1);
    const std::string result = folder + "setupassist_result.txt";
    DeleteFileA(result.c_str());

    std::string command = "\"" + folder + "setupassist_installer.exe\" /S";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 60000));
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, code);
    EXPECT_EQ("R5=bc dirtest=1 find=0 share=2", testing_support::ReadWholeFile(result));
    DeleteFileA(result.c_str());
}

}  // namespace
