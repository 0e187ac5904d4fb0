#include "command_line_install.h"

#include <windows.h>

#include <vector>

#include "analysis_mt_info_pack.h"
#include "app_message_box.h"
#include "des_cipher.h"
#include "file_utils.h"
#include "mbcs_text.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "mt_soft_helper.h"
#include "mt_web_process.h"
#include "pathhelper.h"

namespace {

const char kUnsupportedVersionText[] = "素材格式该版本不支持，请升级Kestrin软件！";

bool EntryExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file name without folder, up to its first "." (as the package name).
std::string PackageBaseName(const std::string& path) {
    std::vector<size_t> separators = FindSeparators(path, "\\/");
    std::string name = separators.empty() ? path : path.substr(separators.back() + 1);
    return name.substr(0, name.find('.'));
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 2];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length == 0 || length >= sizeof full ? path : std::string(full, length);
}

bool MoveFolder(const std::string& from, const std::string& to) {
    // A rename when both lie on one volume; the shell copies otherwise.
    return MoveFileExA(from.c_str(), to.c_str(), 0) || MovePath(from, to);
}

// A fresh folder under the temporary material folder, removed with all it
// holds when the road ends.
class StagingFolder {
public:
    StagingFolder() {
        const std::string stem = "CommandLine_" + std::to_string(GetCurrentProcessId()) + "_";
        EnsureFolderExists(GetMtTempFolder());
        for (int n = 0; n < 100 && path_.empty(); ++n) {
            std::string candidate = GetMtTempItemFolder(stem + std::to_string(GetTickCount() + n));
            if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
        }
    }
    ~StagingFolder() {
        if (!path_.empty() && IsRemovableBelow(path_, GetMtTempFolder(), std::vector<std::string>())) DeletePath(path_);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Puts the checked package folder in the place of Material\Sorc\<id>. The
// folder that was there (nothing records it: the id has no row) is kept
// aside until Commit, so Rollback can bring it back.
class SourceFolderSwap {
public:
    SourceFolderSwap(const std::string& staging, const std::string& id)
        : target_(GetMtDownloadFolder(id)), aside_(staging + "\\previous.folder") {}
    ~SourceFolderSwap() {
        if (!committed_) Rollback();
    }

    bool Swap(const std::string& unpacked) {
        if (!IsRemovableBelow(target_, GetMtSorcFolder(), std::vector<std::string>())) return false;
        EnsureFolderExists(GetMtSorcFolder());
        if (EntryExists(target_)) {
            if (!MoveFolder(target_, aside_)) return false;
            movedAside_ = true;
        }
        if (!MoveFolder(unpacked, target_)) return false;
        movedIn_ = true;
        return true;
    }
    void Commit() { committed_ = true; }  // the folder set aside goes with the staging folder

private:
    void Rollback() {
        if (movedIn_) DeletePath(target_);
        if (movedAside_ && !EntryExists(target_)) MoveFolder(aside_, target_);
        movedIn_ = movedAside_ = false;
    }

    std::string target_;
    std::string aside_;
    bool movedAside_ = false;
    bool movedIn_ = false;
    bool committed_ = false;
};

// Takes back what one unpacking wrote into the installed place: the listed
// top-level names, and the place itself when the unpacking made it.
void UndoInstall(const std::string& place, const std::string& fileList, bool placeExisted) {
    std::vector<std::string> items;
    SplitString(fileList, ':', &items);
    for (const std::string& item : items) {
        const std::string path = place + "\\" + item;
        if (IsSafeNameStem(item) && IsRemovableBelow(path, place, std::vector<std::string>())) DeletePath(path);
    }
    if (!placeExisted) RemoveDirectoryA(place.c_str());
}

// The key of the material: the description's Id, which must be a material
// id; without one the guid stands in when it can name a single folder.
bool ChooseMaterialId(const std::string& id, const std::string& guid, std::string& chosen) {
    if (!id.empty()) {
        chosen = id;
        return IsValidMaterialId(id);
    }
    chosen = guid;
    return IsSafeNameStem(guid);
}

bool IsRecorded(const std::string& id, bool& failed) {
    return CMtDbDlTabHelper().SelectOneById(id, nullptr, &failed) != FALSE;
}

std::string EncipheredScore(const std::string& score) {
    std::string hex;
    return score.empty() || !DesEncryptText(score, &hex) ? std::string() : hex;
}

CommandLineInstallResult Failed(const std::string& name) {
    ShowMessageBox("<center>" + EscapeMarkup(name) + "素材安装失败！</center>");
    return CommandLineInstallResult::kFailed;
}

}  // namespace

CommandLineInstallResult InstallPackageFromCommandLine(const std::string& argument) {
    const std::string packagePath = FullPath(argument);
    const std::string baseName = PackageBaseName(packagePath);

    // Unpack and read everything in a folder of the road's own.
    StagingFolder staging;
    if (staging.path().empty()) return Failed(baseName);
    CAnalysisMtInfoPack pack;
    pack.SetPackageFile(packagePath, "");
    pack.SetTargetFolder(staging.path() + "\\");
    if (!pack.Extract()) return Failed(baseName);  // a missing file has shown the system's error
    const std::string unpacked = pack.GetUnpackedFolder();
    std::string name;
    if (pack.FindPackage()) name = pack.GetFoundName();
    const std::string date = CAnalysisMtInfoPack::NowText();

    CMtWebProcess reader;
    const std::string version = reader.ReadVersion(unpacked);
    if (version != "0" && version != "1") {
        ShowSystemMessageBox(kUnsupportedVersionText, packagePath);
        return CommandLineInstallResult::kUnsupportedVersion;
    }
    std::string id;
    const std::string guid = reader.ReadGuid(unpacked);
    if (!ChooseMaterialId(reader.ReadId(unpacked), guid, id)) return Failed(name.empty() ? baseName : name);
    if (!IsSafeNameStem(name)) return Failed(baseName);  // no inner package, or one no folder can be named after
    const std::string score = reader.ReadScore(unpacked);

    const std::string type = reader.ReadType(unpacked);
    CMtSoftHelper soft;
    std::string exe;
    std::string materialFolder;
    soft.GetInstallFolder(exe, materialFolder, type);
    if (!IsFile(exe)) {
        ShowMessageBox("<center>" + soft.GetSoftDisplayName(type) + "软件未安装！</center>");
        return CommandLineInstallResult::kProgramMissing;
    }
    bool lookupFailed = false;
    if (IsRecorded(id, lookupFailed)) {
        ShowMessageBox("<center>素材已安装<br>如需重新安装请使用Kestrin卸载后操作！</center>");
        return CommandLineInstallResult::kAlreadyInstalled;
    }
    if (lookupFailed) return Failed(name);

    // Install from the staging folder, then put it in the material's place.
    std::string place;
    if (!soft.GetInstalledPath(place, type, name)) return Failed(name);
    const bool placeExisted = EntryExists(place);
    std::string fileList;
    if (!ExtractPackageTree(unpacked + "\\" + name + ".mt", place, fileList)) {
        if (!placeExisted) RemoveDirectoryA(place.c_str());
        return Failed(name);
    }
    SourceFolderSwap source(staging.path(), id);
    if (!source.Swap(unpacked)) {
        UndoInstall(place, fileList, placeExisted);
        return Failed(name);
    }

    CMtDlTabStruct row;
    row.SetId(id);
    row.SetGuid(guid);
    row.SetDate(date);
    row.SetName(name);
    row.SetType(type);
    row.SetStatus(kMtStatusInstalled);
    row.SetFilelist(fileList);
    row.SetScore(EncipheredScore(score));
    CMtDbDlTabHelper db;
    if (!db.WriteRecord(row)) {  // one statement: the row is whole or absent
        UndoInstall(place, fileList, placeExisted);
        return Failed(name);
    }
    source.Commit();
    ShowMessageBox("<center>" + EscapeMarkup(reader.ReadName(GetMtDownloadFolder(id))) + "素材安装成功！</center>");
    return CommandLineInstallResult::kInstalled;
}
