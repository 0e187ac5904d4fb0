/*
 * Maps material type codes to places on disk and in the registry. A type's leading digits split
 * into program code, group and kind. The program code picks a registry key under HKEY_CURRENT_USER
 * and a settings folder in Documents whose name carries the version read from that key, and the
 * kind picks a subfolder below it. GetInstalledPath chains ParseType, GetToolFolderName,
 * GetSettingsFolder and the executable path, and succeeds only when both the folder and the
 * executable exist. No state is kept; each call reads the registry and file system afresh.
 */
#include "mt_soft_helper.h"

#include <cstdio>
#include <cstdlib>

#include "file_utils.h"
#include "path_exists.h"

namespace {

// %s is the key name from ProgramKeyName.
const char kRegKeyFormat[] = "Software\\Velmora\\%s";
// Appended to the Documents folder; %s is the key name, %d the version from GetVersion.
const char kSettingsFormat[] = "\\Velmora\\%s Ver%d Settings";
// The buffer holds one more byte, so a value filling all of these still ends in a terminator.
const size_t kRegTextBytes = 256;

struct Category {
    int kind;
    const char* penrik;
    const char* sablo;
};

// Only kinds 201 to 208 have a category; for any other kind in 201..500, or a null entry, the
// subfolder is "\Material\" alone.
const Category kCategories[] = {
    {201, "平面素材", "尺子素材"}, {202, "立体素材", "图层素材"}, {203, "尺子素材", "3D"},
    {204, "对白框素材", "图形素材"}, {205, "框线素材", "其他"},     {206, "3D", nullptr},
    {207, "图层素材", nullptr},      {208, "其他", nullptr},
};

// atoi of the slice: it stops at the first non-digit, so "12a" gives 12 and an empty slice gives
// 0; start must not exceed the text's size.
int DecimalPrefix(const std::string& text, size_t start, size_t length) {
    return std::atoi(text.substr(start, length).c_str());
}

// Takes the first name column for kProgramPenrik and the second for every other code; null when
// the kind is not listed.
const char* CategoryOf(int programCode, int kind) {
    for (const Category& category : kCategories) {
        if (category.kind == kind) return programCode == kProgramPenrik ? category.penrik : category.sablo;
    }
    return nullptr;
}

}  // namespace

// Only two program codes are known; callers treat null as failure or as an empty result.
const char* ProgramKeyName(int programCode) {
    if (programCode == kProgramPenrik) return "Penrik";
    if (programCode == kProgramSablo) return "Sablo";
    return nullptr;
}

// Digits 0-2 give the program, 3-4 the group and 5-7 the kind: "12345203" gives 123, 45 and 203.
// Seven characters pass the size check, and the kind then has two digits; nothing checks that the
// text is digits.
BOOL ParseType(const std::string& type, CMtSoftParam& out) {
    if (type.size() < 7) return FALSE;
    out.SetProgramCode(DecimalPrefix(type, 0, 3));
    out.SetGroup(DecimalPrefix(type, 3, 2));
    out.SetKind(DecimalPrefix(type, 5, 3));
    return TRUE;
}

// Characters 0-7 are the type, 8-13 the serial and 14-15 the suffix; with exactly 15 characters
// the suffix is the last digit alone.
BOOL CMtIdParam::Parse(const std::string& id, CMtIdParam& out) {
    if (id.size() < 15) return FALSE;
    CMtSoftParam soft;
    if (!ParseType(id.substr(0, 8), soft)) return FALSE;
    out.SetSoftParam(soft);
    out.SetSerial(DecimalPrefix(id, 8, 6));
    out.SetSuffix(DecimalPrefix(id, 14, 2));
    return TRUE;
}

// The serial as text: "1234520312345601" gives "123456".
std::string GetRealId(const std::string& id) { return id.size() >= 15 ? id.substr(8, 6) : std::string(); }

// 0 when the type is too short to parse.
int CMtSoftHelper::GetProgramCode(const std::string& type) {
    CMtSoftParam param;
    return ParseType(type, param) ? param.GetProgramCode() : 0;
}

std::string CMtSoftHelper::GetSoftDisplayName(const std::string& type) {
    const char* name = ProgramKeyName(GetProgramCode(type));
    return name ? name : "未知";
}

std::string CMtSoftHelper::GetRegKeyPath(int programCode) {
    const char* name = ProgramKeyName(programCode);
    if (!name) return std::string();
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, kRegKeyFormat, name);
    return path;
}

// TRUE whenever the key opens, even if the value is missing, not a string, or too long for the
// buffer (the query then fails); in those cases text is empty.
BOOL CMtSoftHelper::ReadRegText(HKEY root, const std::string& keyPath, const std::string& valueName,
                                std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
    char buffer[kRegTextBytes + 1] = {0};
    DWORD size = kRegTextBytes;
    DWORD kind = 0;
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (kind != REG_SZ && kind != REG_EXPAND_SZ)) {
        buffer[0] = '\0';
    }
    buffer[kRegTextBytes] = '\0';
    RegCloseKey(key);
    text = buffer;
    return TRUE;
}

