// Single instance, window search, message wait, version fields, process
// test, fingerprint texts and the removal of a local user's data.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <regex>
#include <thread>

#include "crypt_ini.h"
#include "file_utils.h"
#include "interface.h"
#include "pathhelper.h"
#include "process_utils.h"
#include "test_files.h"
#include "users_list.h"
#include "version_info.h"

namespace {

using testing_support::FileExists;
using testing_support::ScopedEnvironment;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Counts WM_APP messages into the int whose address MakeWindow stored in the window's user data;
// every other message gets the default handling. A window made without a counter holds a null
// pointer there and must not be sent WM_APP.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Later calls reuse the class registered by the first, as RegisterClassA then fails; the window is
// created hidden because WS_VISIBLE is not in its style.
HWND MakeWindow(const char* title, int* counter = nullptr) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KestrinUtilsTest";
    RegisterClassA(&windowClass);
    HWND hwnd = CreateWindowA("KestrinUtilsTest", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counter));
    return hwnd;
}

TEST(SingleInstance, FirstCopyRunsASecondBringsTheFirstWindowForward) {
    // The mutex name carries the process id, so separate test runs never share it.
    const std::string mutex = "KestrinSingleInstanceTest" + std::to_string(GetCurrentProcessId());
    HWND window = MakeWindow("Kestrin single instance test");
    ASSERT_FALSE(IsWindowVisible(window));
    // The first call creates the mutex and leaves the window alone; the second finds it and shows
    // the window named by the ids, tried in order, where 9002 finds nothing and 9001 gives this
    // window's title, as WindowSearch shows.
    EXPECT_TRUE(CheckSingleInstance(mutex, {9002, 9001}));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(CheckSingleInstance(mutex, {9002, 9001}));
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
}

TEST(WindowSearch, ByTitleAndByStringId) {
    HWND window = MakeWindow("Kestrin single instance test");
    EXPECT_EQ(window, FindWindowByTitle("Kestrin single instance test"));
    EXPECT_EQ(window, FindWindowByTitleId(9001));
    // A title the string table lacks finds nothing, not some untitled window.
    HWND untitled = MakeWindow("");
    EXPECT_EQ(nullptr, FindWindowByTitleId(9002));
    EXPECT_EQ(nullptr, FindWindowByTitleId(9999));
    DestroyWindow(untitled);
    DestroyWindow(window);
}

TEST(WaitPumpingMessages, DispatchesWhileWaiting) {
    int handled = 0;
    HWND window = MakeWindow("pump", &handled);
    PostMessageA(window, WM_APP, 0, 0);
    const DWORD start = GetTickCount();
    // The posted WM_APP must be dispatched during the wait, and the wait must still last its full
    // 100 ms.
    EXPECT_EQ(1, WaitPumpingMessages(100));
    EXPECT_GE(GetTickCount() - start, 100u);
    EXPECT_EQ(1, handled);
    DestroyWindow(window);
}

// Set by the main thread after its own wait, so the paint handler starts validating and a
// WaitPumpingMessages still held in the stream of WM_PAINT messages can return and the thread be
// joined.
std::atomic<bool> g_validatePaint{false};

LRESULT CALLBACK NeverPaintedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (g_validatePaint) ValidateRect(hwnd, nullptr);
    return 0;  // left invalid: the system sends WM_PAINT again and again
}

TEST(WaitPumpingMessages, EndsInTimeWhenTheQueueNeverEmpties) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The window is made on the waiter thread so its messages land in that thread's queue;
    // WS_VISIBLE makes it need painting, and NeverPaintedProc keeps it invalid, so that queue
    // never empties.
    std::thread waiter([done] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = NeverPaintedProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KestrinNeverPainted";
        RegisterClassA(&windowClass);
        HWND window = CreateWindowA("KestrinNeverPainted", "never painted", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
        WaitPumpingMessages(200);
        SetEvent(done);
        DestroyWindow(window);
    });
    // A 200 ms wait must end within 5 seconds despite the endless WM_PAINT messages.
    const DWORD result = WaitForSingleObject(done, 5000);
    g_validatePaint = true;  // lets a wait that is still caught end
    waiter.join();
    CloseHandle(done);
    EXPECT_EQ(WAIT_OBJECT_0, result);
}

