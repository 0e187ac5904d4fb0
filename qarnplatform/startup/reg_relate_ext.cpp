/*
 * Reads and writes the shell association of the material-package extension under
 * HKEY_CLASSES_ROOT. CRegRelateExt, a CRegKey, runs IsAssociated as soon as it is built: it
 * follows the extension's default value to a type key and checks whether that type's open command
 * holds the quoted program path, keeping the answer in associated_. Register deletes and rewrites
 * the program's own type key, then points the extension's default value at it. RemoveAssociation
 * undoes both. EnsureMtdAssociation is start-up's entry point: test, and register only when the
 * test fails.
 */
#include "reg_relate_ext.h"

const char kMtdExtension[] = ".mtd";
const char kMtdTypeName[] = "Velmora mtd File";

namespace {

const char kTypeDescription[] = "Velmora Archive File";
const DWORD kTextLimit = 260;

// Used both to write the command and to search it, so IsAssociated looks for exactly the form that
// Register writes.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The default value of HKEY_CLASSES_ROOT\<key>, or FALSE.
BOOL ReadDefaultValue(const std::string& key, std::string& value) {
    CRegKey reg;
    if (reg.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return FALSE;
    // The empty value name selects the key's default value.
    return reg.QueryStringValue("", value, kTextLimit) == ERROR_SUCCESS;
}

LONG DeleteClassesRootTree(const std::string& key) {
    LONG result = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
    // A missing tree counts as success, so deleting something that is already gone does not fail
    // Register or RemoveAssociation.
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

}  // namespace

CRegRelateExt::CRegRelateExt(const std::string& extension, const std::string& programPath)
    : programPath_(programPath) {
    // Fills associated_ and typeName_, so GetAssociated answers right after construction.
    IsAssociated(extension);
}

std::string CRegRelateExt::OpenCommand(const std::string& programPath) {
    // Unquoted, a path with blanks lets the shell run "C:\Program.exe".
    return Quoted(programPath) + " " + Quoted("%1");
}

// Example: for C:\Tools\a.exe, the command "C:\Tools\a.exe" "%1" (path in quotes) holds the quoted
// path and gives TRUE, while an unquoted C:\Tools\a.exe %1 gives FALSE.
BOOL CRegRelateExt::IsAssociated(const std::string& extension) {
    associated_ = FALSE;
    // Without a program path nothing can match, and associated_ stays FALSE.
    if (programPath_.empty() || extension.empty()) return FALSE;
    if (!ReadDefaultValue(extension, typeName_) || typeName_.empty()) return FALSE;
    std::string command;
    // typeName_ keeps whatever type the extension names, which may belong to another program, and
    // the command is read under that type.
    if (!ReadDefaultValue(typeName_ + "\\shell\\open\\command", command)) return FALSE;
    // The quoted path: an older unquoted command is written again.
    associated_ = command.find(Quoted(programPath_)) != std::string::npos ? TRUE : FALSE;
    return associated_;
}

BOOL CRegRelateExt::RemoveAssociation(const std::string& extension) {
    if (extension.empty()) return FALSE;
    // The type key has a fixed name. The extension key is deleted only while its default value
    // still names that type, so a claim another program made on the extension stays.
    if (DeleteClassesRootTree(kMtdTypeName) != ERROR_SUCCESS) return FALSE;
    std::string named;
    if (ReadDefaultValue(extension, named) && named == kMtdTypeName) {
        if (DeleteClassesRootTree(extension) != ERROR_SUCCESS) return FALSE;
    }
    return TRUE;
}

BOOL CRegRelateExt::Register(const std::string& extension, const std::string& commandProgramPath) {
    if (extension.empty() || commandProgramPath.empty()) return FALSE;
    // Replaces any other program's type name that IsAssociated may have read.
    typeName_ = kMtdTypeName;
    // This program's own type is written anew; the extension key keeps
    // whatever else it holds and only changes its default value.
    DeleteClassesRootTree(typeName_);

    // Each value write below goes to the key opened by the Create just before it, so the order of
    // these calls sets where each value lands.
    if (Create(HKEY_CLASSES_ROOT, extension) != ERROR_SUCCESS) return FALSE;
    if (SetStringValue("", typeName_) != ERROR_SUCCESS) return FALSE;
    if (Create(HKEY_CLASSES_ROOT, typeName_) != ERROR_SUCCESS) return FALSE;
    if (SetStringValue("", kTypeDescription) != ERROR_SUCCESS) return FALSE;
    if (SetDWORDValue("BrowserFlags", 8) != ERROR_SUCCESS) return FALSE;
    if (SetDWORDValue("EditFlags", 0) != ERROR_SUCCESS) return FALSE;
    if (SetStringValue("", kTypeDescription) != ERROR_SUCCESS) return FALSE;
    if (Create(HKEY_CLASSES_ROOT, typeName_ + "\\DefaultIcon") != ERROR_SUCCESS) return FALSE;
    // The DefaultIcon form "path,index" takes the icon at index 1 of the program file.
    if (SetStringValue("", commandProgramPath + ",1") != ERROR_SUCCESS) return FALSE;
    if (Create(HKEY_CLASSES_ROOT, typeName_ + "\\shell") != ERROR_SUCCESS) return FALSE;
    if (Create(HKEY_CLASSES_ROOT, typeName_ + "\\shell\\open") != ERROR_SUCCESS) return FALSE;
    if (Create(HKEY_CLASSES_ROOT, typeName_ + "\\shell\\open\\command") != ERROR_SUCCESS) return FALSE;
    // This is the string that IsAssociated later searches for the quoted path.
    if (SetStringValue("", OpenCommand(commandProgramPath)) != ERROR_SUCCESS) return FALSE;
    Close();
    // Reached only when every write succeeded. A failure midway returns FALSE and leaves
    // associated_ as it was.
    associated_ = TRUE;
    return TRUE;
}

void EnsureMtdAssociation(const std::string& programPath) {
    CRegRelateExt association(kMtdExtension, programPath);
    // The result is not needed: without write access the old association
    // stays as it was and start-up runs on.
    if (!association.IsAssociated(kMtdExtension)) association.Register(kMtdExtension, programPath);
}
