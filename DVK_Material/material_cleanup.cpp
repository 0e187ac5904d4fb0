#include "material_cleanup.h"

#include <windows.h>

#include <string>
#include <vector>

#include "data_root_check.h"
#include "file_utils.h"
#include "mt_db_tab_helper.h"
#include "mt_removal.h"
#include "mt_soft_helper.h"
#include "pathhelper.h"

namespace {

const int kProgramCodes[] = {kProgramPenrik, kProgramSablo};

void Report(const char* text) {
    OutputDebugStringA("DVK_Material: ");
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
}

std::string WithoutTrailingSeparator(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Every folder that a removal passes through on its way to what it deletes.
std::vector<std::string> FoldersOnTheWay() {
    const std::string root = WithoutTrailingSeparator(common::pathhelper::GetDataRoot());
    std::vector<std::string> folders = {root.substr(0, root.rfind('\\')), root, GetMtMainFolder(), GetMtSorcFolder()};
    CMtSoftHelper helper;
    for (int program : kProgramCodes) {
        std::string settings;
        if (!helper.GetSettingsFolder(settings, program)) continue;
        folders.push_back(settings.substr(0, settings.rfind('\\')));
        for (const std::string& folder : ProtectedSettingsFolders(program, settings)) folders.push_back(folder);
    }
    return folders;
}

bool AnyLink(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (IsLink(WithoutTrailingSeparator(folder))) return true;
    }
    return false;
}

}  // namespace

void RemoveAllMaterialsOfType(int typeCode) {
    try {
        if (!IsFullDataRoot(common::pathhelper::GetDataRoot())) {
            Report("the data root is not a full path; nothing removed");
            return;
        }
        if (AnyLink(FoldersOnTheWay())) {
            Report("a material or settings folder is a link; nothing removed");
            return;
        }
        // A database this library once wrote has no Guid column, and the
        // shared select names it: upgrade the table first, as the main
        // program does when its store page opens.
        CMtDbDlTabHelper db;
        db.EnsureTable();
        std::vector<std::string> ids;
        if (!DeleteAllOfType(typeCode, ids, TRUE)) Report("the material database could not be read; nothing removed");
    } catch (...) {
        Report("the removal stopped on an unexpected error");
    }
}
