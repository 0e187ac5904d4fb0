/*
 * Carries out the single update steps the workflow calls: preparing folders and version.xml,
 * downloading the version lists and the payload, comparing versions, recording and reading the
 * pending install in config.xml, and running the installer. CUApp keeps the state shared between
 * calls. CompareVersion sets updateType_ and downloadList_, which DownloadUpdate and
 * WriteConfigXml then use. batch_ tags each download so its completion can be matched, and
 * versionWritten_ lets the command line write version.xml only once per run. Download completion
 * arrives through OnBatchDone as a posted window message.
 */
#include "update_engine.h"

#include "path_exists.h"
#include "update_codes.h"
#include "update_disk.h"
#include "update_xml.h"
#include "wide_text.h"

CUPaths PathsOfRunningUpdater() {
    CUPaths paths;
    const std::wstring self = OwnProgramPath();
    std::vector<wchar_t> buffer(32768);
    // The folder is everything before the last backslash; a path without one gives an empty
    // folder.
    paths.programFolder = self.substr(0, self.rfind(L'\\') == std::wstring::npos ? 0 : self.rfind(L'\\'));
    DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::wstring temp(buffer.data(), length);
    // "...\Local\Temp\" without its last part: "...\Local".
    size_t last = temp.rfind(L'\\');
    // GetTempPathW ends its result with a backslash, so last is that trailing one and secondLast
    // ends the parent folder. The last == 0 case is excluded because last - 1 would wrap. A path
    // with fewer than two backslashes is used whole.
    size_t secondLast = last == std::wstring::npos || last == 0 ? std::wstring::npos : temp.rfind(L'\\', last - 1);
    std::wstring base = secondLast == std::wstring::npos ? temp : temp.substr(0, secondLast);
    paths.dataRoot = base + L"\\Velmora\\DVK";
    return paths;
}

CUApp::CUApp(HWND window, const CUCommandLine& arguments, const CUPaths& paths, CUSystem& system)
    : window_(window), arguments_(arguments), paths_(paths), system_(system), installer_(system) {
    // This object is the callback's context, which is why the destructor stops the downloads
    // before anything else goes.
    downloads_.SetCallback(&CUApp::OnBatchDone, this);
    pipe_.PipeConnect(arguments_.PipeName(), arguments_.MainProgramPath());
}

CUApp::~CUApp() {
    downloads_.Stop();
    pipe_.Close();
}

void CUApp::OnBatchDone(int code, void* self) {
    CUApp* app = static_cast<CUApp*>(self);
    // batch_ is read when the download completes, so it names the batch started most recently; the
    // workflow checks it against its own state.
    PostMessageW(app->window_, WM_UPDATE_DOWNLOAD_DONE, static_cast<WPARAM>(code), static_cast<LPARAM>(app->batch_));
}

void CUApp::SendCode(int code) { pipe_.PipeWriteCode(code); }

int CUApp::PrepareUpdate() {
    int folders = disk_.CreateFolders(paths_.programFolder);
    if (folders == update_code::kOk) {
        // The parent of the data root is created first because CreateDirectoryW makes only one
        // level. A data root without a backslash counts as a folder failure.
        size_t velmora = paths_.dataRoot.rfind(L'\\');
        bool dataRoot = velmora != std::wstring::npos && EnsureFolder(paths_.dataRoot.substr(0, velmora)) &&
                        EnsureFolder(paths_.dataRoot);
        if (!dataRoot) folders = update_code::kCreateFoldersFailed;
    }
    if (folders != update_code::kOk) {
        SendCode(update_code::kCreateFoldersFailed);
        return update_code::kCreateFoldersFailed;
    }
    // From the command line once per run: a check that follows an install
    // in the same run must see the version just installed.
    if (!versionWritten_) {
        if (!WriteVersionXml()) return update_code::kVersionFileFailed;
        versionWritten_ = true;
    }
    // kNoBaselineList makes the workflow fetch the baseline list before the new one.
    return FileExists(paths_.BaselineList()) ? update_code::kOk : update_code::kNoBaselineList;
}

