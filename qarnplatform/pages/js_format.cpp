/*
 * Turns ANSI strings into JSON text: EscapeJsonText escapes the inside of one string,
 * CJsDataFormat collects escaped "key":"value" pairs as an object, and CJsParamFormat joins
 * already formatted items as an array. Both Format methods go through Join, which brackets the
 * parts and puts a comma between neighbours.
 */
#include "js_format.h"

#include <windows.h>

#include <cstdio>

namespace {

std::string Join(const std::vector<std::string>& parts, char open, char close) {
    // No parts give an empty string, not {} or [].
    if (parts.empty()) return std::string();
    std::string text(1, open);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += ',';
        text += parts[i];
    }
    text += close;
    return text;
}

}  // namespace

std::string EscapeJsonText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (::IsDBCSLeadByte(c) && i + 1 < text.size()) {
            // A lead byte and its trail byte are one character: copied whole.
            out += text[i];
            out += text[++i];
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void CJsDataFormat::AddPair(const std::string& key, const std::string& value) {
    pairs_.push_back("\"" + EscapeJsonText(key) + "\":\"" + EscapeJsonText(value) + "\"");
}

std::string CJsDataFormat::Format() const { return Join(pairs_, '{', '}'); }

std::string CJsParamFormat::Format() const { return Join(items_, '[', ']'); }
