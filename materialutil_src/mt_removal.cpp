#include "mt_removal.h"

#include <algorithm>

#include "file_utils.h"
#include "mt_db_tab_helper.h"
#include "mt_name_rules.h"
#include "mt_soft_helper.h"
#include "path_exists.h"
#include "pathhelper.h"
#include "text_encoding.h"

namespace {

const char* const kKindRoots[] = {"\\Tool", "\\Material", "\\Tone", "\\Tone\\Tovemar"};

// The installed place of a material when it may be removed: its name is a
// plain stem and the place lies inside the settings folder, below every kind
// folder. Empty otherwise.
std::string RemovablePlace(const std::string& type, const std::string& name) {
    const std::string stem = NameStem(name);
    if (!IsSafeNameStem(stem)) return std::string();
    CMtSoftHelper helper;
    std::string place;
    if (!helper.GetInstalledPath(place, type, name)) return std::string();
    // A stem that is the short alias of a longer name names another entry.
    if (place.size() <= stem.size() || !IsEntryNamedAsItIs(place.substr(0, place.size() - stem.size() - 1), stem)) {
        return std::string();
    }
    const int program = helper.GetProgramCode(type);
    std::string settings;
    if (!helper.GetSettingsFolder(settings, program)) return std::string();
    if (!IsRemovableBelow(place, settings, ProtectedSettingsFolders(program, settings))) return std::string();
    return place;
}

bool DeleteIfPresent(const std::string& path) { return !PathExists(path) || DeletePath(path); }

// Deletes every entry of the folder whose own name is <stem>.* (the
// pattern also matches short aliases, which may belong to other names).
void DeleteStemMatches(const std::string& folder, const std::string& stem) {
    const std::wstring prefix = AnsiToWide(stem + ".");
    for (const FolderEntry& entry : ListFolder(folder, stem + ".*")) {
        const std::wstring own = AnsiToWide(entry.name);
        if (own.size() < prefix.size() || CompareStringOrdinal(own.c_str(), static_cast<int>(prefix.size()),
                                                               prefix.c_str(), static_cast<int>(prefix.size()),
                                                               TRUE) != CSTR_EQUAL) {
            continue;
        }
        if (IsSafeNameStem(entry.name)) DeletePath(folder + "\\" + entry.name);
    }
}

std::string CutTrailingSlash(std::string item) {
    while (!item.empty() && (item.back() == '/' || item.back() == '\\')) item.pop_back();
    return item;
}

}  // namespace

std::vector<std::string> ProtectedSettingsFolders(int programCode, const std::string& settingsFolder) {
    std::vector<std::string> folders;
    folders.push_back(settingsFolder);
    for (const char* root : kKindRoots) folders.push_back(settingsFolder + root);
    // Kinds 1 to 502 name every distinct kind folder (kinds above 502 share
    // the tone folder of 502).
    CMtSoftHelper helper;
    for (int kind = 1; kind <= 502; ++kind) {
        CMtSoftParam param;
        param.SetProgramCode(programCode);
        param.SetKind(kind);
        std::string subfolder;
        helper.GetToolFolderName(param, subfolder);
        // Many kinds share a folder; each is compared once.
        if (subfolder.empty()) continue;
        const std::string folder = settingsFolder + subfolder;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

BOOL DeleteInstalledMaterial(const std::string& type, const std::string& name) {
    std::string place = RemovablePlace(type, name);
    if (place.empty()) return FALSE;
    return DeleteIfPresent(place) ? TRUE : FALSE;
}

BOOL DeleteListedFiles(const std::string& type, const std::string& name, const std::string& fileList) {
    std::string place = RemovablePlace(type, name);
    if (place.empty()) return FALSE;

    std::string firstItem;
    size_t start = 0;
    while (start < fileList.size()) {
        size_t end = fileList.find(':', start);
        if (end == std::string::npos) end = fileList.size();
        std::string item = CutTrailingSlash(fileList.substr(start, end - start));
        if (start == 0) firstItem = item;
        // Only an item that resolves to an entry strictly inside the place is
        // deleted, never the place itself.
        const std::string path = place + "\\" + item;
        if (IsSafeNameStem(item) && IsEntryNamedAsItIs(place, item) &&
            IsRemovableBelow(path, place, std::vector<std::string>())) {
            DeleteIfPresent(path);
        }
        start = end + 1;
    }
    std::string stem = NameStem(firstItem);
    if (IsSafeNameStem(stem)) DeleteStemMatches(place, stem);
    // RemoveDirectory leaves a folder that still holds anything.
    if (PathExists(place) && ListFolder(place).empty()) RemoveDirectoryA(place.c_str());
    return TRUE;
}

BOOL DeleteSourceFolder(const std::string& id) {
    if (!IsValidMaterialId(id)) return FALSE;
    std::string folder = GetMtDownloadFolder(id);
    if (!IsRemovableBelow(folder, GetMtSorcFolder(), std::vector<std::string>())) return FALSE;
    return DeleteIfPresent(folder) ? TRUE : FALSE;
}

namespace {

BOOL RemoveRows(const CMtDlTabArray& rows, std::vector<std::string>& ids, BOOL removeInstalled, bool onlyListed) {
    ids.clear();
    for (const CMtDlTabStruct& row : rows) {
        if (removeInstalled) {
            if (onlyListed) DeleteListedFiles(row.GetType(), row.GetName(), row.GetFilelist());
            else DeleteInstalledMaterial(row.GetType(), row.GetName());
        }
        DeleteSourceFolder(row.GetId());
        ids.push_back(row.GetId());
    }
    CMtDbDlTabHelper db;
    return db.DeleteRecords(rows);
}

}  // namespace

BOOL DeleteAllOfType(int programCode, std::vector<std::string>& ids, BOOL removeInstalled) {
    CMtDlTabArray rows;
    CMtDbDlTabHelper db;
    if (!db.SelectByType(rows, programCode)) return FALSE;
    return RemoveRows(rows, ids, removeInstalled, false);
}

BOOL DeleteUninstallingOfType(int programCode, std::vector<std::string>& ids, BOOL removeInstalled) {
    CMtDlTabArray rows;
    CMtDbDlTabHelper db;
    if (!db.SelectByTypeAndStatus(rows, programCode, kMtStatusUninstalling)) return FALSE;
    return RemoveRows(rows, ids, removeInstalled, true);
}

BOOL DeleteMaterialsByType(int programCode, std::vector<std::string>& ids) {
    return DeleteAllOfType(programCode, ids, TRUE);
}

BOOL DeleteMaterialsByTypeAndStatus(int programCode, std::vector<std::string>& ids) {
    return DeleteUninstallingOfType(programCode, ids, TRUE);
}
