// Reading the web service's replies: an XML document whose root element, of
// any name, holds the reply's fields as child elements. Where the platform
// fixes the order of the fields, each is looked for after the one before.
#pragma once

#include <string>

#include "xml_document.h"

class CReplyFields {
public:
    // FALSE when the text is no XML document with a root element.
    bool Load(const std::string& text);
    // Back before the root's first child.
    void Restart();
    // The text of the next child of that name after the current one, exactly
    // as it stands (blanks kept); the position stays where it was when there
    // is none.
    bool Next(const char* name, std::string* text);
    // The first child of that name anywhere among the root's children.
    bool Find(const char* name, std::string* text);

private:
    CXmlDocument xml_;
    bool loaded_ = false;
};

// Reply codes: only a text that is exactly the decimal spelling of a number
// from lowest to highest gives its value ("0", "-1"; not "", " 0", "0x",
// "+1", "007"). The C library's conversion would read "", "ok" and "0x" as
// 0, that is as success.
bool ReadReplyCode(const std::string& text, int lowest, int highest, int* code);
