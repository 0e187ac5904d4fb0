/*
 * Reads and writes the updater's small XML files. XmlReader is a recursive parser over a UTF-8
 * byte string that builds a CUXmlElement tree of names, joined text and children. It skips
 * attributes, comments and processing instructions, and it refuses declarations, oversized
 * documents and nesting past kMaxDepth. CUXmlWriter collects escaped child elements under an
 * updater root. Save writes the document to a flushed temporary file and then renames it over the
 * target.
 */
#include "update_xml.h"

#include <windows.h>

#include "text_encoding.h"

namespace {

// The size is checked before parsing and the depth at each element, so an oversized or deeply
// nested file fails instead of exhausting memory or stack.
const size_t kMaxDocumentBytes = 4 * 1024 * 1024;
const int kMaxDepth = 32;

class XmlReader {
public:
    explicit XmlReader(const std::string& text) : text_(text) {}

    bool Document(CUXmlElement* root) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        if (!SkipMisc()) return false;
        if (!Element(root, 0)) return false;
        // Only blanks, comments and processing instructions may follow the root; trailing text or
        // a second element makes the document fail.
        return SkipMisc() && pos_ == text_.size();
    }

private:
    // When pos_ equals the text size, compare checks zero characters, so the test is false at the
    // end for any non-empty literal.
    bool StartsWith(const char* literal) const { return text_.compare(pos_, strlen(literal), literal) == 0; }

    void SkipBlanks() {
        while (pos_ < text_.size() && strchr(" \t\r\n", text_[pos_]) && text_[pos_]) ++pos_;
    }

    bool SkipPast(const char* end) {
        size_t found = text_.find(end, pos_);
        if (found == std::string::npos) return false;
        pos_ = found + strlen(end);
        return true;
    }

    // Blanks, processing instructions and comments between elements; a DTD
    // or any other declaration is refused.
    bool SkipMisc() {
        for (;;) {
            SkipBlanks();
            if (StartsWith("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("<!")) {
                return false;
            } else {
                return true;
            }
        }
    }

    bool Name(std::string* name) {
        size_t start = pos_;
        while (pos_ < text_.size() && !strchr(" \t\r\n/>=", text_[pos_])) ++pos_;
        *name = text_.substr(start, pos_ - start);
        return !name->empty();
    }

    bool Element(CUXmlElement* element, int depth) {
        // Depth is 0 at the root, so up to kMaxDepth + 1 levels are accepted.
        if (depth > kMaxDepth || !StartsWith("<")) return false;
        ++pos_;
        std::string name;
        if (!Name(&name)) return false;
        element->name = Utf8ToWide(name);
        // Attributes: skipped, but they must be well-formed.
        for (;;) {
            SkipBlanks();
            if (StartsWith("/>")) {
                pos_ += 2;
                return true;
            }
            if (StartsWith(">")) {
                ++pos_;
                break;
            }
            std::string attribute;
            if (!Name(&attribute)) return false;
            SkipBlanks();
            if (!StartsWith("=")) return false;
            ++pos_;
            SkipBlanks();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) return false;
            char quote = text_[pos_++];
            // An attribute value runs to the next matching quote, and its content is not examined.
            size_t close = text_.find(quote, pos_);
            if (close == std::string::npos) return false;
            pos_ = close + 1;
        }
        std::string content;
        for (;;) {
            if (pos_ >= text_.size()) return false;
            if (StartsWith("</")) {
                pos_ += 2;
                std::string closing;
                if (!Name(&closing) || closing != name) return false;
                SkipBlanks();
                if (!StartsWith(">")) return false;
                ++pos_;
                // Every text run, CDATA section and entity in the element is joined here,
                // including the blanks around child elements.
                element->text = Utf8ToWide(content);
                return true;
            }
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("<![CDATA[")) {
                size_t start = pos_ + 9;
                size_t end = text_.find("]]>", start);
                if (end == std::string::npos) return false;
                content += text_.substr(start, end - start);
                pos_ = end + 3;
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (StartsWith("<!")) {
                return false;
            } else if (StartsWith("<")) {
                element->children.emplace_back();
                if (!Element(&element->children.back(), depth + 1)) return false;
            } else if (StartsWith("&")) {
                if (!Entity(&content)) return false;
            } else {
                content += text_[pos_++];
            }
        }
    }

