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
#include "path_exists.h"
#include "pathhelper.h"
#include "staged_install.h"
#include "staging_folders.h"

namespace {

const char kUnsupportedVersionText[] = "素材格式该版本不支持，请升级Kestrin软件！";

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
        if (PathExists(target_)) {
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
        if (movedAside_ && !PathExists(target_)) MoveFolder(aside_, target_);
        movedIn_ = movedAside_ = false;
    }

    std::string target_;
    std::string aside_;
    bool movedAside_ = false;
    bool movedIn_ = false;
    bool committed_ = false;
};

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

    // Unpack and read everything in a folder of the road's own; a run that
    // is killed leaves it to the next start (RecoverInterruptedInstalls).
    CStagingFolder staging(GetMtTempFolder(), kCommandLineStagingPrefix);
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
    if (!FileExists(exe)) {
        ShowMessageBox("<center>" + soft.GetSoftDisplayName(type) + "软件未安装！</center>");
        return CommandLineInstallResult::kProgramMissing;
    }
    bool lookupFailed = false;
    if (IsRecorded(id, lookupFailed)) {
        ShowMessageBox("<center>素材已安装<br>如需重新安装请使用Kestrin卸载后操作！</center>");
        return CommandLineInstallResult::kAlreadyInstalled;
    }
    if (lookupFailed) return Failed(name);

    // The tree waits out of the drawing program's sight until it is whole,
    // the download folder takes its place, then the tree moves into view and
    // the row is written (see staged_install.h).
    std::string place;
    if (!soft.GetInstalledPath(place, type, name)) return Failed(name);
    CMtDlTabStruct row;
    row.SetId(id);
    row.SetGuid(guid);
    row.SetDate(date);
    row.SetName(name);
    row.SetType(type);
    row.SetStatus(kMtStatusInstalled);
    row.SetScore(EncipheredScore(score));
    CStagedInstall tree(InstallRow::kOpened, row, type, place);
    if (!tree.Unpack(unpacked + "\\" + name + ".mt")) return Failed(name);
    SourceFolderSwap source(staging.path(), id);
    if (!source.Swap(unpacked) || !tree.Publish()) return Failed(name);  // the swap is undone
    source.Commit();
    ShowMessageBox("<center>" + EscapeMarkup(reader.ReadName(GetMtDownloadFolder(id))) + "素材安装成功！</center>");
    return CommandLineInstallResult::kInstalled;
}
