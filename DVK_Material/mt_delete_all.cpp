// The exported removal functions. They run inside another program's process,
// often a silent and elevated uninstaller, so they let no exception out and
// open no window.
#include "DVK_Material.h"

#include <windows.h>

#include <string>
#include <vector>

#include "data_root_check.h"
#include "mt_db_tab_helper.h"
#include "mt_removal.h"
#include "pathhelper.h"

namespace {

const int kPenrikCode = 533;
const int kSabloCode = 433;

void RemoveAllOfType(int typeCode) {
    try {
        if (!IsFullDataRoot(common::pathhelper::GetDataRoot())) {
            OutputDebugStringA("DVK_Material: the data root is not a full path; nothing removed\n");
            return;
        }
        // A database this library once wrote has no Guid column, and the
        // shared select names it: upgrade the table first, as the main
        // program does when its store page opens.
        CMtDbDlTabHelper db;
        db.EnsureTable();
        std::vector<std::string> ids;
        if (!DeleteAllOfType(typeCode, ids, TRUE)) {
            OutputDebugStringA("DVK_Material: the material database could not be read; nothing removed\n");
        }
    } catch (...) {
        OutputDebugStringA("DVK_Material: the removal stopped on an unexpected error\n");
    }
}

}  // namespace

extern "C" void __cdecl MtDeleteAllData(void) {
    RemoveAllOfType(kPenrikCode);
    RemoveAllOfType(kSabloCode);
}

extern "C" void __cdecl MtDeleteAllDataByType(int typeCode) { RemoveAllOfType(typeCode); }
