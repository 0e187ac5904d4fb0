// UPDater.exe as a whole under Wine, against the stand-in update server. A
// test program stands in for Dravik.exe (it serves the pipe and records the
// codes it receives) and another for the installer packages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content_hash.h"
#include "standin_client.h"
#include "update_server_controls.h"
#include "updater_test_support.h"
#include "text_encoding.h"
#include "wait_until.h"

using updater_test::ExistsW;
using updater_test::ReadFileW;
using updater_test::ScratchDir;
using updater_test::WriteFileW;

namespace {

// Only a run that hangs reaches it; a run takes a few seconds.
const DWORD kRunLimitMs = 60000;
const wchar_t kUpdaterTitle[] = L"DVK_Updater";
const UINT kPackageInstalled = WM_USER + 2001;

typedef std::vector<std::pair<std::string, std::string>> Entries;  // name, content

std::string ListEntries(const char* kind, const Entries& entries) {
    std::string text;
    for (const auto& entry : entries) {
        std::string hash = entry.second.size() == 64 && entry.second.find(' ') == std::string::npos
                               ? entry.second  // a hash given as it stands
                               : update_server::Store(entry.second);
        text += std::string("<") + kind + "><name>" + entry.first + "</name><hash>" + hash + "</hash></" + kind + ">";
    }
    return text;
}

void PublishList(const std::string& mversion, const std::string& subversion, const std::string& lowversion,
                 const Entries& files, const Entries& packages) {
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater><mversion>" + mversion +
                       "</mversion><subversion>" + subversion + "</subversion><lowversion>" + lowversion +
                       "</lowversion><file_url>" + standin_client::Url("/client/update") + "</file_url>" +
                       ListEntries("file", files) + "<package_url>" + standin_client::Url("/client/update") +
                       "</package_url>" + ListEntries("package", packages) + "</updater>\r\n";
    ASSERT_TRUE(update_server::PublishList(list));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

HANDLE Start(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\"" + arguments;
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
}

// Checks every 50 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    return testing_support::WaitUntil(condition, timeoutMs, 50);
}

// The update dialog of the updater process, or null while it has none (by
// process: another test may show a dialog of the same title).
HWND DialogOf(HANDLE updater) {
    const DWORD processId = GetProcessId(updater);
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", kUpdaterTitle); window;
         window = FindWindowExW(nullptr, window, L"#32770", kUpdaterTitle)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

class UpdaterWorkflow : public ::testing::Test {
protected:
    UpdaterWorkflow() : root_(L"workflow") {}

    void SetUp() override {
        program_ = root_.File(L"Kestrin");
        const std::wstring temp = root_.File(L"Local\\Temp");
        WriteFileW(temp + L"\\.keep", "");
        CreateDirectoryW(program_.c_str(), nullptr);
        const std::wstring bin = updater_test::ModuleFolder();
        ASSERT_TRUE(CopyFileW((bin + L"\\UPDater.exe").c_str(), (program_ + L"\\UPDater.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((bin + L"\\fake_dravik.exe").c_str(), (program_ + L"\\Dravik.exe").c_str(), FALSE));
        installerBytes_ = ReadFileW(bin + L"\\fake_installer.exe");
        ASSERT_FALSE(installerBytes_.empty());
        // The updater's data root follows the temporary folder; the test's
        // own is restored at the end.
        for (const wchar_t* name : {L"TEMP", L"TMP"}) {
            wchar_t value[MAX_PATH] = {};
            GetEnvironmentVariableW(name, value, MAX_PATH);
            savedTemp_.push_back(value);
            SetEnvironmentVariableW(name, temp.c_str());
        }
        SetEnvironmentVariableW(L"KESTRIN_FAKE_INSTALLER_LOG", root_.File(L"installer.log").c_str());
        SetEnvironmentVariableW(L"KESTRIN_FAKE_INSTALLER_MODE", L"post1");
        stop_ = CreateEventW(nullptr, TRUE, FALSE, L"Local\\kestrin_fake_dravik_stop");
        static int counter = 0;
        pipe_ = L"\\\\.\\pipe\\kestrin_updater_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++counter);
        standin_client::Reset();
    }

    void TearDown() override {
        StopDravik();
        CloseHandle(stop_);
        SetEnvironmentVariableW(L"TEMP", savedTemp_[0].c_str());
        SetEnvironmentVariableW(L"TMP", savedTemp_[1].c_str());
        standin_client::Reset();
    }

    std::wstring DataRoot() const { return root_.File(L"Local\\Velmora\\DVK"); }
    std::wstring UpdateFile(const std::wstring& name) const { return program_ + L"\\Update\\" + name; }

    // The main program as it starts the updater: serving the pipe.
    void StartDravik(bool stay = false) {
        StopDravik();
        ResetEvent(stop_);
        dravik_ = Start(program_ + L"\\Dravik.exe", L" serve " + pipe_ + L" 60" + (stay ? L" stay" : L""));
        ASSERT_NE(nullptr, dravik_) << "error " << GetLastError() << " exists " << ExistsW(program_ + L"\\Dravik.exe")
                                    << " " << WideToUtf8(program_);
        ASSERT_TRUE(WaitUntil([&] { return WaitNamedPipeW(pipe_.c_str(), 0) || GetLastError() == ERROR_SEM_TIMEOUT; },
                              30000));
    }
    void StopDravik() {
        if (!dravik_) return;
        SetEvent(stop_);
        WaitForSingleObject(dravik_, 10000);
        CloseHandle(dravik_);
        dravik_ = nullptr;
    }

    std::wstring Arguments(const std::wstring& version, int preference, int alwaysShow) const {
        std::vector<std::wstring> arguments = {program_ + L"\\Dravik.exe",
                                               Utf8ToWide(standin_client::Url("/client/files.xml")),
                                               version,
                                               std::to_wstring(preference),
                                               pipe_,
                                               std::to_wstring(alwaysShow),
                                               kUpdaterTitle};
        std::wstring text;
        for (const std::wstring& argument : arguments) text += L" \"" + argument + L"\"";
        return text;
    }

    // Starts the working copy as the first copy would, with the mark; the
    // copy is made of the program given (UPDater.exe, or a test build of it).
    HANDLE StartUpdater(const std::wstring& version, int preference = 1, int alwaysShow = 0,
                        const std::wstring& program = L"") {
        const std::wstring from = program.empty() ? program_ + L"\\UPDater.exe" : program;
        CopyFileW(from.c_str(), (program_ + L"\\_DVK_UpDater.exe").c_str(), FALSE);
        return Start(program_ + L"\\_DVK_UpDater.exe", Arguments(version, preference, alwaysShow) + L" \"1\"");
    }
    // Runs the working copy to its end; false when it did not end in time.
    bool RunUpdater(const std::wstring& version, int preference = 1, int alwaysShow = 0) {
        HANDLE updater = StartUpdater(version, preference, alwaysShow);
        if (!updater) return false;
        bool ended = WaitForSingleObject(updater, kRunLimitMs) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(updater, 1);
        CloseHandle(updater);
        return ended;
    }

    // The codes the main program received, once there are expected of them
    // (its pipe reader may still be writing); with none expected, what came
    // within a moment.
    std::vector<std::string> Codes(size_t expected) {
        auto lines = [&] { return Lines(ReadFileW(program_ + L"\\fake_dravik_codes.log")); };
        WaitUntil([&] { return lines().size() >= expected; }, expected ? 20000 : 300);
        return lines();
    }
    size_t DravikRestarts(size_t atLeast) {
        WaitUntil([&] { return Lines(ReadFileW(program_ + L"\\fake_dravik_starts.log")).size() >= atLeast; },
                  atLeast ? 20000 : 300);
        return Lines(ReadFileW(program_ + L"\\fake_dravik_starts.log")).size();
    }
    std::string Pending() { return ReadFileW(UpdateFile(L"config.xml")); }

    ScratchDir root_;
    std::wstring program_;
    std::wstring pipe_;
    std::string installerBytes_;
    HANDLE stop_ = nullptr;
    HANDLE dravik_ = nullptr;
    std::vector<std::wstring> savedTemp_;
};

TEST_F(UpdaterWorkflow, UpToDateFetchesTheListsAndReportsNothing) {
    PublishList("1.0", "2", "1.0", {{"notes.txt", "notes 1.0.2"}}, {});
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    EXPECT_TRUE(Codes(0).empty());
    // First run: the list became the baseline, with its hashes reset.
    std::string baseline = ReadFileW(UpdateFile(L"Updatefiles\\files.xml"));
    EXPECT_NE(std::string::npos, baseline.find("<hash>0</hash>"));
    EXPECT_NE(std::string::npos, ReadFileW(DataRoot() + L"\\files.xml").find("<mversion>1.0</mversion>"));
    std::string version = ReadFileW(UpdateFile(L"version.xml"));
    EXPECT_NE(std::string::npos, version.find("<mversion>1.0</mversion>"));
    EXPECT_NE(std::string::npos, version.find("<subversion>2</subversion>"));
    EXPECT_FALSE(ExistsW(UpdateFile(L"config.xml")));
}

TEST_F(UpdaterWorkflow, WorksOnWhenTheMainProgramDoesNotListen) {
    PublishList("1.0", "3", "1.0", {{"notes.txt", "notes 1.0.3"}}, {});
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));  // no pipe: nobody hears it, it works anyway
    EXPECT_NE(std::string::npos, Pending().find("<install>3</install>"));
}

TEST_F(UpdaterWorkflow, FirstCheckWithoutABaselineFetchesTheWholePayloadOfItsType) {
    struct Case {
        const char* what;
        const char* mversion;
        const char* subversion;
        std::vector<std::string> fetched;  // the names of what is fetched
    };
    // Installed 1.0.2 without a baseline list; notes.txt is as the list has
    // it, so only a baseline that knows nothing fetches it again.
    const Case cases[] = {
        {"small update: every file, the unchanged one too", "1.0", "3", {"notes.txt", "brush.dll"}},
        {"package update: the package", "1.1", "0", {"KestrinSetup.exe"}},
    };
    const Entries files = {{"notes.txt", "notes 1.0.2"}, {"brush.dll", "brush 1.0.3"}};
    const Entries packages = {{"KestrinSetup.exe", installerBytes_}};
    std::map<std::string, std::string> named;  // stored path -> entry name
    for (const Entries* entries : {&files, &packages}) {
        for (const auto& entry : *entries) named["/client/update/" + WideToUtf8(HashBytes(entry.second))] = entry.first;
    }
    WriteFileW(program_ + L"\\notes.txt", "notes 1.0.2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        updater_test::RemoveTreeW(program_ + L"\\Update");
        DeleteFileW((program_ + L"\\fake_dravik_codes.log").c_str());
        PublishList(c.mversion, c.subversion, "1.0", files, packages);
        standin_client::Reset();  // keeps what is stored; the log starts here
        StartDravik();
        ASSERT_TRUE(RunUpdater(L"1.0.2.0", 1));
        std::vector<std::string> fetched;
        for (const auto& request : standin_client::Log()) {
            if (request.size() > 1 && named.count(request[1])) fetched.push_back(named[request[1]]);
        }
        std::sort(fetched.begin(), fetched.end());
        std::vector<std::string> expected = c.fetched;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, fetched);
        EXPECT_TRUE(Codes(0).empty());
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, SmallUpdateIsDownloadedThenInstalledAtTheNextStart) {
    PublishList("1.0", "3", "1.0", {{"notes.txt", "notes 1.0.3"}, {"plugins/brush.dll", "brush 1.0.3"}}, {});
    WriteFileW(program_ + L"\\notes.txt", "notes 1.0.2");
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    EXPECT_TRUE(Codes(0).empty());
    std::string pending = Pending();
    EXPECT_NE(std::string::npos, pending.find("<starttype>1</starttype>"));
    EXPECT_NE(std::string::npos, pending.find("<install>3</install>"));
    EXPECT_NE(std::string::npos, pending.find(WideToUtf8(HashBytes("brush 1.0.3"))));
    EXPECT_EQ("notes 1.0.3", ReadFileW(UpdateFile(L"UpdateFiles\\notes.txt")));
    EXPECT_EQ("notes 1.0.2", ReadFileW(program_ + L"\\notes.txt"));
    StopDravik();

    // The next start: the main program quits, the updater installs and starts
    // it again.
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    EXPECT_EQ("notes 1.0.3", ReadFileW(program_ + L"\\notes.txt"));
    EXPECT_EQ("brush 1.0.3", ReadFileW(program_ + L"\\plugins\\brush.dll"));
    EXPECT_EQ(1u, DravikRestarts(1));
    EXPECT_NE(std::string::npos, Pending().find("<starttype>0</starttype>"));
    // The new list is now the baseline.
    EXPECT_NE(std::string::npos,
              ReadFileW(UpdateFile(L"Updatefiles\\files.xml")).find(WideToUtf8(HashBytes("brush 1.0.3"))));
}

TEST_F(UpdaterWorkflow, AKillAtAnyRenameOfTheInstallLeavesOneWholeVersion) {
    typedef std::map<std::wstring, std::string> Files;
    // Each file's name and content hash: comparable, and short to print.
    auto hashed = [](const Files& files) {
        std::map<std::string, std::string> named;
        for (const auto& file : files) named[WideToUtf8(file.first)] = WideToUtf8(HashBytes(file.second)).substr(0, 12);
        return named;
    };
    const std::string oldProgram = ReadFileW(program_ + L"\\Dravik.exe");
    const Files oldVersion = {{L"Dravik.exe", oldProgram}, {L"data.bin", "data 1.0.2"}, {L"notes.txt", "notes 1.0.2"}};
    // A tail after the image leaves the new main program runnable.
    const Files newVersion = {{L"Dravik.exe", oldProgram + "build 1.0.3"},
                              {L"data.bin", "data 1.0.3"},
                              {L"notes.txt", "notes 1.0.3"},
                              {L"plugins\\brush.dll", "brush 1.0.3"}};
    Entries listed;
    for (const auto& file : newVersion) listed.push_back({WideToUtf8(file.first), file.second});
    PublishList("1.0", "3", "1.0", listed, {});
    for (const auto& file : oldVersion) WriteFileW(program_ + L"\\" + file.first, file.second);
    // The program's own files, without the updater's folder and programs and
    // the fake main program's logs.
    auto programFiles = [&] {
        Files files = updater_test::FilesBelow(program_);
        for (auto it = files.begin(); it != files.end();) {
            const std::wstring& name = it->first;
            const bool own = name.compare(0, 7, L"Update\\") == 0 || name == L"UPDater.exe" ||
                             name == L"_DVK_UpDater.exe" || name.compare(0, 12, L"fake_dravik_") == 0;
            it = own ? files.erase(it) : ++it;
        }
        return files;
    };

    // Downloaded and pending, as the main program's next start finds it.
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    ASSERT_NE(std::string::npos, Pending().find("<install>3</install>"));
    ASSERT_EQ(hashed(oldVersion), hashed(programFiles()));
    const std::wstring savedProgram = root_.File(L"saved_program"), savedData = root_.File(L"saved_data");
    updater_test::CopyTreeW(program_, savedProgram);
    updater_test::CopyTreeW(DataRoot(), savedData);

    // The install killed right after its k-th rename, for every k, then the
    // next start. The run with more renames than k ends by itself.
    const std::wstring killing = updater_test::ModuleFolder() + L"\\killing_updater.exe";
    const DWORD kKilled = 99;
    DWORD exitCode = kKilled;
    int k = 0;
    while (exitCode == kKilled && k < 40) {
        ++k;
        SCOPED_TRACE("killed after rename " + std::to_string(k));
        updater_test::RemoveTreeW(program_);
        updater_test::RemoveTreeW(DataRoot());
        updater_test::CopyTreeW(savedProgram, program_);
        updater_test::CopyTreeW(savedData, DataRoot());
        SetEnvironmentVariableW(L"KESTRIN_KILL_AFTER_RENAME", std::to_wstring(k).c_str());
        HANDLE updater = StartUpdater(L"1.0.2.0", 1, 0, killing);
        SetEnvironmentVariableW(L"KESTRIN_KILL_AFTER_RENAME", nullptr);
        ASSERT_NE(nullptr, updater);
        const bool ended = WaitForSingleObject(updater, kRunLimitMs) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(updater, 1);
        GetExitCodeProcess(updater, &exitCode);
        CloseHandle(updater);
        ASSERT_TRUE(ended);
        // Wherever the kill fell, the main program is whole, old or new, so
        // it can start and start the updater that finishes the job.
        const std::string dravik = ReadFileW(program_ + L"\\Dravik.exe");
        EXPECT_TRUE(dravik == oldVersion.at(L"Dravik.exe") || dravik == newVersion.at(L"Dravik.exe"));

        // Whichever main program starts it next; an install that finished
        // reports the new version.
        ASSERT_TRUE(RunUpdater(exitCode == kKilled ? L"1.0.2.0" : L"1.0.3.0"));
        // The old version put back and installed again, or the new one
        // finished: the new version, byte for byte, and nothing pending.
        EXPECT_EQ(hashed(newVersion), hashed(programFiles()));
        EXPECT_NE(std::string::npos, Pending().find("<starttype>0</starttype>"));
        EXPECT_FALSE(ExistsW(UpdateFile(L"install_journal.xml")));
        EXPECT_FALSE(ExistsW(UpdateFile(L"Backup")));
        EXPECT_NE(std::string::npos,
                  ReadFileW(UpdateFile(L"version.xml")).find("<subversion>3</subversion>"));
    }
    EXPECT_NE(kKilled, exitCode);
    // A journal write, two renames for each of the three files replaced (its
    // copy in Backup, the new file over it), one for the new file, the
    // journal's end.
    EXPECT_EQ(10, k);
}

TEST_F(UpdaterWorkflow, ALockedTargetKeepsTheOldVersionAndRestartsTheMainProgram) {
    PublishList("1.0", "3", "1.0", {{"a_notes.txt", "notes 1.0.3"}, {"z_locked.dll", "locked 1.0.3"}}, {});
    WriteFileW(program_ + L"\\a_notes.txt", "notes 1.0.2");
    WriteFileW(program_ + L"\\z_locked.dll", "locked 1.0.2");
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    StopDravik();

    HANDLE lock = CreateFileW((program_ + L"\\z_locked.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    CloseHandle(lock);
    EXPECT_EQ("notes 1.0.2", ReadFileW(program_ + L"\\a_notes.txt"));
    EXPECT_EQ("locked 1.0.2", ReadFileW(program_ + L"\\z_locked.dll"));
    EXPECT_EQ(1u, DravikRestarts(1));
    // The check that follows finds the update again and keeps it pending.
    EXPECT_EQ("notes 1.0.3", ReadFileW(UpdateFile(L"UpdateFiles\\a_notes.txt")));
}

TEST_F(UpdaterWorkflow, SwappedPayloadIsNotInstalledAndReported) {
    const std::string named = WideToUtf8(HashBytes("the real update"));
    ASSERT_TRUE(update_server::StoreUnder(named, "a swapped payload"));
    PublishList("1.0", "3", "1.0", {{"notes.txt", named}}, {});
    StartDravik();
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    EXPECT_EQ(std::vector<std::string>{"16392"}, Codes(1));
    EXPECT_FALSE(ExistsW(UpdateFile(L"UpdateFiles\\notes.txt")));
    EXPECT_FALSE(ExistsW(UpdateFile(L"config.xml")));
}

TEST_F(UpdaterWorkflow, ServerFailuresReachTheMainProgramAsTheirDigits) {
    struct Case {
        const char* what;
        const char* path;  // empty: the payload's path
        const char* fault;
        const char* code;
    };
    const Case cases[] = {
        {"missing payload", "", "status=404", "16391"},
        {"list answers 500", "/client/files.xml", "status=500", "16399"},
        {"payload cut short", "", "cut=2", "16393"},
        // Without a length the bytes cannot be checked, so none are kept.
        {"payload without a length", "", "nolength=1", "16397"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin_client::Reset();
        const std::string payload = std::string("payload of ") + c.what;
        PublishList("1.0", "3", "1.0", {{"notes.txt", payload}}, {});
        standin_client::SetFault(*c.path ? c.path : "/client/update/" + WideToUtf8(HashBytes(payload)), c.fault);
        DeleteFileW((program_ + L"\\fake_dravik_codes.log").c_str());
        StartDravik();
        ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
        EXPECT_EQ(std::vector<std::string>{c.code}, Codes(1));
        EXPECT_FALSE(ExistsW(UpdateFile(L"UpdateFiles\\notes.txt")));
        EXPECT_FALSE(ExistsW(UpdateFile(L"config.xml")));
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, UnusableListIsRefusedBeforeAnythingIsFetched) {
    // A name that climbs out of the folder, and names that open a device
    // (under Wine "sub\\aux.dat" reached the serial port and never ended).
    for (const char* name : {"..\\..\\evil.exe", "NUL", "sub\\con.dat", "sub\\aux.dat", "Lpt1.log"}) {
        SCOPED_TRACE(name);
        DeleteFileW((program_ + L"\\fake_dravik_codes.log").c_str());
        PublishList("1.0", "3", "1.0", {{name, std::string("content of ") + name}}, {});
        standin_client::Reset();  // keeps what is stored; the log starts here
        StartDravik();
        ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
        EXPECT_EQ(std::vector<std::string>{"12288"}, Codes(1));
        for (const auto& request : standin_client::Log()) {
            EXPECT_EQ(std::string::npos, request.size() > 1 ? request[1].find("/client/update/") : 0) << request[1];
        }
        EXPECT_FALSE(ExistsW(root_.File(L"evil.exe")));
        EXPECT_FALSE(ExistsW(UpdateFile(L"config.xml")));
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, VersionsCompareAsNumbers) {
    struct Case {
        const char* what;
        const wchar_t* installed;
        const char* mversion;
        bool downloads;
    };
    const Case cases[] = {
        {"1.9 to 1.10 is an update", L"1.9.0.0", "1.10", true},
        {"an installed version newer than the list is up to date", L"2.0.0.0", "1.10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(UpdateFile(L"config.xml").c_str());
        DeleteFileW(UpdateFile(L"Package\\KestrinSetup.exe").c_str());
        DeleteFileW((program_ + L"\\fake_dravik_codes.log").c_str());
        PublishList(c.mversion, "0", "1.0", {}, {{"KestrinSetup.exe", installerBytes_}});
        StartDravik();
        ASSERT_TRUE(RunUpdater(c.installed, 1));
        EXPECT_EQ(std::vector<std::string>(), Codes(0));  // never 12288 for a newer installation
        EXPECT_EQ(c.downloads, ExistsW(UpdateFile(L"Package\\KestrinSetup.exe")));
        EXPECT_EQ(c.downloads, Pending().find("<install>2</install>") != std::string::npos);
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, OptionalUpdateFollowsThePreference) {
    struct Case {
        int preference;
        bool downloads;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.preference);
        DeleteFileW(UpdateFile(L"config.xml").c_str());
        DeleteFileW(UpdateFile(L"Package\\KestrinSetup.exe").c_str());
        PublishList("1.1", "0", "1.0", {}, {{"KestrinSetup.exe", installerBytes_}});
        StartDravik();
        ASSERT_TRUE(RunUpdater(L"1.0.2.0", c.preference));  // never waits for a user
        EXPECT_EQ(c.downloads, ExistsW(UpdateFile(L"Package\\KestrinSetup.exe")));
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, AskingTheUserShowsTheDialogAndItsButtonsWork) {
    struct Case {
        const char* what;
        int preference;
        int alwaysShow;
        int button;
        bool downloads;
    };
    const Case cases[] = {
        {"ask, then update", 0, 0, 1000, true},
        {"ask, then later", 0, 0, 1001, false},
        {"never, but shown on request; close", 2, 1, 1004, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PublishList("1.1", "0", "1.0", {}, {{"KestrinSetup.exe", installerBytes_}});
        DeleteFileW(UpdateFile(L"Package\\KestrinSetup.exe").c_str());
        DeleteFileW(UpdateFile(L"config.xml").c_str());
        StartDravik();
        HANDLE updater = StartUpdater(L"1.0.2.0", c.preference, c.alwaysShow);
        ASSERT_NE(nullptr, updater);
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                dialog = DialogOf(updater);
                return dialog && IsWindowVisible(dialog);
            },
            30000));
        if (dialog) {
            RECT box;
            GetWindowRect(dialog, &box);
            EXPECT_EQ(376, box.right - box.left);
            EXPECT_EQ(282, box.bottom - box.top);
            // A package reporting while nobody waits for one changes nothing.
            PostMessageW(dialog, kPackageInstalled, 1, 0);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        }
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(updater, kRunLimitMs));
        TerminateProcess(updater, 1);
        CloseHandle(updater);
        EXPECT_EQ(c.downloads, ExistsW(UpdateFile(L"Package\\KestrinSetup.exe")));
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, DialogStaysHiddenWhenNobodyHasToBeAsked) {
    struct Case {
        const char* what;
        const char* mversion;
        const char* subversion;
        const char* lowversion;
        int preference;
        const char* pending;  // what the run leaves to install
    };
    // Installed 1.0.2. The forced and the small run have the preference
    // "ask the user": still only an optional update may ask.
    const Case cases[] = {
        {"forced", "1.1", "0", "1.1", 0, "<install>1</install>"},
        {"small", "1.0", "3", "1.0", 0, "<install>3</install>"},
        {"optional, preference update without asking", "1.1", "0", "1.0", 1, "<install>2</install>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        updater_test::RemoveTreeW(program_ + L"\\Update");
        PublishList(c.mversion, c.subversion, c.lowversion, {{"notes.txt", std::string("notes ") + c.what}},
                    {{"KestrinSetup.exe", installerBytes_}});
        StartDravik();
        HANDLE updater = StartUpdater(L"1.0.2.0", c.preference, 0);
        ASSERT_NE(nullptr, updater);
        // The dialog's window, watched from the start of the run to its end.
        bool seen = false, shown = false;
        const bool ended = WaitUntil(
            [&] {
                const bool done = WaitForSingleObject(updater, 0) == WAIT_OBJECT_0;
                if (HWND dialog = DialogOf(updater)) {
                    seen = true;
                    shown = shown || IsWindowVisible(dialog);
                }
                return done;
            },
            kRunLimitMs);
        if (!ended) TerminateProcess(updater, 1);
        CloseHandle(updater);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(seen);  // the window was there to be watched
        EXPECT_FALSE(shown);
        EXPECT_NE(std::string::npos, Pending().find(c.pending)) << Pending();
        StopDravik();
    }
}

TEST_F(UpdaterWorkflow, ForcedPackageRunsSilentlyAndItsReportFinishesTheUpdate) {
    struct Case {
        const char* what;
        const wchar_t* mode;
        bool versionUpdated;
    };
    const Case cases[] = {
        {"installer reports success", L"post1", true},
        {"installer reports failure", L"post0", false},
        {"installer ends without reporting", L"exit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(root_.File(L"installer.log").c_str());
        updater_test::RemoveTreeW(program_ + L"\\Update");
        SetEnvironmentVariableW(L"KESTRIN_FAKE_INSTALLER_MODE", c.mode);
        PublishList("1.1", "0", "1.1", {}, {{"KestrinSetup.exe", installerBytes_}});
        StartDravik();
        ASSERT_TRUE(RunUpdater(L"1.0.2.0", 2));  // forced, whatever the preference
        EXPECT_NE(std::string::npos, Pending().find("<install>1</install>"));
        StopDravik();

        StartDravik();
        // An installer that never reports would hold the run for half an hour.
        ASSERT_TRUE(RunUpdater(L"1.0.2.0", 2));
        // Started once, silently (the exact parameter text is the logic test's).
        const std::string log = ReadFileW(root_.File(L"installer.log"));
        EXPECT_EQ(1u, Lines(log).size()) << log;
        EXPECT_NE(std::string::npos, log.find(" /S /files_updata_delete=\"0\" /autoexe=\"1\" ]")) << log;
        // Installed: the version file names the new version and nothing is
        // pending. Failed: the check that follows fetches the package again.
        EXPECT_EQ(c.versionUpdated,
                  ReadFileW(UpdateFile(L"version.xml")).find("<mversion>1.1</mversion>") != std::string::npos);
        EXPECT_EQ(c.versionUpdated, Pending().find("<starttype>0</starttype>") != std::string::npos);
        StopDravik();
        DeleteFileW(UpdateFile(L"config.xml").c_str());
    }
}

TEST_F(UpdaterWorkflow, TwoCodesInARowArriveAsTwoMessages) {
    // A pending small update with nothing to install (8192), then a list the
    // updater refuses (12288), with the main program still listening.
    WriteFileW(UpdateFile(L"config.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater><starttype>1</starttype><install>3</install></updater>");
    WriteFileW(UpdateFile(L"UpdateFiles\\files.xml"), "<updater><mversion>1.0</mversion></updater>");
    PublishList("1.0", "3", "1.0", {{"C:\\Windows\\evil.dll", "evil"}}, {});
    StartDravik(true);
    ASSERT_TRUE(RunUpdater(L"1.0.2.0"));
    EXPECT_EQ((std::vector<std::string>{"8192", "12288"}), Codes(2));
    EXPECT_EQ(1u, DravikRestarts(1));  // nothing to install: the main program is started again
}

TEST_F(UpdaterWorkflow, FirstCopyStartsTheWorkingCopyOnlyWithSevenArguments) {
    PublishList("1.0", "2", "1.0", {}, {});
    StartDravik();
    // Six arguments: ends at once, no copy.
    HANDLE wrong = Start(program_ + L"\\UPDater.exe", L" \"a\" \"b\" \"c\" \"d\" \"e\" \"f\"");
    ASSERT_NE(nullptr, wrong);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(wrong, 30000));
    CloseHandle(wrong);
    EXPECT_FALSE(ExistsW(program_ + L"\\_DVK_UpDater.exe"));

    // While another updater holds the mutex, a first copy ends without a copy.
    HANDLE held = CreateMutexW(nullptr, FALSE, L"Global\\updaterMutex");
    HANDLE blocked = Start(program_ + L"\\UPDater.exe", Arguments(L"1.0.2.0", 1, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(blocked, 30000));
    CloseHandle(blocked);
    CloseHandle(held);
    EXPECT_FALSE(ExistsW(program_ + L"\\_DVK_UpDater.exe"));

    // Seven: the copy is made and does the work.
    HANDLE first = Start(program_ + L"\\UPDater.exe", Arguments(L"1.0.2.0", 1, 0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 30000));
    CloseHandle(first);
    EXPECT_TRUE(ExistsW(program_ + L"\\_DVK_UpDater.exe"));
    EXPECT_TRUE(WaitUntil([&] { return ExistsW(UpdateFile(L"Updatefiles\\files.xml")); }, 60000));
    // Let the copy end before the folder goes.
    EXPECT_TRUE(WaitUntil(
        [&] {
            HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\updaterMutex");
            if (mutex) CloseHandle(mutex);
            return mutex == nullptr;
        },
        60000));
}

}  // namespace
