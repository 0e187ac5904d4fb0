// Removal of downloaded and installed materials. Nothing here deletes a
// kind folder, a settings folder, Material\Sorc or anything above them:
// every id and name is checked before it becomes part of a path.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The installed place of the material, with everything in it.
BOOL DeleteInstalledMaterial(const std::string& type, const std::string& name);
// What one install wrote into the installed place (the ":"-joined list of
// top-level names), then the place itself when it is left empty.
BOOL DeleteListedFiles(const std::string& type, const std::string& name, const std::string& fileList);
// The material's download folder, Material\Sorc\<id>.
BOOL DeleteSourceFolder(const std::string& id);

BOOL DeleteAllOfType(int programCode, std::vector<std::string>& ids, BOOL removeInstalled);
BOOL DeleteUninstallingOfType(int programCode, std::vector<std::string>& ids, BOOL removeInstalled);
BOOL DeleteMaterialsByType(int programCode, std::vector<std::string>& ids);
BOOL DeleteMaterialsByTypeAndStatus(int programCode, std::vector<std::string>& ids);

// The folders a removal under a program's settings folder must leave alone:
// the settings folder and every kind folder of the program.
std::vector<std::string> ProtectedSettingsFolders(int programCode, const std::string& settingsFolder);
