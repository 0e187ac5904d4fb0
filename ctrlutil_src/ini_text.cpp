/*
 * Parses INI text strictly into a map of sections, each holding a map of keys to values, and
 * answers lookups from it. Parse splits the text into lines and rejects the whole input at the
 * first bad line: a malformed header, a key line outside a section, a duplicate section or key, or
 * padding at either end. Section and key names are stored upper-cased, so Find matches them
 * regardless of ASCII case. Parse clears first and returns at the first bad line, so a failed
 * Parse can leave sections_ partly filled.
 */
#include "ini_text.h"

#include <vector>

namespace {

// Only ASCII a to z change and other bytes pass through unchanged, so "Main" and "MAIN" become one
// name.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Non-empty, with nothing the system would trim or strip at either end.
bool IsBareText(const std::string& text) {
    return !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back());
}

// An empty value is allowed, so "key=" stores "". A quoted value is rejected, as is one with
// blanks at either end.
bool IsBareValue(const std::string& value) {
    if (value.empty()) return true;
    return IsBareText(value) && value.front() != '"' && value.front() != '\'';
}

// Splits on '\n' and drops one trailing '\r' from each line. For example, "a\r\nb\n" gives "a",
// "b" and "": the last empty line comes from start reaching text.size().
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool CPlainIniText::Parse(const std::string& text) {
    sections_.clear();
    // An embedded NUL byte rejects the whole input.
    if (text.find('\0') != std::string::npos) return false;
    std::map<std::string, std::string>* section = nullptr;
    for (const std::string& line : Lines(text)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A header needs at least one character between the brackets, so "[]" and "[x" both
            // fail.
            if (line.size() < 3 || line.back() != ']') return false;
            const std::string name = line.substr(1, line.size() - 2);
            if (!IsBareText(name) || name.find_first_of("[]") != std::string::npos) return false;
            auto added = sections_.emplace(UpperAscii(name), std::map<std::string, std::string>());
            if (!added.second) return false;
            section = &added.first->second;
            continue;
        }
        // The split is at the first '=', so "a=b=c" stores key "A" with value "b=c".
        const size_t equals = line.find('=');
        if (!section || equals == std::string::npos) return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // A key that begins with ';' is rejected rather than skipped as a comment.
        if (!IsBareText(key) || key.front() == ';' || !IsBareValue(value)) return false;
        if (!section->emplace(UpperAscii(key), value).second) return false;
    }
    return true;
}

bool CPlainIniText::Find(const std::string& section, const std::string& key, std::string* value) const {
    auto found = sections_.find(UpperAscii(section));
    if (found == sections_.end()) return false;
    auto entry = found->second.find(UpperAscii(key));
    if (entry == found->second.end()) return false;
    // value may be null, which only tests whether the key is present.
    if (value) *value = entry->second;
    return true;
}
