/*
 * Starts the external updater and follows its progress. StartUpdateCheck opens a server pipe,
 * launches the updater from the program folder, and starts a watch timer. It decides whether the
 * program must quit for a pending update. The pipe's reader callback stores only messages whose
 * peer is the updater image. OnWatchTimer turns the latest message into status text until the
 * updater ends, then stops the pipe and shows the version label.
 */
#include "update_mgr.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "handoff_texts.h"
#include "interface.h"
#include "pathhelper.h"
#include "running_images.h"
#include "text_encoding.h"
#include "umessageboxex.h"
#include "user_set_config.h"
#include "version_info.h"
#include "xml_document.h"

namespace {

// The reader's callback takes no context; one updater pipe is open at most
// (the name is the pipe's first and only instance).
CUpdateMgr* volatile g_pipeOwner = nullptr;

void DebugLine(const std::string& text) { OutputDebugStringA(text.c_str()); }

void ShowBox(const char* text) {
    int result = kResultOk;
    CUMessageBoxEXProxy box(text, &result, kMessageBoxOk);
    box.DoModal();
}

std::string OwnFileVersion() {
    VersionInfoStrings info;
    GetOwnVersionInfo(&info);
    return info.fileVersion;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string OwnVersionLabel() {
    const std::string version = OwnFileVersion();
    // The buffer has room for the whole format plus the version. Because "%s" is replaced, the
    // result is always shorter than the buffer.
    std::string text(std::strlen(kTextVersionFormat) + version.size() + 1, '\0');
    const int length = std::snprintf(&text[0], text.size(), kTextVersionFormat, version.c_str());
    // A failed format gives an empty label.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

std::string ReadStartType(const std::string& xmlText) {
    CXmlDocument document;
    // Goes into the root element and looks for a "starttype" child there; any failure answers the
    // empty text.
    if (!document.LoadBytes(xmlText) || !document.FindElem() || !document.IntoElem()) return std::string();
    return document.FindElem("starttype") ? document.GetData() : std::string();
}

CUpdateMgr::CUpdateMgr() : programFolder_(common::pathhelper::GetModuleFolder()) {}

CUpdateMgr::~CUpdateMgr() { StopUpdaterPipe(); }

void CUpdateMgr::SetProgramFolder(const std::string& folder) {
    programFolder_ = folder;
    // Keeps a trailing backslash, so that file names can be appended directly; an empty folder
    // stays empty.
    if (!programFolder_.empty() && programFolder_.back() != '\\') programFolder_ += '\\';
}

void CUpdateMgr::CollectUpdateParams() {
    params_.versionListUrl = CInterface::GetConfigValue("Updater", "VersionURL");
    params_.versionText = OwnFileVersion();
    CUserSetConfig settings;
    // The update mode is passed to the updater as its decimal text.
    params_.updatePreference = std::to_string(settings.ReadUpdateMode());
    params_.pipeBaseName = "mypipe";
}

void CUpdateMgr::BuildUpdaterCommandLine() {
    CollectUpdateParams();
    updaterPath_ = programFolder_ + kUpdaterExeName;
    commandLine_ = BuildUpdaterArguments(common::pathhelper::GetModuleFilePath(), params_, alwaysShow_);
}

std::string CUpdateMgr::GetUpdaterExeName() const {
    const size_t slash = updaterPath_.find_last_of('\\');
    // The part after the last backslash, or the whole path when it has none.
    return slash == std::string::npos ? updaterPath_ : updaterPath_.substr(slash + 1);
}

BOOL CUpdateMgr::IsUpdaterRunning() const {
    // Either the updater or its copy counts as running.
    return IsAnyImageRunning({programFolder_ + kUpdaterExeName, programFolder_ + kUpdaterCopyExeName}) ? TRUE : FALSE;
}

BOOL CUpdateMgr::LaunchUpdater() {
    // A running updater is not started twice, and the command line is then not rebuilt.
    if (IsUpdaterRunning()) return TRUE;
    BuildUpdaterCommandLine();
    if (!FileExists(updaterPath_)) {
        ShowBox(kTextFilesMissing);
        DebugLine(std::string(kTextFilesMissing) + "\n");
        return FALSE;
    }
    const HINSTANCE started =
        ShellExecuteA(nullptr, "open", updaterPath_.c_str(), commandLine_.c_str(), nullptr, SW_RESTORE);
    // ShellExecuteA signals failure with a value of 32 or less.
    if (reinterpret_cast<INT_PTR>(started) <= 32) {
        ShowBox(kTextUpdaterStartFailed);
        DebugLine(std::string(kTextUpdaterStartFailed) + "\n");
        return FALSE;
    }
    DebugLine("[更新器参数]:" + commandLine_ + "\n");
    return TRUE;
}

BOOL CUpdateMgr::StartUpdaterPipe() {
    if (pipe_.IsOpen()) return TRUE;
    // A new run of the updater starts without the last run's report.
    received_.Clear();
    g_pipeOwner = this;
    // The owner is set before Open, because the reader may call back as soon as the pipe exists;
    // on failure it is cleared again.
    if (pipe_.Open(UpdaterPipeName(params_.pipeBaseName).c_str(), kPipeModeServer, &CUpdateMgr::OnPipeMessage) != 0) {
        g_pipeOwner = nullptr;
        ShowBox(kTextPipeCreateFailed);
        DebugLine(std::string(kTextPipeCreateFailed) + "\n");
        return FALSE;
    }
    return TRUE;
}

void CUpdateMgr::StopUpdaterPipe() {
    // After Close the reader has ended, so the callback no longer runs.
    pipe_.Close();
    // Only the current owner clears the pointer, so stopping another manager's pipe leaves that
    // pointer alone.
    if (g_pipeOwner == this) g_pipeOwner = nullptr;
}

void CUpdateMgr::OnPipeMessage(const char* bytes, DWORD count) {
    CUpdateMgr* owner = g_pipeOwner;
    if (!owner) return;
    // Data from any process other than the updater or its copy is dropped.
    if (!owner->IsUpdaterPeer()) {
        DebugLine("[msg]: not from the updater, ignored\n");
        return;
    }
    owner->received_.Store(bytes, count);
}

bool CUpdateMgr::IsUpdaterPeer() const {
    const std::wstring peer = pipe_.PeerImagePath();
    return IsSameImagePath(peer, AnsiToWide(programFolder_ + kUpdaterExeName)) ||
           IsSameImagePath(peer, AnsiToWide(programFolder_ + kUpdaterCopyExeName));
}

tagPipeMessage CUpdateMgr::TakePipeMessage() {
    const std::string received = received_.Text();
    const tagPipeMessage message = ReadPipeMessage(received);
    // An empty report is answered without a debug line.
    if (received.empty()) return message;
    // Longer message texts are cut to fit the line.
    char line[1100];
    if (message.text.empty()) {
        snprintf(line, sizeof line, "[msg]:%d\n", message.code);
    } else {
        snprintf(line, sizeof line, "[msg]:%s\n", message.text.c_str());
    }
    DebugLine(line);
    return message;
}

std::string CUpdateMgr::GetUpdateStatusText() {
    const tagPipeMessage message = TakePipeMessage();
    // Code 0 carries the status text. Any other code is echoed back to the updater, and the
    // generic failure text is shown.
    if (message.code == 0) return message.text;
    EchoCodeToUpdater(message);
    return kTextUpdateFailed;
}

void CUpdateMgr::EchoCodeToUpdater(const tagPipeMessage& message) {
    // The echo is the decimal code followed by the text, for example "5" with the text "x" gives
    // "5x".
    const std::string echo = std::to_string(message.code) + message.text;
    pipe_.Write(echo.data(), static_cast<int>(echo.size()));
}

BOOL CUpdateMgr::IsUpdatePending() const {
    const std::string path = programFolder_ + "Update\\config.xml";
    if (!FileExists(path)) return FALSE;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    // The updater writes a few lines; a file beyond this is not its own.
    while (text.size() < (1u << 20) && ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        text.append(chunk, read);
    }
    CloseHandle(file);
    const std::string startType = ReadStartType(text);
    // Only a starttype of exactly "1" marks an update as pending.
    if (startType != "1") return FALSE;
    DebugLine("[更新器配置]:config.xml:starttype=" + startType + "\n");
    return TRUE;
}

UpdateCheckResult CUpdateMgr::StartUpdateCheck(HWND window) {
    // The first check passes "0" and every later check passes "1".
    SetAlwaysShow(firstCheckDone_ ? "1" : "0");

    // The pipe first: the updater may report before the launch returns.
    const BOOL pipeOpen = StartUpdaterPipe();
    if (!LaunchUpdater()) {
        StopUpdaterPipe();
        return kUpdateCheckQuit;
    }
    if (pipeOpen) {
        // The timer only runs when the pipe is open and a window was given; otherwise OnWatchTimer
        // is never driven.
        if (window) SetTimer(window, TIMER_UPDATER_WATCH, kUpdaterWatchIntervalMs, nullptr);
    } else {
        // A failed pipe is still stopped, so the owner pointer it may have set is cleared.
        StopUpdaterPipe();
    }

    if (IsUpdatePending()) {
        // Quitting lets the updater replace the program's files; without an
        // updater that would only end the program at every start, for good.
        if (IsUpdaterRunning()) return kUpdateCheckQuit;
        ShowBox(kTextUpdaterStartFailed);
        DebugLine("[更新器配置]:starttype=1, but no updater runs\n");
    }
    firstCheckDone_ = true;
    return kUpdateCheckRunOn;
}

std::string CUpdateMgr::OnWatchTimer(HWND window) {
    if (!IsUpdaterRunning()) {
        if (window) KillTimer(window, TIMER_UPDATER_WATCH);
        StopUpdaterPipe();
        return OwnVersionLabel();
    }
    std::string text = GetUpdateStatusText();
    if (text.empty() || text.back() == '.') return text;
    // Only texts without a final dot get dots, cycling through 1, 2, 3 and 0. For example,
    // dotCount_ 3 becomes 0, and the plain text is shown.
    dotCount_ = (dotCount_ + 1) % 4;  // 1, 2, 3, 0
    return text + std::string(static_cast<size_t>(dotCount_), '.');
}
