// SetupAssist.dll loaded as the installer loads it, each export called with
// a stack and variables built here, for both installer flavours.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "installer_host.h"
#include "test_files.h"

namespace {

// In the installer's variable order $0 to $9 take indexes 0 to 9 and $R0 to $R9 take 10 to 19, so
// $R0 is 10, $R5 is 15 and $INSTDIR is 21; InstallerHost::Variable and SetVariable use these
// numbers to find the text.
const int kR0 = 10;
const int kR5 = 15;
const int kInstDir = 21;

// The folder of the running test program, with its trailing backslash, where the plug-in builds
// and the probe program are looked for; a path without a backslash gives an empty folder, since
// npos + 1 wraps to 0.
std::string ProgramFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

struct UnicodePlugin {
    using Char = wchar_t;
    static std::string Path() { return ProgramFolder() + "SetupAssist.dll"; }
    // Widens each byte to one wchar_t, so only plain ASCII test texts come through unchanged.
    static std::wstring T(const std::string& text) { return std::wstring(text.begin(), text.end()); }
};

struct AnsiPlugin {
    using Char = char;
    static std::string Path() { return ProgramFolder() + "nsis-ansi\\SetupAssist.dll"; }
    static std::string T(const std::string& text) { return text; }
};

template <typename Flavour>
class SetupAssistExports : public ::testing::Test {
protected:
    using Char = typename Flavour::Char;
    using Host = InstallerHost<Char>;
    using Text = typename Host::Text;

    // module_ stays null if the DLL is missing; Export then gives null, and Run reports a failure
    // instead of calling.
    SetupAssistExports() : module_(LoadLibraryA(Flavour::Path().c_str())) {}
    ~SetupAssistExports() override {
        if (module_) FreeLibrary(module_);
    }

    typename Host::Function Export(const char* name) const {
        return module_ ? reinterpret_cast<typename Host::Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                       : nullptr;
    }

    static Text T(const std::string& text) { return Flavour::T(text); }

    // Calls the export with the arguments and returns the variable.
    Text Run(const char* name, const std::vector<std::string>& arguments, int resultVariable,
             const std::string& instDir = std::string()) {
        // A fresh host with the default size of 1024 for each call, so no stack entries or
        // variables carry over between calls.
        Host host;
        std::vector<Text> texts;
        for (const std::string& a : arguments) texts.push_back(T(a));
        host.PushArguments(texts);
        // Always written, so an empty instDir leaves $INSTDIR zeroed rather than holding an
        // earlier value.
        host.SetVariable(kInstDir, T(instDir));
        auto function = Export(name);
        if (!function) {
            ADD_FAILURE() << "no export " << name;
            return Text();
        }
        host.Call(function);
        // Every export must pop all its arguments; an entry left over means it read fewer
        // arguments than were pushed.
        EXPECT_EQ(0u, host.StackDepth()) << name << " left arguments on the stack";
        return host.Variable(resultVariable);
    }

