#include "staged_install.h"

#include <map>
#include <mutex>

#include "analysis_mt_info_pack.h"
#include "file_utils.h"
#include "mbcs_text.h"
#include "mt_db_tab_helper.h"
#include "mt_soft_helper.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "staging_folders.h"

namespace {

const char kTreeFolder[] = "tree";
const char kRecordFile[] = "install.rec";
const char kRecordDraft[] = "install.new";
const int kMoveTries = 20;

InstallStepObserver g_observer = nullptr;

// Names are chosen and taken one install at a time in this process; another
// process choosing the same name meanwhile finds it taken at the move.
std::mutex g_placeLock;

bool NameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

std::string ParentOf(const std::string& path) {
    std::vector<size_t> separators = FindSeparators(path, "\\");
    return separators.empty() ? std::string() : path.substr(0, separators.back());
}

// Record values are hexadecimal, so any name fits on one line.
std::string ToHex(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool FromHex(const std::string& hex, std::string* text) {
    if (hex.size() % 2 != 0) return false;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= c - '0';
            else if (c >= 'A' && c <= 'F') value |= c - 'A' + 10;
            else return false;
        }
        out += static_cast<char>(value);
    }
    *text = out;
    return true;
}

// The record: one "key=hex" a line; "move" comes once per move, in order.
using Record = std::multimap<std::string, std::string>;