// A missing key gives 1; an opened key without usable "Ver" text gives 0, because strtod of empty
// text is 0; "3.7" gives 3.
int CMtSoftHelper::GetVersion(int programCode) {
    std::string keyPath = GetRegKeyPath(programCode);
    if (keyPath.empty()) return 1;
    std::string version;
    if (!ReadRegText(HKEY_CURRENT_USER, keyPath, "Ver", version)) return 1;
    return static_cast<int>(std::strtod(version.c_str(), nullptr));
}

// FALSE only when the Documents folder or the program is unknown; the folder is not checked to
// exist.
BOOL CMtSoftHelper::GetSettingsFolder(std::string& folder, int programCode) {
    std::string documents = GetMyDocumentsFolder();
    if (documents.empty()) return FALSE;
    const char* name = ProgramKeyName(programCode);
    if (!name) return FALSE;
    char tail[MAX_PATH];
    std::snprintf(tail, sizeof tail, kSettingsFormat, name, GetVersion(programCode));
    folder = documents + tail;
    return TRUE;
}

// The "InstallInfo" value is the install folder; the executable sits in its Program or App
// subfolder, named after the key name.
std::string CMtSoftHelper::GetExecutablePath(int programCode) {
    const char* name = ProgramKeyName(programCode);
    if (!name) return std::string();
    std::string folder;
    if (!ReadRegText(HKEY_CURRENT_USER, GetRegKeyPath(programCode), "InstallInfo", folder)) return std::string();
    const char* layout = programCode == kProgramPenrik ? "%s\\Program\\%s" : "%s\\App\\%s";
    std::string exe = std::string(name) + ".exe";
    char path[MAX_PATH * 2];
    std::snprintf(path, sizeof path, layout, folder.c_str(), exe.c_str());
    return path;
}

// Kinds 1-100 map to tool folders, 201-500 to material categories, 501-800 to tone folders; other
// kinds and unknown programs give an empty subfolder.
void CMtSoftHelper::GetToolFolderName(const CMtSoftParam& param, std::string& subfolder) {
    subfolder.clear();
    const int program = param.GetProgramCode();
    const int kind = param.GetKind();
    if (!ProgramKeyName(program)) return;
    if (kind >= 1 && kind <= 100) {
        // The tool index is zero-based: kind 5 looks up index 4.
        const char* tool = ToolFolderName(program, kind - 1);
        subfolder = std::string("\\Tool\\") + (tool ? tool : "");
    } else if (kind >= 201 && kind <= 500) {
        const char* category = CategoryOf(program, kind);
        subfolder = std::string("\\Material\\") + (category ? category : "");
    } else if (kind >= 501 && kind <= 800) {
        // Kind 501 has its own subfolder; kinds 502-800 share "\Tone\", which keeps its trailing
        // separator.
        subfolder = kind == 501 ? "\\Tone\\Tovemar" : "\\Tone\\";
    }
}

// ParseType's result is ignored, so a short type leaves param as it was constructed. TRUE only
// when both the material folder and the executable exist; both outputs are filled whenever the
// settings folder is known.
BOOL CMtSoftHelper::GetInstallFolder(std::string& exe, std::string& materialFolder, const std::string& type) {
    CMtSoftParam param;
    ParseType(type, param);
    std::string subfolder;
    GetToolFolderName(param, subfolder);
    std::string settings;
    if (!GetSettingsFolder(settings, param.GetProgramCode())) return FALSE;
    materialFolder = settings + subfolder;
    const int kind = param.GetKind();
    // Tool kinds get no folder: their folders belong to the drawing program.
    if (kind >= 201 && kind <= 800 && PathExists(settings) && !PathExists(materialFolder)) {
        // Made only when the settings folder already exists, so no settings tree is started from
        // nothing.
        EnsureFolderExists(materialFolder);
    }
    exe = GetExecutablePath(param.GetProgramCode());
    return PathExists(materialFolder) && PathExists(exe);
}

// Name "brush.mt" with folder "...\Material\X" gives "...\Material\X\brush"; a name without a dot
// is used whole.
BOOL CMtSoftHelper::GetInstalledPath(std::string& path, const std::string& type, const std::string& name) {
    std::string exe;
    std::string materialFolder;
    if (!GetInstallFolder(exe, materialFolder, type)) return FALSE;
    // The "\Tone\" subfolder already ends in a separator; this keeps it from doubling.
    if (!materialFolder.empty() && materialFolder.back() != '\\') materialFolder += '\\';
    path = materialFolder + name.substr(0, name.find('.'));
    return TRUE;
}
