// INI files whose section names, key names and values are each stored as
// the DES hex text of the plain text (program-wide key). Every file the
// program writes through this class is enciphered; there is no plain mode.
#pragma once

#include <string>
#include <vector>

// One entry in plain text, as WriteString takes it.
struct CIniEntry {
    std::string section;
    std::string key;
    std::string value;
};

class CCryptIniOperate {
public:
    void SetFilePath(const std::string& path);

    // Copies the plain value (or the default) into *value and returns the
    // count the system's read reports for the enciphered text.
    unsigned long ReadString(const std::string& section, const std::string& key,
                             std::string* value, const std::string& defaultText);

    // Non-zero on success; creates file, section and key as needed.
    int WriteString(const std::string& section, const std::string& key, const std::string& value);

    // True when the file holds every one of the entries with exactly the
    // text WriteString would store, so that writing them would change
    // nothing. Reads the file once. False for a file that is missing, cannot
    // be read, is not in the plain form the system writes (ini_text.h), or
    // lacks or differs in any entry, and for an entry WriteString refuses.
    bool HoldsStrings(const std::vector<CIniEntry>& entries) const;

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
