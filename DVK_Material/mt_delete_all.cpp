// The exported removal functions. They run inside another program's process,
// often a silent and elevated uninstaller: they let no exception out and open
// no window.
#include "DVK_Material.h"

#include "material_cleanup.h"

namespace {

const int kPenrikCode = 533;
const int kSabloCode = 433;

}  // namespace

extern "C" void __cdecl MtDeleteAllData(void) {
    RemoveAllMaterialsOfType(kPenrikCode);
    RemoveAllMaterialsOfType(kSabloCode);
}

extern "C" void __cdecl MtDeleteAllDataByType(int typeCode) { RemoveAllMaterialsOfType(typeCode); }