    HMODULE module_;
};

using Flavours = ::testing::Types<UnicodePlugin, AnsiPlugin>;
TYPED_TEST_SUITE(SetupAssistExports, Flavours);

TYPED_TEST(SetupAssistExports, AllSevenByNameAndOrdinal) {
    ASSERT_NE(nullptr, this->module_);
    const char* const names[] = {"SetmyDWindow", "SetmyWindow", "dirtest", "findmyprocess",
                                 "findmystr",    "killmyprocess", "tishi"};
    // Ordinal n must resolve to the same address as names[n - 1], so the list keeps ASCII order,
    // with capitals before lower case.
    for (WORD ordinal = 1; ordinal <= 7; ++ordinal) {
        void* byName = reinterpret_cast<void*>(GetProcAddress(this->module_, names[ordinal - 1]));
        EXPECT_NE(nullptr, byName) << names[ordinal - 1];
        EXPECT_EQ(byName, reinterpret_cast<void*>(GetProcAddress(this->module_, MAKEINTRESOURCEA(ordinal))))
            << names[ordinal - 1];
    }
}

TYPED_TEST(SetupAssistExports, FindMyStr) {
    struct Case {
        const char* start;
        const char* end;
        const char* text;
        const char* expected;
    } const cases[] = {
        {"[", "]", "a[bc]d", "bc"},   {"[", "]", "abc]d", "-1"},  {"", "]", "abc]d", "abc"},
        {"[", "]", "a]b[c]d", "c"},   {"[", "]", "a[bc", "-1"},   {"<b>", "</b>", "x<b>bold</b>", "bold"},
        {"[", "", "a[bc]", ""},       {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(this->T(c.expected), this->Run("findmystr", {c.start, c.end, c.text}, kR5))
            << c.start << " " << c.end << " " << c.text;
    }
}

// Missing arguments read as empty texts: start and end found at once.
TYPED_TEST(SetupAssistExports, EmptyStackGivesEmptyTexts) {
    EXPECT_EQ(this->T(""), this->Run("findmystr", {}, kR5));
    // The start "[" cannot be found in the empty text that a missing argument stands for.
    EXPECT_EQ(this->T("-1"), this->Run("findmystr", {"["}, kR5));
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {}, kR0, "C:\\windows"));
}

// A text that fills its entry to the last character, and a result longer
// than a variable: both stay inside the installer's size.
TYPED_TEST(SetupAssistExports, CopiesAreBoundedByTheTextSize) {
    using Host = typename TestFixture::Host;
    Host host(8);
    // $R6 follows $R5 directly in the variable area, so any write past $R5's 8 characters would
    // change "next".
    host.SetVariable(kR5 + 1, this->T("next"));
    host.PushArguments({this->T("<"), this->T(">")});
    host.PushUnterminated(this->T("<1234567"));
    // The stack now reads: "<1234567" (no terminator), "<", ">".
    host.Call(this->Export("findmystr"));
    // The unterminated start marker must be read as at most 8 characters; "<1234567" is not in
    // ">", so the result is "-1".
    EXPECT_EQ(this->T("-1"), host.Variable(kR5));

    Host small(8);
    small.SetVariable(kR5 + 1, this->T("next"));
    small.PushArguments({this->T("["), this->T("]"), this->T("[abcdef]")});
    small.Call(this->Export("findmystr"));
    // "[abcdef]" was cut to "[abcdef" on the stack: no end marker.
    EXPECT_EQ(this->T("-1"), small.Variable(kR5));

    Host exact(8);
    exact.SetVariable(kR5 + 1, this->T("next"));
    exact.PushArguments({this->T(""), this->T("]"), this->T("abcdef]")});
    exact.Call(this->Export("findmystr"));
    // An empty start marker and "abcdef]" (7 characters, fitting with its terminator) give
    // "abcdef", whose 6 characters and terminator stay within $R5's 8.
    EXPECT_EQ(this->T("abcdef"), exact.Variable(kR5));
    EXPECT_EQ(this->T("next"), exact.Variable(kR5 + 1));
}

TYPED_TEST(SetupAssistExports, DirtestOnRealDrives) {
    // The argument is the amount required on the drive of $INSTDIR: 0 gives "1" and a very large
    // amount gives "0".
    EXPECT_EQ(this->T("1"), this->Run("dirtest", {"0"}, kR0, "C:\\Program Files\\Kestrin"));
    EXPECT_EQ(this->T("0"), this->Run("dirtest", {"999999999999"}, kR0, "C:\\Program Files\\Kestrin"));
    for (const char* notADrive : {"\\\\server\\share\\Kestrin", "", "Kestrin", "C:Kestrin", "1:\\x"}) {
        // Network paths, empty or relative paths, drive-relative paths and a digit in place of a
        // drive letter all give "2", whatever the amount.
        EXPECT_EQ(this->T("2"), this->Run("dirtest", {"1"}, kR0, notADrive)) << notADrive;
    }
}

