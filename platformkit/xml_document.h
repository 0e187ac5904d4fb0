// XML documents through MSXML 6 (COM), read with a cursor in the manner of
// a markup class: find an element among the siblings after the current one,
// step into it, read its text, step out again.
//
// Documents come from packages and replies: a document type declaration is
// refused before MSXML sees the text, and the parser runs with DTDs
// prohibited and external resources unresolved.
#pragma once

#include <string>

struct IXMLDOMDocument2;
struct IXMLDOMNode;

class CXmlDocument {
public:
    CXmlDocument();
    virtual ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // The file at the ANSI path. FALSE when it cannot be read, holds a DTD or
    // is not well-formed XML.
    bool Load(const std::string& path);
    // XML text in its own encoding (its declaration, else UTF-8); text that
    // declares the Chinese code page under any of its names is read through
    // code page 936.
    bool LoadBytes(const std::string& bytes);

    // Starts again before the root element.
    void ResetPos();
    // Moves to the next element after the current one (among its siblings)
    // with the name, matched exactly; an empty name takes any element.
    bool FindElem(const std::string& name = std::string());
    // The current element becomes the parent; the position is before its
    // first child.
    bool IntoElem();
    // Back to the parent element as the current one.
    bool OutOfElem();
    // The current element's text, in the ANSI code page.
    std::string GetData() const;
    // The current element's own text exactly as the document holds it
    // (blanks at either end kept), in the ANSI code page.
    std::string GetExactData() const;

private:
    void Release();
    static void SetNode(IXMLDOMNode*& slot, IXMLDOMNode* node);

    bool comStarted_;
    IXMLDOMDocument2* document_;
    IXMLDOMNode* parent_;   // the document itself at the top level
    IXMLDOMNode* current_;  // nullptr before the first child
};
