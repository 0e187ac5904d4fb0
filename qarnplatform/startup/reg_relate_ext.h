// The shell's association of material packages (".mtd") with this program,
// under HKEY_CLASSES_ROOT:
//   .mtd                                  (default) "Velmora mtd File"
//   Velmora mtd File                      (default) "Velmora Archive File",
//                                         BrowserFlags 8, EditFlags 0
//   Velmora mtd File\DefaultIcon          (default) <program>,1
//   Velmora mtd File\shell\open\command   (default) "<program>" "%1"
//
// Registering touches only what is this program's own: the type key
// "Velmora mtd File" is written anew and the extension's default value is
// pointed at it. Another program's type that ".mtd" named before stays.
#pragma once

#include <windows.h>

#include <string>

#include "reg_key.h"

extern const char kMtdExtension[];
extern const char kMtdTypeName[];

class CRegRelateExt : public CRegKey {
public:
    // Tests the association of the extension with the program at once.
    CRegRelateExt(const std::string& extension, const std::string& programPath);
    ~CRegRelateExt() override = default;

    // TRUE when the extension's type opens files with this program path
    // (quoted, as Register writes it).
    BOOL IsAssociated(const std::string& extension);
    // Writes the layout for the extension with the given program path.
    BOOL Register(const std::string& extension, const std::string& commandProgramPath);
    // Removes this program's type key, and the extension's key when it names
    // that type. TRUE when nothing of the association is left.
    BOOL RemoveAssociation(const std::string& extension);

    BOOL GetAssociated() const { return associated_; }

    // The open command for a program path: the path and the document path,
    // each in double quotation marks.
    static std::string OpenCommand(const std::string& programPath);

private:
    BOOL associated_ = FALSE;
    std::string typeName_;
    std::string programPath_;
};

// Start-up's use: register ".mtd" for the program unless it is already.
void EnsureMtdAssociation(const std::string& programPath);