// The number rule, seen through the position a control is given.
TYPED_TEST(SetupAssistExports, NumbersFollowTheInstallerRule) {
    HWND window = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND control = CreateWindowExA(0, "STATIC", "c", WS_CHILD, 0, 0, 5, 5, window, reinterpret_cast<HMENU>(7),
                                   nullptr, nullptr);
    ASSERT_NE(nullptr, control);
    struct Case {
        const char* text;
        int value;
    } const cases[] = {{"0x1F", 31}, {"0X1f", 31}, {"010", 8}, {"08", 0}, {"-12", -12},
                       {"12ab", 12}, {"", 0},      {"7", 7},   {"-0x10", 0}};
    for (const Case& c : cases) {
        typename TestFixture::Host host;
        // Arguments are control id 7, left, top, width and height; only the left edge varies, so
        // rect.left shows how each text is read as a number.
        host.PushArguments({this->T("7"), this->T(c.text), this->T("3"), this->T("40"), this->T("20")});
        host.Call(this->Export("SetmyWindow"), window);
        RECT rect;
        GetWindowRect(control, &rect);
        // Screen coordinates are turned into the host window's client coordinates, the space the
        // export's position is checked against.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(c.value, rect.left) << c.text;
        EXPECT_EQ(3, rect.top) << c.text;
        EXPECT_EQ(40, rect.right - rect.left) << c.text;
    }
    DestroyWindow(window);
}

TYPED_TEST(SetupAssistExports, WindowAndPageSizes) {
    HWND window = CreateWindowExA(WS_EX_DLGMODALFRAME, "STATIC", "host", WS_OVERLAPPEDWINDOW, 120, 80, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND page = CreateWindowExA(0, "#32770", "", WS_CHILD, 5, 5, 50, 50, window, nullptr, nullptr, nullptr);
    HWND inner = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, page, reinterpret_cast<HMENU>(1201), nullptr,
                                 nullptr);
    ASSERT_NE(nullptr, inner);
    auto call = [&](const char* name, std::vector<std::string> args) {
        typename TestFixture::Host host;
        std::vector<typename TestFixture::Text> texts;
        for (auto& a : args) texts.push_back(this->T(a));
        host.PushArguments(texts);
        host.Call(this->Export(name), window);
    };

    const RECT before = [&] { RECT r; GetWindowRect(window, &r); return r; }();
    // Id 0 resizes the host window itself: its client area must become 400 by 300 in spite of the
    // frame, and its place must stay, so the x and y of 9 are not used.
    call("SetmyWindow", {"0", "9", "9", "400", "300"});
    RECT client, after;
    GetClientRect(window, &client);
    GetWindowRect(window, &after);
    EXPECT_EQ(400, client.right);
    EXPECT_EQ(300, client.bottom);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);

    // An id that names no control changes nothing.
    call("SetmyWindow", {"999", "1", "1", "10", "10"});
    GetWindowRect(window, &after);
    EXPECT_EQ(before.left, after.left);
    GetClientRect(window, &client);
    EXPECT_EQ(400, client.right);

    // Id 0 with SetmyDWindow sizes the dialog-class child "#32770", the only page here, to 260 by
    // 140.
    call("SetmyDWindow", {"0", "0", "0", "260", "140"});
    RECT pageRect;
    GetWindowRect(page, &pageRect);
    EXPECT_EQ(260, pageRect.right - pageRect.left);
    EXPECT_EQ(140, pageRect.bottom - pageRect.top);
    // A nonzero id is a control inside the page, placed in the page's client coordinates.
    call("SetmyDWindow", {"1201", "11", "12", "30", "16"});
    RECT innerRect;
    GetWindowRect(inner, &innerRect);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&innerRect), 2);
    EXPECT_EQ(11, innerRect.left);
    EXPECT_EQ(12, innerRect.top);
    EXPECT_EQ(30, innerRect.right - innerRect.left);
    DestroyWindow(window);
}