int CUApp::DownloadFileList(bool toBaseline) {
    CUXmlElement version;
    // If version.xml cannot be read, the URL stays empty and DownOne's result for it is passed
    // back. Clearing downloadList_ here keeps an earlier comparison's list out of the next
    // payload.
    std::wstring url = LoadXmlFile(paths_.VersionFile(), &version) ? version.ChildText(L"url") : std::wstring();
    downloadList_.clear();
    batch_ = toBaseline ? kBatchBaselineList : kBatchNewList;
    // The baseline goes under the program's Update folder and the new list under the data root;
    // CompareVersion reads both from those same places.
    int started = downloads_.DownOne(url, toBaseline ? paths_.BaselineList() : paths_.NewList());
    return started == update_code::kOk ? update_code::kListDownloadStarted : started;
}

UpdateType CUApp::CompareVersion() {
    // It is set first so that every early return leaves the failure marked for DownloadUpdate and
    // WriteConfigXml.
    updateType_ = kCompareFailed;
    CUXmlElement version;
    CUVersionList fresh, baseline;
    if (!LoadXmlFile(paths_.VersionFile(), &version) || version.name != L"updater" ||
        !ReadVersionList(paths_.NewList(), &fresh)) {
        return updateType_;
    }
    if (!IsUsableList(fresh)) {
        UpdaterTrace(L"the version list names a file that may not be fetched");
        return updateType_;
    }
    updateType_ = DecideUpdateType(version.ChildText(L"mversion"), version.ChildText(L"subversion"), fresh);
    // Without a readable baseline every entry of the new list is fetched.
    ReadVersionList(paths_.BaselineList(), &baseline);
    if (updateType_ == kForcedPackage || updateType_ == kOptionalPackage) {
        // Other types leave downloadList_ as DownloadFileList cleared it, so nothing is fetched or
        // recorded for them.
        downloadList_ = BuildDownloadList(fresh.packageUrl, fresh.packages, baseline.packages);
    } else if (updateType_ == kSmallUpdate) {
        downloadList_ = BuildDownloadList(fresh.fileUrl, fresh.files, baseline.files);
    }
    return updateType_;
}

int CUApp::DownloadUpdate() {
    std::wstring target;
    if (updateType_ == kSmallUpdate) {
        // The emptied folder becomes the download target, and the small-update folder keeps its
        // baseline files.xml. A failure to empty it is ignored. Any type other than kSmallUpdate
        // downloads into the package folder.
        disk_.EmptyFolderKeepList(paths_.FilesFolder());
        target = paths_.FilesFolder() + L"\\";
    } else {
        disk_.EmptyFolder(paths_.PackageFolder(), false);
        target = paths_.PackageFolder() + L"\\";
    }
    batch_ = kBatchPayload;
    int started = downloads_.DownMulti(downloadList_, target);
    UpdaterTrace(L"call CUNet down mutil interface result:", started);
    return started;
}

bool CUApp::WriteVersionXml() {
    CUXmlWriter writer;
    writer.Add(L"mversion", arguments_.MajorVersion());
    writer.Add(L"subversion", arguments_.SubVersion());
    writer.Add(L"url", arguments_.ListUrl());
    return writer.Save(paths_.VersionFile());
}

bool CUApp::WriteConfigXml(int type) {
    CUXmlWriter writer;
    // Types 0 and kCompareFailed both mean nothing is pending: starttype 0 and no payload entries.
    // Finish writes type 0 this way to clear a pending install.
    writer.Add(L"starttype", type != 0 && type != kCompareFailed ? L"1" : L"0");
    writer.Add(L"install", DecimalText(type));
    if (type != 0 && type != kCompareFailed) {
        for (const auto& entry : downloadList_) {
            writer.AddGroup(L"payload", {{L"name", entry.second.name}, {L"hash", entry.second.hash}});
        }
    }
    return writer.Save(paths_.PendingFile());
}

