// The updater's XML files: a small reader for the plain documents the
// update server and the updater write (elements and text; attributes are
// skipped; a document type declaration is refused), and a writer that puts
// the declaration line and the "updater" root in front.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CUXmlElement {
    std::wstring name;
    std::wstring text;  // the element's own text, entities decoded
    std::vector<CUXmlElement> children;

    const CUXmlElement* Child(const std::wstring& childName) const;
    std::wstring ChildText(const std::wstring& childName) const;
};

// False for text that is not one well-formed element tree, holds a DTD, or
// is nested deeper than the reader allows.
bool ParseXmlText(const std::string& utf8, CUXmlElement* root);
// False also when the file is missing or larger than a version list can be.
bool LoadXmlFile(const std::wstring& path, CUXmlElement* root);

// An "updater" document, children in the order they are added.
class CUXmlWriter {
public:
    void Add(const std::wstring& name, const std::wstring& text);
    // An element holding child elements with texts.
    void AddGroup(const std::wstring& name, const std::vector<std::pair<std::wstring, std::wstring>>& children);
    std::string Text() const;
    // Written beside the target and moved over it, so a failed write leaves
    // the old file whole.
    bool Save(const std::wstring& path) const;

private:
    std::wstring body_;
};

bool WriteWholeFileAtomically(const std::wstring& path, const std::string& bytes);
// Creates or replaces the file with the bytes and flushes it to the disk;
// false on any failure (a part may be left).
bool WriteFileThrough(const std::wstring& path, const std::string& bytes);
bool ReadWholeFile(const std::wstring& path, std::string* bytes, size_t limit);
