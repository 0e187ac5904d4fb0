// The plug-in's rules with the system lookups replaced: free space of a
// drive, and the Windows session of a process (Wine has only one).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "disk_space.h"
#include "nsis_plugin.h"
#include "process_finder.h"
#include "test_files.h"

namespace {

TEST(InstallerNumberRule, Table) {
    struct Case {
        const wchar_t* text;
        int value;
    } const cases[] = {{L"0x1F", 31},  {L"0XfF", 255}, {L"010", 8},      {L"08", 0},
                       {L"-12", -12},  {L"12ab", 12},  {L"", 0},         {L"abc", 0},
                       {L"0x", 0},     {L"-", 0},      {L"0777", 511},   {L"4294967295", -1},
                       {L" 12", 0},    {L"+5", 0}};
    for (const Case& c : cases) EXPECT_EQ(c.value, ParseInstallerNumber(c.text)) << c.text;
}

ULONGLONG g_freeBytes = 0;
std::wstring g_askedRoot;

bool FakeFreeSpace(const std::wstring& root, ULONGLONG* freeBytes) {
    g_askedRoot = root;
    *freeBytes = g_freeBytes;
    return true;
}

bool NoFreeSpace(const std::wstring&, ULONGLONG*) { return false; }

TEST(InstallerFreeSpace, WholeMegabytesOfTheInstallDrive) {
    FreeSpaceLookup previous = SetFreeSpaceLookup(&FakeFreeSpace);
    g_freeBytes = 500ull * 1048576 + 1048575;  // 500 whole MB and a bit
    struct Case {
        const wchar_t* required;
        const wchar_t* result;
    } const cases[] = {{L"500", L"1"}, {L"501", L"0"}, {L"0", L"1"}, {L"-3", L"1"}, {L"500MB", L"1"},
                       {L"", L"1"},    {L"99999999999999", L"0"}};
    for (const Case& c : cases) EXPECT_EQ(c.result, TestFreeSpace(L"D:\\Games\\Kestrin", c.required)) << c.required;
    EXPECT_EQ(L"D:\\", g_askedRoot);

    SetFreeSpaceLookup(&NoFreeSpace);
    EXPECT_EQ(L"2", TestFreeSpace(L"D:\\Games\\Kestrin", L"1"));
    SetFreeSpaceLookup(previous);
}

DWORD g_otherSessionProcess = 0;

bool FakeSessions(DWORD processId, DWORD* session) {
    *session = processId == g_otherSessionProcess ? 7 : 1;
    return true;
}

// A copy of the program inside the installation folder that runs in another
// user's session is neither found nor ended.
TEST(InstallerProcesses, AnotherSessionIsLeftAlone) {
    testing_support::ScratchFolder scratch("setupassist_session");
    char self[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string probe = self;
    probe = probe.substr(0, probe.rfind('\\') + 1) + "setupassist_probe.exe";
    const std::wstring name = L"kestrin_session_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const std::string copy = scratch.File(std::string(name.begin(), name.end()));
    ASSERT_TRUE(CopyFileA(probe.c_str(), copy.c_str(), FALSE));
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + copy + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const std::wstring folder(scratch.path().begin(), scratch.path().end());
    // The new process shows in the process list within moments; a loaded
    // machine may take seconds.
    for (int i = 0; i < 600 && FindProcessIdByExeName(name, folder) < 0; ++i) Sleep(50);

    SessionLookup previous = SetSessionLookup(&FakeSessions);
    g_otherSessionProcess = pi.dwProcessId;
    EXPECT_EQ(-1, FindProcessIdByExeName(name, folder));
    EXPECT_FALSE(EndProcessByExeName(name, folder));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0));

    g_otherSessionProcess = 0;
    EXPECT_EQ(static_cast<long>(pi.dwProcessId), FindProcessIdByExeName(name, folder));
    EXPECT_TRUE(EndProcessByExeName(name, folder));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 0));
    SetSessionLookup(previous);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// The installer never ends itself, even when it lies in the folder and
// bears the name.
TEST(InstallerProcesses, TheInstallerItselfIsNeverTaken) {
    char self[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    const std::string folder = path.substr(0, path.rfind('\\'));
    const std::string name = path.substr(path.rfind('\\') + 1);
    EXPECT_EQ(-1, FindProcessIdByExeName(std::wstring(name.begin(), name.end()),
                                         std::wstring(folder.begin(), folder.end())));
}

}  // namespace
