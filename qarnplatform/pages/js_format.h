// JSON texts for the store page's script function "getIdsStatus": an object
// of string pairs, and an array of finished items. Texts are ANSI (GBK);
// escaping steps over double-byte characters, so a trail byte that happens
// to be a quotation mark or a reverse solidus stays part of its character.
#pragma once

#include <string>
#include <vector>

class CJsDataFormat {
public:
    virtual ~CJsDataFormat() = default;
    // Appends "key":"value", both escaped; a key may repeat.
    void AddPair(const std::string& key, const std::string& value);
    void Clear() { pairs_.clear(); }
    // "{pairs joined with ,}", or empty when there are none.
    std::string Format() const;

private:
    std::vector<std::string> pairs_;
};

class CJsParamFormat {
public:
    virtual ~CJsParamFormat() = default;
    // Appends the item unchanged (a CJsDataFormat's Format output).
    void Add(const std::string& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    // "[items joined with ,]", or empty when there are none.
    std::string Format() const;

private:
    std::vector<std::string> items_;
};

// The text as the inside of a JSON string: quotation mark and reverse
// solidus escaped, control characters as \u00XX; double-byte characters of
// the ANSI code page are copied whole.
std::string EscapeJsonText(const std::string& text);