TYPED_TEST(SetupAssistExports, TishiShowsItsBoxWithoutOwner) {
    auto function = this->Export("tishi");
    ASSERT_NE(nullptr, function);
    // The box is modal, so the export runs on its own thread; this thread looks for the box and
    // closes it.
    std::thread shower([&] {
        typename TestFixture::Host host;
        host.Call(function);
    });
    HWND box = nullptr;
    // 1500 checks 20 ms apart give the 30 seconds.
    for (int i = 0; i < 1500 && !box; ++i) {  // up to 30 s on a loaded machine
        Sleep(20);
        box = FindWindowA(nullptr, "4321");
    }
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER));
    char text[32] = {0};
    // 0xFFFF is the id of the static control that holds a message box's text.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ("1234", text);
    // Closing the box lets the export return; otherwise join would wait for ever.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    shower.join();
}

// A uniquely named program, one copy inside the installation folder and one
// outside: only the inside copy is found and ended.
TYPED_TEST(SetupAssistExports, FindAndKillTakeOnlyTheCopyInsideTheInstallFolder) {
    testing_support::ScratchFolder scratch("setupassist_kill");
    // The process id in the name keeps concurrent test runs from seeing each other's probe copies.
    const std::string name = "kestrin_probe_" + std::to_string(GetCurrentProcessId()) + ".exe";
    const std::string inside = scratch.File("Kestrin");
    const std::string outside = scratch.File("Elsewhere");
    CreateDirectoryA(inside.c_str(), nullptr);
    CreateDirectoryA(outside.c_str(), nullptr);
    const std::string probe = ProgramFolder() + "setupassist_probe.exe";
    ASSERT_TRUE(CopyFileA(probe.c_str(), (inside + "\\" + name).c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(probe.c_str(), (outside + "\\" + name).c_str(), FALSE));

    auto start = [](const std::string& path) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        std::string command = "\"" + path + "\"";
        EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // Only the process handle is kept; it is used to see whether the export ended that copy.
        CloseHandle(pi.hThread);
        return pi.hProcess;
    };
    // Waits until the copy in the folder shows in the process list.
    auto waitListed = [&](const std::string& folder) {
        bool listed = false;
        for (int i = 0; i < 600 && !listed; ++i) {  // up to 30 s on a loaded machine
            // 600 checks 50 ms apart give the 30 seconds; a copy counts as listed once
            // findmyprocess writes "1" to $R0.
            listed = this->Run("findmyprocess", {name}, kR0, folder) == this->T("1");
            if (!listed) Sleep(50);
        }
        return listed;
    };
    HANDLE outsideCopy = start(outside + "\\" + name);
    EXPECT_TRUE(waitListed(outside));
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {name}, kR0, inside));
    this->Run("killmyprocess", {name}, kR0, inside);
    // WAIT_TIMEOUT with a zero wait means the outside copy is still running after killmyprocess
    // was given the inside folder.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(outsideCopy, 0));

    HANDLE insideCopy = start(inside + "\\" + name);
    // A trailing backslash on the folder still finds the copy.
    EXPECT_TRUE(waitListed(inside + "\\"));
    std::string upper = name;
    upper[0] = 'K';
    // Changing only the first letter's case makes the name miss, so names are compared with case.
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {upper}, kR0, inside));
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {name}, kR0, ""));
    // A folder below the one the copy runs from does not contain it, so the copy is not found.
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {name}, kR0, inside + "\\sub"));

    this->Run("killmyprocess", {name}, kR0, inside);
    // The export waits until the process is gone.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(insideCopy, 0));
    DWORD code = 1;
    GetExitCodeProcess(insideCopy, &code);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(this->T("0"), this->Run("findmyprocess", {name}, kR0, inside));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(outsideCopy, 0));

    // The probe only sleeps for a minute, so the outside copy is ended here rather than left
    // running.
    TerminateProcess(outsideCopy, 0);
    WaitForSingleObject(outsideCopy, 5000);
    CloseHandle(outsideCopy);
    CloseHandle(insideCopy);
}

}  // namespace
