// Material type codes and ids, the drawing programs' install data in the
// registry, and the folders a material of each kind is installed into.
//
// A type code is 8 characters: the program code (533 Penrik, 433 Sablo),
// a two-digit group and a three-digit kind. An id is 16 characters: the
// type code, a six-digit serial and a two-digit suffix.
#pragma once

#include <windows.h>

#include <string>

const int kProgramPenrik = 533;
const int kProgramSablo = 433;

class CMtSoftParam {
public:
    virtual ~CMtSoftParam() = default;
    int GetProgramCode() const { return programCode_; }
    int GetGroup() const { return group_; }
    int GetKind() const { return kind_; }
    void SetProgramCode(int value) { programCode_ = value; }
    void SetGroup(int value) { group_ = value; }
    void SetKind(int value) { kind_ = value; }

private:
    int programCode_ = 0;
    int group_ = 0;
    int kind_ = 0;
};

class CMtIdParam {
public:
    virtual ~CMtIdParam() = default;

    // FALSE when the id has fewer than 15 characters or its type part does
    // not parse.
    static BOOL Parse(const std::string& id, CMtIdParam& out);

    const CMtSoftParam& GetSoftParam() const { return soft_; }
    int GetSerial() const { return serial_; }
    int GetSuffix() const { return suffix_; }
    void SetSoftParam(const CMtSoftParam& value) { soft_ = value; }
    void SetSerial(int value) { serial_ = value; }
    void SetSuffix(int value) { suffix_ = value; }

private:
    CMtSoftParam soft_;
    int serial_ = 0;
    int suffix_ = 0;
};

// FALSE for a text of fewer than 7 characters.
BOOL ParseType(const std::string& type, CMtSoftParam& out);
// The serial of an id as text (characters 8-13), empty for a short id.
std::string GetRealId(const std::string& id);

class CMtSoftHelper {
public:
    int GetProgramCode(const std::string& type);
    std::string GetSoftDisplayName(const std::string& type);
    std::string GetRegKeyPath(int programCode);
    // Integer part of the registry value "Ver"; 1 without the key.
    int GetVersion(int programCode);
    // <My Documents>\Velmora\<program> Ver<major> Settings
    BOOL GetSettingsFolder(std::string& folder, int programCode);
    std::string GetExecutablePath(int programCode);
    // The kind's subfolder below the settings folder (may be empty).
    void GetToolFolderName(const CMtSoftParam& param, std::string& subfolder);
    // The material folder of a type and the program's executable; TRUE only
    // when both exist.
    BOOL GetInstallFolder(std::string& exe, std::string& materialFolder, const std::string& type);
    // <material folder>\<name up to its first ".">
    BOOL GetInstalledPath(std::string& path, const std::string& type, const std::string& name);
    BOOL ReadRegText(HKEY root, const std::string& keyPath, const std::string& valueName, std::string& text);
};

// The tool-folder names of a program's tool kinds (kind 1 is entry 0).
int ToolFolderCount(int programCode);
const char* ToolFolderName(int programCode, int index);
// The program's key name ("Penrik", "Sablo"), or nullptr.
const char* ProgramKeyName(int programCode);