int CUApp::ReadInstallType(std::vector<CUListEntry>* recorded) const {
    if (recorded) recorded->clear();
    CUXmlElement root;
    // An unreadable file, a wrong root or a missing install element all give 0, the same as
    // nothing pending. recorded was cleared first, so it is empty in those cases.
    if (!LoadXmlFile(paths_.PendingFile(), &root) || root.name != L"updater") return 0;
    const CUXmlElement* install = root.Child(L"install");
    if (!install) return 0;
    if (recorded) {
        for (const CUXmlElement& child : root.children) {
            if (child.name == L"payload") recorded->push_back({child.ChildText(L"name"), child.ChildText(L"hash")});
        }
    }
    return static_cast<int>(wcstol(install->text.c_str(), nullptr, 10));
}

bool CUApp::UpdateVersionXml() {
    CUXmlElement version;
    CUVersionList fresh;
    if (!ReadVersionList(paths_.NewList(), &fresh)) return false;
    // The URL is kept from the current version.xml so the next check asks the same server. The
    // command line's URL is used only when that file cannot be read.
    std::wstring url = LoadXmlFile(paths_.VersionFile(), &version) ? version.ChildText(L"url") : arguments_.ListUrl();
    CUXmlWriter writer;
    writer.Add(L"mversion", fresh.mversion);
    writer.Add(L"subversion", fresh.subversion);
    writer.Add(L"url", url);
    if (!writer.Save(paths_.VersionFile())) return false;
    versionWritten_ = true;  // the installed version now; the command line's is older
    return true;
}

int CUApp::MoveNewList() {
    if (!FileExists(paths_.NewList())) return update_code::kInstallFailed;
    // MOVEFILE_COPY_ALLOWED lets the move cross volumes: the new list lives under the data root
    // and the baseline under the program folder.
    return MoveFileExW(paths_.NewList().c_str(), paths_.BaselineList().c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
               ? update_code::kOk
               : update_code::kInstallFailed;
}

bool CUApp::ResetBaselineHashes() {
    CUVersionList baseline;
    if (!ReadVersionList(paths_.BaselineList(), &baseline)) return false;
    // A list fetched from the server says nothing of what is installed:
    // every file and package in it counts as changed. A package that kept
    // its hash would match the new list's, and a package update the
    // versions call for would fetch nothing until the server lists another.
    for (CUListEntry& entry : baseline.files) entry.hash = L"0";
    for (CUListEntry& entry : baseline.packages) entry.hash = L"0";
    return WriteVersionList(paths_.BaselineList(), baseline);
}

int CUApp::InstallCheck(int* type) {
    *type = 0;
    // An install a kill cut short comes first: the old version whole again
    // (or the finished new one), before anything reads the folder.
    const InstallRecovery recovery = installer_.RecoverInterruptedInstall(paths_.programFolder);
    if (!FileExists(paths_.PendingFile())) return update_code::kNoPendingFile;
    std::vector<CUListEntry> recorded;
    *type = ReadInstallType(&recorded);
    int result;
    if (recovery == InstallRecovery::kFailed) {
        result = update_code::kInstallFailed;
    } else if (recovery == InstallRecovery::kFinished && *type == kSmallUpdate) {
        result = update_code::kOk;  // every file is in place; only the bookkeeping is left
    } else {
        // A finished package install's journal is dropped before InstallUpdate runs the pending
        // type again.
        if (recovery == InstallRecovery::kFinished) ForgetFinishedInstall();
        result = installer_.InstallUpdate(*type, paths_.programFolder, arguments_.MainProgramPath(), recorded);
    }
    // Only failures are reported over the pipe here; a success is left to the caller.
    if (result != update_code::kOk) SendCode(result);
    return result;
}

void CUApp::ForgetFinishedInstall() { installer_.ForgetFinishedInstall(paths_.programFolder); }
