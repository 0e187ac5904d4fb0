/*
 * CReplyFields walks the root's children of an XML reply with one shared position. Load parses the
 * text and steps inside the root. Find searches from the first child, and Next searches from just
 * past the last match, so ordered fields are read by one Find or Restart and then Next calls.
 * ReadReplyCode turns a field's text into a checked number.
 */
#include "reply_fields.h"

bool CReplyFields::Load(const std::string& text) {
    loaded_ = xml_.LoadBytes(text);
    Restart();
    return loaded_;
}

void CReplyFields::Restart() {
    if (!loaded_) return;
    xml_.ResetPos();
    loaded_ = xml_.FindElem() && xml_.IntoElem();
}

bool CReplyFields::Next(const char* name, std::string* text) {
    if (!loaded_ || !xml_.FindElem(name)) return false;
    *text = xml_.GetExactData();  // codes compare exactly, blanks included
    return true;
}

bool CReplyFields::Find(const char* name, std::string* text) {
    Restart();
    return Next(name, text);
}

bool ReadReplyCode(const std::string& text, int lowest, int highest, int* code) {
    const size_t first = text.size() > 1 && text[0] == '-' ? 1 : 0;
    // Nine digits at most keep std::stol within even a 32-bit long; a lone "-" gets first 0 and
    // fails on its sign in the loop below.
    if (first == text.size() || text.size() - first > 9) return false;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const long value = std::stol(text);
    // One spelling per number: "-0" and "007" are no codes.
    if (value < lowest || value > highest || std::to_string(value) != text) return false;
    *code = static_cast<int>(value);
    return true;
}