TEST(WaitPumpingMessages, WaitsWithoutSpinningTheProcessor) {
    // Sums the calling thread's kernel and user time; FILETIME counts 100 ns units, so dividing by
    // 10000 gives milliseconds, e.g. 5000000 units is 500 ms.
    auto threadCpuMs = [] {
        FILETIME created, exited, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
        auto ms = [](const FILETIME& t) { return ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
        return ms(kernel) + ms(user);
    };
    const ULONGLONG before = threadCpuMs();
    WaitPumpingMessages(500);
    // Less than 100 ms of processor time over a 500 ms wait shows the wait blocks instead of
    // polling.
    EXPECT_LT(threadCpuMs() - before, 100u);
}

TEST(WaitPumpingMessages, EndsAtAQuitAndLeavesItQueued) {
    // A WM_QUIT with exit code 7 must end a 5 second wait early and still be in the queue
    // afterwards, code and all.
    PostQuitMessage(7);
    const DWORD start = GetTickCount();
    WaitPumpingMessages(5000);
    EXPECT_LT(GetTickCount() - start, 2000u);
    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

TEST(VersionInfo, ReadsTheChineseBlock) {
    VersionInfoStrings info;
    // Reads the version resource of this test program itself, whose strings are fixed by its own
    // resource.
    ASSERT_TRUE(GetOwnVersionInfo(&info));
    EXPECT_EQ("Velmora Software", info.companyName);
    EXPECT_EQ("1.0.2.0", info.fileVersion);
    EXPECT_EQ("Kestrin", info.productName);
    EXPECT_EQ("system_utils_test.exe", info.originalFilename);

    ScratchFolder scratch("version");
    WriteWholeFile(scratch.File("plain.txt"), "no resources");
    VersionInfoStrings none;
    // A file with no version resource gives false.
    EXPECT_FALSE(GetVersionInfoStrings(scratch.File("plain.txt"), &none));
}

// The second copy that ProcessTest below starts: with the variable set, the
// program only waits to be ended, before any test runs.
const bool g_isSleepingCopy = [] {
    // The lambda runs during static initialization, before main and so before any test; a copy
    // started with the variable set sleeps for 60 seconds and ends through ExitProcess without
    // running a test.
    if (!std::getenv("KESTRIN_SLEEPING_COPY")) return false;
    Sleep(60000);
    ExitProcess(0);
}();

TEST(ProcessTest, DrawingProgramsAtOnceOthersOnlyWithASecondCopy) {
    EXPECT_FALSE(CInterface::IsProcessRunning("Penrik.exe"));
    EXPECT_FALSE(CInterface::IsProcessRunning("Sablo.exe"));
    const std::string self = "system_utils_test.exe";
    // The calling process itself does not count, so with only this copy running the answer is
    // false.
    EXPECT_FALSE(CInterface::IsProcessRunning(self));  // only this copy

    // The child inherits this variable, so the copy started below sleeps at once.
    ScopedEnvironment sleeping("KESTRIN_SLEEPING_COPY", "1");
    // The path is quoted so one containing blanks stays one argument; CreateProcessA may write
    // into the command line, so the string's own buffer is passed.
    std::string command = "\"" + common::pathhelper::GetModuleFilePath() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               &startup, &process));
    bool seen = false;
    // A loaded machine may start the copy late; it sleeps far longer than this wait.
    for (int i = 0; i < 600 && !seen; ++i, Sleep(50)) seen = CInterface::IsProcessRunning(self);
    EXPECT_TRUE(seen);
    // A beginning of the image name matches, while a name longer than the running one does not.
    EXPECT_TRUE(CInterface::IsProcessRunning("system_utils"));  // the name's beginning is enough
    EXPECT_FALSE(CInterface::IsProcessRunning("system_utils_test.exe.longer"));
    // The copy is ended here so it does not outlive the test.
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

TEST(RunElevated, FailsForAMissingProgram) {
    EXPECT_FALSE(RunElevated("C:\\no\\such\\program.exe", ""));
}

TEST(Fingerprint, TextForms) {
    CInterface client;
    // The CPUID vendor string is always 12 characters.
    EXPECT_EQ(12u, client.GetCpuVendor().size());
    const std::string brand = client.GetCpuBrand();
    // The brand text must come without leading or trailing blanks.
    EXPECT_TRUE(brand.empty() || (brand.front() != ' ' && brand.back() != ' ')) << brand;
    EXPECT_GT(CInterface::GetMemorySizeMB(), 0);
    const std::string os = CInterface::GetOsName();
    // Either the fallback text or a name beginning "Microsoft ", and in both cases with " (Build "
    // added.
    EXPECT_TRUE(os == "Unknown Version" || os.rfind("Microsoft ", 0) == 0) << os;
    EXPECT_NE(std::string::npos, os.find(" (Build ")) << os;

    // Each pair is the flag passed to GetNetCardList and the form its addresses must take: without
    // it lower-case hex pairs run together, with it they are joined by "-", e.g. "00-1a-2b\n";
    // both end in a newline.
    const std::pair<bool, std::regex> forms[] = {
        {false, std::regex("^[0-9a-f]{2}([0-9a-f]{2})*\n$")},
        {true, std::regex("^[0-9a-f]{2}(-[0-9a-f]{2})*\n$")},
    };
    for (const auto& form : forms) {
        std::vector<tagNetCardInfo> cards;
        ASSERT_TRUE(CInterface::GetNetCardList(&cards, form.first));
        for (const auto& card : cards) EXPECT_TRUE(std::regex_match(card.address, form.second)) << card.address;
    }
}

// The functions this program imports by name from the system library dll.
std::vector<std::string> ImportedNames(const char* dll) {
    // Walks this program's own image in memory: from the DOS header through e_lfanew to the NT
    // headers, then to the import directory.
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    // The descriptor list ends with one whose Name is 0; a zero VirtualAddress means there is no
    // import table and the loop does not run.
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress && entry->Name; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        // OriginalFirstThunk points at the unbound name table; when it is 0 the FirstThunk array
        // is read instead.
        const DWORD thunks = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + thunks); thunk->u1.AddressOfData; ++thunk) {
            // Entries imported by ordinal carry no name and are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
            names.push_back(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData)->Name);
        }
    }
    return names;
}

