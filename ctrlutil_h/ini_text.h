// The entries of an INI file's text, for checking a whole file in one read
// instead of asking the system for one entry at a time. Only the plain form
// that the system's profile writes leave is understood: "[section]" lines
// and "key=value" lines, each section once and each key once within it,
// nothing around the names, the values unquoted.
#pragma once

#include <map>
#include <string>

class CPlainIniText {
public:
    // FALSE when the text holds anything else (a comment, spaces around a
    // name or value, a quoted value, a key outside any section, a name
    // given twice, a zero byte): such a file must be read the system's way.
    bool Parse(const std::string& text);

    // The value of the key in the section (names compared as the system
    // compares them, without regard to ASCII case); FALSE when absent.
    bool Find(const std::string& section, const std::string& key, std::string* value) const;

private:
    std::map<std::string, std::map<std::string, std::string>> sections_;  // by upper-case names
};
