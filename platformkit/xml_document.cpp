/*
 * Loads XML into an MSXML 6 DOM and walks it with a two-node cursor. LoadBytes refuses empty,
 * oversized or DOCTYPE-bearing input, recodes text declared as Chinese to UTF-8, and hands the
 * bytes to a DOM with DTDs prohibited; Load reads the file first. parent_ and current_ each hold
 * one COM reference and change only through SetNode. FindElem advances current_ among parent_'s
 * children, IntoElem and OutOfElem shift the pair down or up, and GetData and GetExactData read
 * current_. COM is initialised per object and uninitialised in the destructor only when that
 * initialisation succeeded.
 */
#include "xml_document.h"

#include <windows.h>
#include <objbase.h>
#include <msxml2.h>

#include <vector>

#include "text_encoding.h"

namespace {

// MSXML 6's document class and the document interface with setProperty.
const CLSID kClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
const IID kIidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// The file reader and LoadBytes both refuse anything over 16 MiB.
const size_t kMaxDocumentBytes = 16 * 1024 * 1024;

std::string BstrToAnsi(BSTR text) {
    if (!text) return std::string();
    return WideToAnsi(std::wstring(text, SysStringLen(text)));
}

// Reads the whole file into bytes. It returns false when the file cannot be opened, is over the
// limit or is read short. An empty file returns true with no bytes, and LoadBytes then refuses it.
bool ReadFileBytes(const std::string& path, std::string& bytes) {
    HANDLE file = CreateFileW(AnsiToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // The sign check comes before the unsigned cast, so a negative size cannot pass as a huge one.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= kMaxDocumentBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // &bytes[0] is taken only for a non-empty string; a zero-length file skips ReadFile.
        ok = bytes.empty() ||
             (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

// A document type declaration in any of the encodings a description may
// use: single-byte text, or UTF-16 in either byte order.
bool HoldsDoctype(const std::string& bytes) {
    static const char kMarker[] = "!DOCTYPE";
    const size_t length = sizeof kMarker - 1;
    // Step 1 scans single-byte text. Step 2, at offsets 0 and 1, takes every other byte, which
    // gathers the ASCII halves of UTF-16 in either byte order. Each pass upper-cases ASCII
    // letters, so lower-case forms are found too. Example: "<\0!\0d\0o\0..." at step 2, offset 0
    // narrows to "<!DO...".
    for (size_t step = 1; step <= 2; ++step) {
        for (size_t offset = 0; offset < step; ++offset) {
            std::string narrowed;
            for (size_t i = offset; i < bytes.size(); i += step) {
                char c = bytes[i];
                narrowed += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
            if (narrowed.find(kMarker, 0, length) != std::string::npos) return true;
        }
    }
    return false;
}

// Descriptions written on Chinese systems often declare "gb2312", which not
// every MSXML reads (Wine's does not). Such text is turned into UTF-8 here,
// through the Chinese code page, with its declaration changed to match.
std::string ChineseToUtf8(const std::string& bytes) {
    // Only text that starts with an XML declaration is considered; a byte-order mark or a leading
    // blank leaves the text unchanged.
    if (bytes.compare(0, 5, "<?xml") != 0) return bytes;
    size_t end = bytes.find("?>");
    if (end == std::string::npos) return bytes;
    std::string declaration = bytes.substr(0, end);
    size_t key = declaration.find("encoding");
    if (key == std::string::npos) return bytes;
    size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string::npos) return bytes;
    // The closing quote must be the same character as the opening one, so both single- and
    // double-quoted values are read.
    size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string::npos) return bytes;
    std::string name = declaration.substr(open + 1, close - open - 1);
    static const char* const kAliases[] = {"gb2312", "gbk", "cp936", "x-gbk", "windows-936"};
    bool chinese = false;
    // Names compare case-insensitively, so "GB2312" matches as well.
    for (const char* alias : kAliases) chinese = chinese || _stricmp(name.c_str(), alias) == 0;
    if (!chinese) return bytes;

    const int kChineseCodePage = 936;
    int wideLength = MultiByteToWideChar(kChineseCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // Text the code page cannot convert is passed on unchanged for MSXML to judge.
    if (wideLength <= 0) return bytes;
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(kChineseCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], wideLength);
    std::string utf8 = WideToUtf8(wide);
    // The declaration is ASCII, so it sits at the same place in the UTF-8 text.
    return utf8.replace(open + 1, close - open - 1, "UTF-8");
}

}  // namespace

CXmlDocument::CXmlDocument() : comStarted_(false), document_(nullptr), parent_(nullptr), current_(nullptr) {
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted_ = result == S_OK || result == S_FALSE;  // else COM runs in another mode already
}

CXmlDocument::~CXmlDocument() {
    Release();
    // S_FALSE also counts as an initialisation, so CoUninitialize balances both it and S_OK.
    if (comStarted_) CoUninitialize();
}

// AddRef comes before Release, so a node that only this slot holds survives being assigned to the
// slot again.
void CXmlDocument::SetNode(IXMLDOMNode*& slot, IXMLDOMNode* node) {
    if (node) node->AddRef();
    if (slot) slot->Release();
    slot = node;
}

// Cursor nodes are dropped before the document. Every pointer is null afterwards, so a second call
// does nothing.
void CXmlDocument::Release() {
    SetNode(current_, nullptr);
    SetNode(parent_, nullptr);
    if (document_) document_->Release();
    document_ = nullptr;
}

bool CXmlDocument::Load(const std::string& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        // A failed read also discards the previous document, as a failed parse does.
        Release();
        return false;
    }
    return LoadBytes(bytes);
}

bool CXmlDocument::LoadBytes(const std::string& bytes) {
    Release();
    // Release runs first, so any refusal leaves the object empty rather than still on the old
    // document.
    if (bytes.empty() || bytes.size() > kMaxDocumentBytes || HoldsDoctype(bytes)) return false;

    IXMLDOMDocument2* document = nullptr;
    if (FAILED(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2,
                                reinterpret_cast<void**>(&document)))) {
        return false;
    }
    // A synchronous load with no validation and no external fetches, all set before load is
    // called.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    VARIANT prohibit;
    VariantInit(&prohibit);
    prohibit.vt = VT_BOOL;
    // With ProhibitDTD set to true, MSXML fails the parse on any DTD.
    prohibit.boolVal = VARIANT_TRUE;
    BSTR property = SysAllocString(L"ProhibitDTD");
    document->setProperty(property, prohibit);
    SysFreeString(property);