TEST(Fingerprint, SystemNameNeedsNoQueryThatOlderSystemsLack) {
    // A name imported from kernel32 that a system lacks stops the whole
    // program from loading there; queries of version 6 on are looked up.
    const std::vector<std::string> names = ImportedNames("kernel32.dll");
    // GetVersionExA must be imported directly exactly once, while GetProductInfo must not be
    // imported at all, so it can only be found at run time.
    ASSERT_EQ(1, std::count(names.begin(), names.end(), "GetVersionExA"));
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "GetProductInfo"));
}

TEST(MidMbcs, CountsDoubleByteCharactersAsOne) {
    EXPECT_EQ("ab中", CInterface::MidMbcs("ab中文", 3, 0));
    EXPECT_EQ("文", CInterface::MidMbcs("ab中文", 0, 4));
}

class LocalUser : public ::testing::Test {
protected:
    // TEMP points to a Temp folder inside the scratch folder while the fixture lives; bob's
    // UserInfo folder and settings file are made before every test, and list_ reads the login list
    // file.
    LocalUser() : temp_("TEMP", scratch_.path() + "\\Temp") {
        EnsureFolderExists(common::pathhelper::GetUserPrivateFolder("bob") + "\\UserInfo");
        WriteWholeFile(common::pathhelper::GetUserSettingPath("bob"), "x");
        list_.SetFilePath(common::pathhelper::GetUserLoginListPath());
    }
    std::string List() {
        std::string value;
        // Gives "(none)" when the key is absent.
        list_.ReadString("USESSLIU", "USESSLIU", &value, "(none)");
        return value;
    }
    // Declared before temp_ because members are built in declaration order, and temp_'s
    // initializer reads scratch_.path().
    ScratchFolder scratch_{"localuser"};
    ScopedEnvironment temp_;
    CCryptIniOperate list_;
};