    bool Entity(std::string* out) {
        size_t end = text_.find(';', pos_);
        // end - pos_ includes the ampersand, so the name between & and ; may have at most 11
        // characters. A missing semicolon fails.
        if (end == std::string::npos || end - pos_ > 12) return false;
        std::string name = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        static const std::pair<const char*, const char*> kNamed[] = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        for (const auto& named : kNamed) {
            if (name == named.first) {
                *out += named.second;
                return true;
            }
        }
        if (name.size() < 2 || name[0] != '#') return false;
        // Example: "&#x41;" gives the name "#x41", read from offset 2 in base 16; "&#65;" is read
        // from offset 1 in base 10. Digits strtoul cannot read give 0, which the next line
        // refuses.
        unsigned long code = name[1] == 'x' ? strtoul(name.c_str() + 2, nullptr, 16) : strtoul(name.c_str() + 1, nullptr, 10);
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        std::wstring wide;
        if (code >= 0x10000) {
            // Example: 0x1F600 minus 0x10000 is 0xF600. Its top bits 0x3D give 0xD83D and its low
            // ten bits 0x200 give 0xDE00, the UTF-16 pair that WideToUtf8 joins into one
            // character.
            code -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
        *out += WideToUtf8(wide);
        return true;
    }

    // This is a reference, so the reader must not outlive the string; ParseXmlText keeps it alive
    // for the call.
    const std::string& text_;
    size_t pos_ = 0;
};

// Apostrophes stay as they are, which is valid in element text, the only place the writer puts
// escaped values.
std::wstring Escape(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// Returns the first child with that name; later duplicates are never seen.
const CUXmlElement* CUXmlElement::Child(const std::wstring& childName) const {
    for (const CUXmlElement& child : children) {
        if (child.name == childName) return &child;
    }
    return nullptr;
}

std::wstring CUXmlElement::ChildText(const std::wstring& childName) const {
    const CUXmlElement* child = Child(childName);
    // A missing child and an empty one both give an empty string.
    return child ? child->text : std::wstring();
}

bool ParseXmlText(const std::string& utf8, CUXmlElement* root) {
    *root = CUXmlElement();
    if (utf8.size() > kMaxDocumentBytes) return false;
    XmlReader reader(utf8);
    return reader.Document(root);
}

bool ReadWholeFile(const std::wstring& path, std::string* bytes, size_t limit) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // The size is checked before reading, so a file over the limit fails without a buffer being
    // allocated. An empty file succeeds with no bytes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<unsigned long long>(size.QuadPart) <= limit;
    if (ok) {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes->empty() ||
             (ReadFile(file, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &read, nullptr) && read == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

bool LoadXmlFile(const std::wstring& path, CUXmlElement* root) {
    std::string bytes;
    return ReadWholeFile(path, &bytes, kMaxDocumentBytes) && ParseXmlText(bytes, root);
}

void CUXmlWriter::Add(const std::wstring& name, const std::wstring& text) {
    body_ += L"<" + name + L">" + Escape(text) + L"</" + name + L">\r\n";
}

void CUXmlWriter::AddGroup(const std::wstring& name,
                           const std::vector<std::pair<std::wstring, std::wstring>>& children) {
    body_ += L"<" + name + L">";
    for (const auto& child : children) {
        body_ += L"<" + child.first + L">" + Escape(child.second) + L"</" + child.first + L">";
    }
    body_ += L"</" + name + L">\r\n";
}

std::string CUXmlWriter::Text() const {
    // Every written document has the root updater, which ReadInstallType and CompareVersion check
    // for.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater>\r\n" + WideToUtf8(body_) + "</updater>\r\n";
}

bool CUXmlWriter::Save(const std::wstring& path) const { return WriteWholeFileAtomically(path, Text()); }

bool WriteWholeFileAtomically(const std::wstring& path, const std::string& bytes) {
    const std::wstring temporary = path + L".new";
    // The target is replaced only by a complete, flushed file; on any failure the temporary file
    // is removed.
    bool ok = WriteFileThrough(temporary, bytes) &&
              MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

bool WriteFileThrough(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    // FlushFileBuffers runs even after a failed write, and either failure makes the call fail.
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    return ok;
}
