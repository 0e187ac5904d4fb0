// INI files whose section names, key names and values are each stored as
// the DES hex text of the plain text (program-wide key). Every file the
// program writes through this class is enciphered; there is no plain mode.
#pragma once

#include <string>

class CCryptIniOperate {
public:
    void SetFilePath(const std::string& path);

    // Copies the plain value (or the default) into *value and returns the
    // count the system's read reports for the enciphered text.
    unsigned long ReadString(const std::string& section, const std::string& key,
                             std::string* value, const std::string& defaultText);

    // Non-zero on success; creates file, section and key as needed.
    int WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Values of any length, read whole (the list of local accounts grows
    // past what the plain reads and writes carry). A missing value reads as
    // empty; ReadLongString answers FALSE only when the text found cannot be
    // deciphered.
    bool ReadLongString(const std::string& section, const std::string& key, std::string* value);
    int WriteLongString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string filePath_;
};

// Plain private-profile access of one value; base of the per-user accessor.
class CCommonIniOperate {
public:
    virtual ~CCommonIniOperate() = default;

    unsigned long GetValue(const std::string& section, const std::string& key,
                           const std::string& defaultText, char* buffer, unsigned long size,
                           const std::string& file);
    int SetValue(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file);
    std::string GetDataRoot();
};
