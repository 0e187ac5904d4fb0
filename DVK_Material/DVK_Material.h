// DVK_Material.dll: removes every downloaded material of the drawing
// programs for the Windows user the library runs as: the installed copies in
// the drawing programs' folders, the downloaded files under the data root and
// the rows of the material database. Called by the drawing programs'
// installers and uninstallers; nothing is reported back and no window shows.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Every material of Penrik (533), then every material of Sablo (433).
void __cdecl MtDeleteAllData(void);

// Every material whose type code begins with the decimal text of the code
// (533 Penrik, 433 Sablo; 43 matches every type beginning with 43).
void __cdecl MtDeleteAllDataByType(int typeCode);

#ifdef __cplusplus
}
#endif