    // The bytes go in as a byte array: MSXML then reads the encoding from
    // the declaration, and the file is not read a second time.
    const std::string text = ChineseToUtf8(bytes);
    // A one-dimensional byte array with lower bound 0 and one element per byte of text.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(text.size()));
    bool loaded = false;
    if (array) {
        void* data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
            memcpy(data, text.data(), text.size());
            SafeArrayUnaccessData(array);
            VARIANT source;
            VariantInit(&source);
            source.vt = VT_ARRAY | VT_UI1;
            source.parray = array;
            VARIANT_BOOL success = VARIANT_FALSE;
            loaded = SUCCEEDED(document->load(source, &success)) && success == VARIANT_TRUE;
        }
        // source is never cleared with VariantClear, so this is the only place the array is
        // destroyed.
        SafeArrayDestroy(array);
    }
    // On failure the new document is released and document_ stays null, as Release left it.
    if (!loaded) {
        document->Release();
        return false;
    }
    document_ = document;
    // Places the cursor before the root: parent_ is the document node and current_ is null.
    ResetPos();
    return true;
}

void CXmlDocument::ResetPos() {
    SetNode(current_, nullptr);
    SetNode(parent_, document_);
}

bool CXmlDocument::FindElem(const std::string& name) {
    if (!parent_) return false;
    const std::wstring wanted = AnsiToWide(name);
    IXMLDOMNode* node = nullptr;
    // With a current element the search starts after it, otherwise at parent_'s first child, so
    // repeated calls walk the siblings in turn. Example: with children <a/><b/><a/>, two calls to
    // FindElem("a") stop at the first a and then at the third child.
    if (current_) current_->get_nextSibling(&node);
    else parent_->get_firstChild(&node);
    while (node) {
        DOMNodeType type = NODE_INVALID;
        node->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            BSTR nodeName = nullptr;
            node->get_nodeName(&nodeName);
            // The comparison is case-sensitive and exact; comments, text and processing
            // instructions are skipped over.
            bool match = wanted.empty() || (nodeName && wanted == std::wstring(nodeName, SysStringLen(nodeName)));
            SysFreeString(nodeName);
            if (match) {
                SetNode(current_, node);
                // SetNode took its own reference, so the one returned by get_firstChild or
                // get_nextSibling is dropped.
                node->Release();
                return true;
            }
        }
        IXMLDOMNode* next = nullptr;
        node->get_nextSibling(&next);
        node->Release();
        node = next;
    }
    // With no match current_ does not move, so a later FindElem with another name starts from the
    // same place.
    return false;
}

bool CXmlDocument::IntoElem() {
    if (!current_) return false;
    SetNode(parent_, current_);
    SetNode(current_, nullptr);
    return true;
}

bool CXmlDocument::OutOfElem() {
    // At the top level there is nothing to leave; the comparison needs the IXMLDOMNode view of
    // document_.
    if (!parent_ || parent_ == static_cast<IXMLDOMNode*>(document_)) return false;
    IXMLDOMNode* above = nullptr;
    parent_->get_parentNode(&above);
    if (!above) return false;
    // The old parent becomes current, so a following FindElem goes on with its next sibling.
    SetNode(current_, parent_);
    SetNode(parent_, above);
    above->Release();
    return true;
}

std::string CXmlDocument::GetData() const {
    if (!current_) return std::string();
    BSTR data = nullptr;
    // get_text gives the text of the element together with all of its descendants.
    current_->get_text(&data);
    std::string text = BstrToAnsi(data);
    SysFreeString(data);
    return text;
}

std::string CXmlDocument::GetExactData() const {
    if (!current_) return std::string();
    std::wstring text;
    IXMLDOMNode* child = nullptr;
    // Only direct text and CDATA children are joined, in document order; text inside child
    // elements is left out. Example: <a>x<b>y</b>z</a> gives "xz".
    current_->get_firstChild(&child);
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
            VARIANT value;
            VariantInit(&value);
            if (SUCCEEDED(child->get_nodeValue(&value)) && value.vt == VT_BSTR && value.bstrVal) {
                text.append(value.bstrVal, SysStringLen(value.bstrVal));
            }
            VariantClear(&value);
        }
        IXMLDOMNode* next = nullptr;
        child->get_nextSibling(&next);
        child->Release();
        child = next;
    }
    return WideToAnsi(text);
}
