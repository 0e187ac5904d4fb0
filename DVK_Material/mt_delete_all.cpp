// The exported removal functions. They run inside another program's process,
// often a silent and elevated uninstaller: they let no exception out and open
// no window.
#include "DVK_Material.h"

#include "material_cleanup.h"
#include "mt_soft_helper.h"

extern "C" void __cdecl MtDeleteAllData(void) {
    RemoveAllMaterialsOfType(kProgramPenrik);
    RemoveAllMaterialsOfType(kProgramSablo);
}

extern "C" void __cdecl MtDeleteAllDataByType(int typeCode) { RemoveAllMaterialsOfType(typeCode); }