bool WriteWholeFileThrough(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

// Written beside, then renamed over the record: a reader finds the old
// record or the new one, never part of one.
bool SaveRecord(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& line : lines) text += line.first + "=" + ToHex(line.second) + "\n";
    const std::string draft = folder + "\\" + kRecordDraft;
    if (!WriteWholeFileThrough(draft, text)) return false;
    return MoveFileExA(draft.c_str(), (folder + "\\" + kRecordFile).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool LoadRecord(const std::string& folder, Record* record) {
    HANDLE file = CreateFileA((folder + "\\" + kRecordFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    std::vector<std::string> lines;
    SplitString(text, '\n', &lines);
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        std::string value;
        if (equals == std::string::npos || !FromHex(line.substr(equals + 1), &value)) return false;
        record->emplace(line.substr(0, equals), value);
    }
    return true;
}

std::string Value(const Record& record, const std::string& key) {
    auto found = record.find(key);
    return found == record.end() ? std::string() : found->second;
}

// Moves the entry into the folder under the name or, when another took that
// name meanwhile, under the next free one. The name it got; empty when it
// could not be moved.
std::string MoveUnderFreeName(const std::string& from, const std::string& folder, std::string name) {
    for (int tries = 0; tries < kMoveTries && !name.empty(); ++tries) {
        if (MoveFileExA(from.c_str(), (folder + "\\" + name).c_str(), 0)) return name;
        if (!NameTaken(GetLastError())) break;
        const std::string free = UniquePath(folder + "\\" + name);
        name = free.size() > folder.size() + 1 ? free.substr(folder.size() + 1) : std::string();
    }
    return std::string();
}

// The row of a published install: the store's row gets its file list and
// status 5 in one statement; a package opened from the shell gets its whole
// row, unless recovery finds one written since.
bool WriteInstalledRow(InstallRow kind, CMtDlTabStruct row, const std::string& fileList, bool onlyWhenMissing) {
    CMtDbDlTabHelper db;
    if (kind == InstallRow::kDownloaded) return db.SetInstalled(row.GetId(), fileList) != FALSE;
    if (onlyWhenMissing) {
        bool failed = false;
        if (db.SelectOneById(row.GetId(), nullptr, &failed) || failed) return !failed;
    }
    row.SetFilelist(fileList);
    row.SetStatus(kMtStatusInstalled);
    return db.WriteRecord(row) != FALSE;
}

}  // namespace

void ReportInstallStep(InstallStep step) {
    if (g_observer) g_observer(step);
}

InstallStepObserver SetInstallStepObserver(InstallStepObserver observer) {
    InstallStepObserver previous = g_observer;
    g_observer = observer;
    return previous;
}

std::string TreeStagingParent(int programCode) {
    std::string settings;
    if (!CMtSoftHelper().GetSettingsFolder(settings, programCode) || settings.empty()) return std::string();
    while (!settings.empty() && settings.back() == '\\') settings.pop_back();
    return ParentOf(settings);
}

CStagedInstall::CStagedInstall(InstallRow kind, const CMtDlTabStruct& row, const std::string& type,
                               const std::string& place)
    : kind_(kind), row_(row), place_(place) {
    const std::string parent = TreeStagingParent(CMtSoftHelper().GetProgramCode(type));
    if (parent.empty() || !FolderExists(parent)) return;
    staging_.reset(new CStagingFolder(parent, kTreeStagingPrefix));
    if (staging_->path().empty() || !WriteRecord(false)) staging_.reset();
}

CStagedInstall::~CStagedInstall() {
    if (staging_ && !staging_->path().empty()) DeleteFileA((staging_->path() + "\\" + kRecordFile).c_str());
}

BOOL CStagedInstall::WriteRecord(bool moving) const {
    std::vector<std::pair<std::string, std::string>> lines = {
        {"kind", kind_ == InstallRow::kOpened ? "opened" : "downloaded"},
        {"state", moving ? "moving" : "unpacking"},
        {"id", row_.GetId()},
        {"guid", row_.GetGuid()},
        {"name", row_.GetName()},
        {"type", row_.GetType()},
        {"date", row_.GetDate()},
        {"score", row_.GetScore()},
        {"place", place_},
        {"staged", stagedList_},
        {"whole", whole_ ? "1" : "0"}};
    for (const Move& move : moves_) lines.emplace_back("move", move.staged + ":" + move.placed);
    return SaveRecord(staging_->path(), lines) ? TRUE : FALSE;
}

BOOL CStagedInstall::Unpack(const std::string& archivePath) {
    if (!staging_) return FALSE;
    stagedList_.clear();
    const std::string tree = staging_->path() + "\\" + kTreeFolder;
    if (!ExtractPackageTree(archivePath, tree, stagedList_, [] { ReportInstallStep(InstallStep::kEntryUnpacked); })) {
        return FALSE;
    }
    ReportInstallStep(InstallStep::kTreeUnpacked);
    return TRUE;
}

BOOL CStagedInstall::Publish() {
    if (!staging_ || stagedList_.empty()) return FALSE;
    std::lock_guard<std::mutex> lock(g_placeLock);
    if (!MoveIn()) {
        TakeBack();
        return FALSE;
    }
    ReportInstallStep(InstallStep::kMovedIntoPlace);
    if (!WriteRow()) {
        TakeBack();
        return FALSE;
    }
    ReportInstallStep(InstallStep::kRowWritten);
    return TRUE;
}

BOOL CStagedInstall::MoveIn() {
    const std::string tree = staging_->path() + "\\" + kTreeFolder;
    // A place named as the short alias of another entry is that entry: the
    // material would land in another's place and could never be removed.
    const std::string parent = ParentOf(place_);
    if (parent.empty() || !IsEntryNamedAsItIs(parent, place_.substr(parent.size() + 1))) return FALSE;
    // A place of its own arrives in one rename.
    if (!PathExists(place_)) {
        whole_ = true;
        if (!WriteRecord(true)) return FALSE;
        ReportInstallStep(InstallStep::kRecordWritten);
        if (MoveFileExA(tree.c_str(), place_.c_str(), 0)) {
            fileList_ = stagedList_;
            return TRUE;
        }
        whole_ = false;
        if (!NameTaken(GetLastError())) return FALSE;  // another volume or no right: nothing moved
    }
    // A shared place: each top-level entry under its free name there.
    EnsureFolderExists(parent);
    std::vector<std::string> names;
    SplitString(stagedList_, ':', &names);
    std::vector<std::pair<std::string, bool>> wanted;
    for (const std::string& name : names) wanted.emplace_back(name, FolderExists(tree + "\\" + name));
    const std::vector<std::string> free = FreeNamesFor(place_, wanted);
    moves_.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        if (free[i].empty()) return FALSE;
        moves_.push_back({names[i], free[i]});
    }
    if (!PathExists(place_) && !CreateDirectoryA(place_.c_str(), nullptr)) return FALSE;
    if (!WriteRecord(true)) return FALSE;
    ReportInstallStep(InstallStep::kRecordWritten);
    for (moved_ = 0; moved_ < moves_.size(); ++moved_) {
        Move& move = moves_[moved_];
        if (MoveFileExA((tree + "\\" + move.staged).c_str(), (place_ + "\\" + move.placed).c_str(), 0)) {
            ReportInstallStep(InstallStep::kEntryMoved);
            continue;
        }
        if (!NameTaken(GetLastError())) return FALSE;
        // Taken meanwhile by another process: the next free name, recorded
        // before the move.
        const std::string other = UniquePath(place_ + "\\" + move.placed);
        if (other.empty()) return FALSE;
        move.placed = other.substr(place_.size() + 1);
        if (!WriteRecord(true)) return FALSE;
        if (!MoveFileExA((tree + "\\" + move.staged).c_str(), other.c_str(), 0)) return FALSE;
        ReportInstallStep(InstallStep::kEntryMoved);
    }
    fileList_.clear();
    for (const Move& move : moves_) fileList_ += (fileList_.empty() ? "" : ":") + move.placed;
    return TRUE;
}

void CStagedInstall::TakeBack() {
    const std::string tree = staging_->path() + "\\" + kTreeFolder;
    if (whole_) {
        if (!fileList_.empty()) MoveFileExA(place_.c_str(), tree.c_str(), 0);
    } else {
        for (size_t i = 0; i < moved_ && i < moves_.size(); ++i) {
            MoveFileExA((place_ + "\\" + moves_[i].placed).c_str(), (tree + "\\" + moves_[i].staged).c_str(), 0);
        }
    }
    whole_ = false;
    moved_ = 0;
    fileList_.clear();
}

BOOL CStagedInstall::WriteRow() { return WriteInstalledRow(kind_, row_, fileList_, false) ? TRUE : FALSE; }

namespace {

// Finishes one staging tree of a run that ended, from its record.
void FinishStagingTree(const std::string& folder) {
    Record record;
    if (!LoadRecord(folder, &record)) return;  // nothing was moved without a record
    const InstallRow kind = Value(record, "kind") == "opened" ? InstallRow::kOpened : InstallRow::kDownloaded;
    CMtDlTabStruct row;
    row.SetId(Value(record, "id"));
    row.SetGuid(Value(record, "guid"));
    row.SetName(Value(record, "name"));
    row.SetType(Value(record, "type"));
    row.SetDate(Value(record, "date"));
    row.SetScore(Value(record, "score"));
    const std::string place = Value(record, "place");
    const std::string tree = folder + "\\" + kTreeFolder;

    std::string fileList;
    if (Value(record, "state") == "moving" && !place.empty()) {
        if (Value(record, "whole") == "1") {
            if (!PathExists(tree) && FolderExists(place)) fileList = Value(record, "staged");
        } else {
            // Once one entry has arrived the rest follow it; before that the
            // run counts as not having installed anything.
            std::vector<std::pair<std::string, std::string>> moves;
            bool anyArrived = false;
            auto recorded = record.equal_range("move");
            for (auto it = recorded.first; it != recorded.second; ++it) {
                const size_t colon = it->second.find(':');
                if (colon == std::string::npos) continue;
                moves.emplace_back(it->second.substr(0, colon), it->second.substr(colon + 1));
                anyArrived = anyArrived || !PathExists(tree + "\\" + moves.back().first);
            }
            for (auto& move : moves) {
                if (!anyArrived) break;
                std::string placed = move.second;
                if (PathExists(tree + "\\" + move.first)) {
                    placed = MoveUnderFreeName(tree + "\\" + move.first, place, placed);
                } else if (!PathExists(place + "\\" + placed)) {
                    placed.clear();
                }
                if (!placed.empty()) fileList += (fileList.empty() ? "" : ":") + placed;
            }
        }
    }
    if (!fileList.empty()) {
        WriteInstalledRow(kind, row, fileList, true);
    } else if (kind == InstallRow::kDownloaded && !row.GetId().empty()) {
        // Nothing arrived: the interrupted install is not installed.
        CMtDbDlTabHelper().ChangeStatus(row.GetId(), kMtStatusInstalling, kMtStatusNotInstalled);
    }
}

}  // namespace

void RecoverInterruptedInstalls() {
    for (const std::string& folder : FindStaleStagingFolders(GetMtTempFolder(), kCommandLineStagingPrefix)) {
        DeletePath(folder);
    }
    std::vector<std::string> parents;
    for (int program : {kProgramPenrik, kProgramSablo}) {
        const std::string parent = TreeStagingParent(program);
        if (parent.empty() || !FolderExists(parent)) continue;
        bool seen = false;
        for (const std::string& known : parents) seen = seen || _stricmp(known.c_str(), parent.c_str()) == 0;
        if (!seen) parents.push_back(parent);
    }
    for (const std::string& parent : parents) {
        for (const std::string& folder : FindStaleStagingFolders(parent, kTreeStagingPrefix)) {
            // Taken over first, so that two starting copies never finish one
            // tree twice; a copy killed while finishing leaves it under its
            // own name for the next start.
            CStagingFolder taken(CStagingFolder::TakeOver(), folder, parent, kTreeStagingPrefix);
            if (taken.path().empty()) continue;
            FinishStagingTree(taken.path());
            DeleteFileA((taken.path() + "\\" + kRecordFile).c_str());
        }
    }
}
