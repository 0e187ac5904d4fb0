/*
 * Starts the copied program and answers its windows from the test side. ProgramFolder copies
 * Dravik.exe and fake_updater.exe (as UPDater.exe) into one folder and reads args.txt back as the
 * updater's command line. DravikProcess starts, waits for and kills one copy, and terminates it
 * when the object ends. AnswerBox and WaitForMainWindow poll the process's visible top-level
 * windows through WaitUntil until a match or the timeout.
 */
#include "program_driver.h"

#include <vector>

#include "pathhelper.h"

namespace {

// A box holding this control counts as the program's own box, and its text comes from here; any
// other box is read as a system box.
const int kProgramBoxTextId = 1086;  // the text control of the program's box

DWORD ProcessOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// EnumWindows callback: keeps windows of the searched process that are visible, and returns TRUE
// so every top-level window is checked.
BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    if (ProcessOf(window) == search->processId && IsWindowVisible(window)) search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    WindowSearch search = {processId, {}};
    EnumWindows(&CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string TextOf(HWND window) {
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The texts of a system box's static controls, joined.
std::string StaticTexts(HWND box) {
    std::string texts;
    // Only direct children are walked; empty statics are skipped, so statics "A", "", "B" give
    // "A\nB".
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_stricmp(ClassOf(child).c_str(), "Static") != 0) continue;
        std::string text = TextOf(child);
        if (!text.empty()) texts += (texts.empty() ? "" : "\n") + text;
    }
    return texts;
}

}  // namespace

ProgramFolder::ProgramFolder() : folder_("dravik_program") {
    const std::string built = common::pathhelper::GetModuleFolder();
    // Either failed copy leaves ready_ false; FALSE overwrites files left by an earlier run.
    ready_ = CopyFileA((built + "Dravik.exe").c_str(), Program().c_str(), FALSE) &&
             CopyFileA((built + "fake_updater.exe").c_str(), folder_.File("UPDater.exe").c_str(), FALSE);
    // Nothing to send on the pipe; end at once.
    testing_support::WriteWholeFile(folder_.File("fake_updater.txt"), "\n0\n");
}

std::string ProgramFolder::UpdaterCommandLine() const {
    const std::string path = folder_.File("args.txt");
    return testing_support::FileExists(path) ? testing_support::ReadWholeFile(path) : std::string();
}

// Until args.txt is written again, UpdaterCommandLine returns empty, which shows a fresh updater
// start.
void ProgramFolder::ForgetUpdaterCommandLine() const { DeleteFileA(folder_.File("args.txt").c_str()); }

DravikProcess::~DravikProcess() {
    if (!info_.hProcess) return;
    // A copy still running is terminated, with up to five seconds to end; handles are closed
    // either way.
    if (IsRunning()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool DravikProcess::Start(const std::string& arguments) {
    // Arguments are appended unchanged, so callers quote paths with blanks themselves.
    std::string commandLine = "\"" + program_ + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(program_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info_) != FALSE;
}

bool DravikProcess::WaitForExit(DWORD milliseconds) {
    // False when nothing was started or the wait times out.
    return info_.hProcess && WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

bool DravikProcess::Kill() {
    if (!info_.hProcess) return false;
    TerminateProcess(info_.hProcess, 1);
    return WaitForExit(30000);
}

bool DravikProcess::IsRunning() const {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool AnswerBox(DWORD processId, SeenBox& seen, DWORD milliseconds) {
    HWND box = nullptr;
    // WaitUntil's result is not used: on timeout box stays null and the check below returns false.
    WaitUntil(
        [&] {
            for (HWND window : VisibleWindowsOf(processId)) {
                // Only dialog-class windows count, and the main window's dialog is skipped.
                if (ClassOf(window) != "#32770" || TextOf(window) == "DVKMainWnd") continue;
                // A message box of either kind; the main window's pair is none.
                if (GetDlgItem(window, kProgramBoxTextId) || !StaticTexts(window).empty()) {
                    box = window;
                    return true;
                }
            }
            return false;
        },
        milliseconds);
    if (!box) return false;
    HWND programText = GetDlgItem(box, kProgramBoxTextId);
    seen.programBox = programText != nullptr;
    seen.caption = TextOf(box);
    // Program box text from its control, else the joined static texts.
    seen.text = programText ? TextOf(programText) : StaticTexts(box);
    // What a click on the OK button sends.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return true;
}

HWND WaitForMainWindow(DWORD processId, DWORD milliseconds) {
    HWND content = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : VisibleWindowsOf(processId)) {
                // The last matching window found wins; polling continues until one is visible.
                if (TextOf(window) == "DVKMainWnd") content = window;
            }
            return content != nullptr;
        },
        milliseconds);
    return content;
}
