#include "update_mgr.h"

#include <objbase.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "interface.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "private_messages.h"
#include "resource.h"
#include "running_images.h"
#include "text_encoding.h"
#include "umessageboxex.h"
#include "update_codes.h"
#include "user_set_config.h"
#include "version_info.h"
#include "window/shell_open.h"
#include "window/wnd.h"
#include "xml_document.h"

namespace {

// Shown in the version label when the updater reports a failure.
const char kTextUpdateFailed[] = "更新失败.";

void DebugLine(const std::string& text) { OutputDebugStringA(text.c_str()); }

void ShowBox(const std::string& text) {
    int result = kResultOk;
    CUMessageBoxEXProxy box(text, &result, kMessageBoxOk);
    box.DoModal();
}

// The box of a failure, and the same text as a diagnostic line.
void ReportFailure(UINT textId) {
    const std::string text = LoadResourceString(textId);
    ShowBox(text);
    DebugLine(text + "\n");
}

std::string OwnFileVersion() {
    VersionInfoStrings info;
    GetOwnVersionInfo(&info);
    return info.fileVersion;
}

}  // namespace

std::string OwnVersionLabel() {
    const std::string version = OwnFileVersion();
    const std::string format = LoadResourceString(IDS_VERSION_LABEL);
    std::string text(format.size() + version.size() + 1, '\0');
    const int length = std::snprintf(&text[0], text.size(), format.c_str(), version.c_str());
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

std::string ReadStartType(const std::string& xmlText) {
    CXmlDocument document;
    if (!document.LoadBytes(xmlText) || !document.FindElem() || !document.IntoElem()) return std::string();
    return document.FindElem("starttype") ? document.GetData() : std::string();
}

CUpdateMgr::CUpdateMgr() : programFolder_(common::pathhelper::GetModuleFolder()) {}

CUpdateMgr::~CUpdateMgr() { StopUpdaterPipe(); }

void CUpdateMgr::SetProgramFolder(const std::string& folder) {
    programFolder_ = folder;
    if (!programFolder_.empty() && programFolder_.back() != '\\') programFolder_ += '\\';
}

void CUpdateMgr::CollectUpdateParams() {
    params_.versionListUrl = CInterface::GetConfigValue("Updater", "VersionURL");
    params_.versionText = OwnFileVersion();
    CUserSetConfig settings;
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
    return slash == std::string::npos ? updaterPath_ : updaterPath_.substr(slash + 1);
}

// What one launch needs, copied so that a worker shares nothing with the
// manager.
struct CUpdateMgr::LaunchJob {
    std::vector<std::string> updaterImages;  // UPDater.exe and its working copy
    std::string updaterPath;
    std::string commandLine;
};

BOOL CUpdateMgr::IsUpdaterRunning() const {
    return IsAnyImageRunning({programFolder_ + kUpdaterExeName, programFolder_ + kUpdaterCopyExeName}) ? TRUE : FALSE;
}

CUpdateMgr::LaunchJob CUpdateMgr::MakeLaunchJob() const {
    return LaunchJob{{programFolder_ + kUpdaterExeName, programFolder_ + kUpdaterCopyExeName}, updaterPath_,
                     commandLine_};
}

UpdaterLaunchOutcome CUpdateMgr::RunLaunch(const LaunchJob& job) {
    if (IsAnyImageRunning(job.updaterImages)) return kLaunchAlreadyRunning;
    if (!FileExists(job.updaterPath)) return kLaunchMissing;
    return ShellStartProgram(job.updaterPath, job.commandLine, SW_RESTORE) ? kLaunchStarted : kLaunchFailed;
}

BOOL CUpdateMgr::ReportLaunch(UpdaterLaunchOutcome outcome) {
    switch (outcome) {
    case kLaunchAlreadyRunning:
        return TRUE;
    case kLaunchStarted:
        DebugLine("[更新器参数]:" + commandLine_ + "\n");
        return TRUE;
    case kLaunchMissing:
        ReportFailure(IDS_UPDATER_FILES_MISSING);
        return FALSE;
    default:
        ReportFailure(IDS_UPDATER_START_FAILED);
        return FALSE;
    }
}

BOOL CUpdateMgr::LaunchUpdater() {
    // The command line is read from the settings on this thread (the
    // settings' cipher key is the program's); the rest may run anywhere.
    if (IsUpdaterRunning()) return TRUE;
    BuildUpdaterCommandLine();
    return ReportLaunch(RunLaunch(MakeLaunchJob()));
}

void CUpdateMgr::StartLaunchWorker(HWND window) {
    BuildUpdaterCommandLine();
    launchPending_ = TRUE;
    try {
        std::thread([job = MakeLaunchJob(), window] {
            // The shell may load extensions of its own: it wants COM.
            const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            const UpdaterLaunchOutcome outcome = RunLaunch(job);
            if (SUCCEEDED(com)) CoUninitialize();
            PostMessageA(window, WM_UPDATER_LAUNCHED, outcome, 0);
        }).detach();
    } catch (...) {
        // No thread to start it on: the launch fails as a shell failure would.
        PostMessageA(window, WM_UPDATER_LAUNCHED, kLaunchFailed, 0);
    }
}

BOOL CUpdateMgr::StartUpdaterPipe() {
    if (pipe_.IsOpen()) return TRUE;
    // A new run of the updater starts without the last run's report.
    received_.Clear();
    if (pipe_.Open(UpdaterPipeName(params_.pipeBaseName).c_str(), kPipeModeServer, &CUpdateMgr::OnPipeMessage, this) !=
        0) {
        ReportFailure(IDS_PIPE_CREATE_FAILED);
        return FALSE;
    }
    return TRUE;
}

void CUpdateMgr::StopUpdaterPipe() {
    // After Close the reader has ended, so the callback no longer runs.
    pipe_.Close();
}

void CUpdateMgr::OnPipeMessage(void* context, const char* bytes, DWORD count) {
    CUpdateMgr* owner = static_cast<CUpdateMgr*>(context);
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
    if (received.empty()) return message;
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
    if (message.code == update_code::kOk) return message.text;
    EchoCodeToUpdater(message);
    return kTextUpdateFailed;
}

void CUpdateMgr::EchoCodeToUpdater(const tagPipeMessage& message) {
    const std::string echo = update_code::CodeText(message.code) + message.text;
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
    if (startType != "1") return FALSE;
    DebugLine("[更新器配置]:config.xml:starttype=" + startType + "\n");
    return TRUE;
}

void CUpdateMgr::ArmWatch(BOOL pipeOpen) {
    if (!pipeOpen) {
        StopUpdaterPipe();
    } else if (timers_.arm) {
        timers_.arm(TIMER_UPDATER_WATCH, kUpdaterWatchIntervalMs);
    }
}

void CUpdateMgr::StopWatch() {
    if (timers_.stop) timers_.stop(TIMER_UPDATER_WATCH);
}

UpdateCheckResult CUpdateMgr::StartUpdateCheck(HWND window) { return CheckForUpdate(window, true); }

UpdateCheckResult CUpdateMgr::PrepareUpdateCheck(HWND window) { return CheckForUpdate(window, false); }

void CUpdateMgr::StartPreparedLaunch(HWND window) {
    if (!launchPrepared_) return;
    launchPrepared_ = false;
    if (!launchPending_) StartLaunchWorker(window);
}

UpdateCheckResult CUpdateMgr::CheckForUpdate(HWND window, bool launchNow) {
    SetAlwaysShow(firstCheckDone_ ? "1" : "0");

    // The pipe first: the updater may report before the launch returns.
    const BOOL pipeOpen = StartUpdaterPipe();
    const BOOL pending = IsUpdatePending();
    // A missing UPDater.exe is known at once: the program then ends before
    // its window shows, as with a pending installation.
    if (window && !pending && FileExists(programFolder_ + kUpdaterExeName)) {
        // A launch still under way counts as done: no second updater.
        if (!launchPending_) {
            if (launchNow) {
                StartLaunchWorker(window);
            } else {
                launchPrepared_ = true;
            }
        }
        ArmWatch(pipeOpen);
        firstCheckDone_ = true;
        return kUpdateCheckRunOn;
    }

    if (!LaunchUpdater()) {
        StopUpdaterPipe();
        return kUpdateCheckQuit;
    }
    ArmWatch(pipeOpen);
    if (pending) {
        // Quitting lets the updater replace the program's files; without an
        // updater that would only end the program at every start, for good.
        if (IsUpdaterRunning()) return kUpdateCheckQuit;
        ShowBox(LoadResourceString(IDS_UPDATER_START_FAILED));
        DebugLine("[更新器配置]:starttype=1, but no updater runs\n");
    }
    firstCheckDone_ = true;
    return kUpdateCheckRunOn;
}

UpdateCheckResult CUpdateMgr::OnLaunchFinished(WPARAM outcome) {
    if (!launchPending_) return kUpdateCheckRunOn;  // not a launch of this manager's
    launchPending_ = FALSE;
    if (ReportLaunch(static_cast<UpdaterLaunchOutcome>(outcome))) return kUpdateCheckRunOn;
    StopWatch();
    StopUpdaterPipe();
    return kUpdateCheckQuit;
}

std::string CUpdateMgr::OnWatchTimer() {
    if (!IsUpdaterRunning()) {
        StopWatch();
        StopUpdaterPipe();
        return OwnVersionLabel();
    }
    std::string text = GetUpdateStatusText();
    if (text.empty() || text.back() == '.') return text;
    dotCount_ = (dotCount_ + 1) % 4;  // 1, 2, 3, 0
    return text + std::string(static_cast<size_t>(dotCount_), '.');
}