TEST_F(LocalUser, RemovesTheFolderAndTheListEntry) {
    // Each case pairs the list before removal with the list expected after it, or with null when
    // the list file itself must be gone.
    const std::pair<const char*, const char*> cases[] = {
        {"bob;ann;", "ann;"},
        {"ann;bob;", "ann;"},  // wherever the entry stands, only it goes
        {"ann;bobby;", "ann;bobby;"},
        {"bob;", nullptr},  // nothing left: the list file goes
    };
    for (const auto& c : cases) {
        // Made again each round because the previous removal deleted it.
        EnsureFolderExists(common::pathhelper::GetUserPrivateFolder("bob"));
        list_.WriteString("USESSLIU", "USESSLIU", c.first);
        CInterface::RemoveLocalUser("bob");
        EXPECT_FALSE(FileExists(common::pathhelper::GetUserPrivateFolder("bob")));
        if (c.second) EXPECT_EQ(c.second, List()) << c.first;
        else EXPECT_FALSE(FileExists(common::pathhelper::GetUserLoginListPath())) << c.first;
    }
}

TEST_F(LocalUser, AListOfAnyLengthKeepsEveryOtherAccount) {
    std::string others;
    // Sixty names of 9 or 10 characters give a list longer than 512 bytes, as the assertion below
    // requires.
    for (int i = 0; i < 60; ++i) others += "account" + std::to_string(i) + ";";
    CUsersListFile list;
    ASSERT_TRUE(list.PutFirst("bob"));
    // Putting 59 down to 0 at the front leaves them in the order of others, and the last call puts
    // bob before them.
    for (int i = 59; i >= 0; --i) list.PutFirst("account" + std::to_string(i));
    list.PutFirst("bob");
    ASSERT_GT(list.Read().size(), 512u);
    CInterface::RemoveLocalUser("bob");
    EXPECT_EQ(others, list.Read());
}

TEST_F(LocalUser, ANameThatIsNoPlainFolderDeletesNoFolder) {
    const std::string users = common::pathhelper::GetUsersMainFolder();
    WriteWholeFile(users + "\\keep.txt", "x");
    // Each name is relative, a wildcard or ends in a dot, so none is a plain folder name; "bob."
    // would reach bob's folder because Windows drops trailing dots. The list entry still goes, but
    // keep.txt and bob's settings must survive.
    const char* names[] = {"..", ".", "...", "..\\..", "bob\\..", "bob/..", "*", "bob."};
    for (const char* name : names) {
        list_.WriteString("USESSLIU", "USESSLIU", std::string(name) + ";ann;");
        CInterface::RemoveLocalUser(name);
        EXPECT_TRUE(FileExists(users + "\\keep.txt")) << name;
        EXPECT_TRUE(FileExists(common::pathhelper::GetUserSettingPath("bob"))) << name;
        EXPECT_EQ("ann;", List()) << name;
    }
}

TEST(DeleteFolderTree, RemovesNestedAndReadOnlyContent) {
    ScratchFolder scratch("tree");
    const std::string root = scratch.File("root");
    EnsureFolderExists(root + "\\a\\b");
    WriteWholeFile(root + "\\a\\b\\file.txt", "x");
    WriteWholeFile(root + "\\top.txt", "y");
    // A read-only file is not deleted until that attribute is cleared, so the tree removal must
    // handle that case.
    SetFileAttributesA((root + "\\a\\b\\file.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    CInterface::DeleteFolderTree(root);
    EXPECT_FALSE(FileExists(root));
    // An empty path must return without effect.
    CInterface::DeleteFolderTree("");  // nothing happens
}

}  // namespace
