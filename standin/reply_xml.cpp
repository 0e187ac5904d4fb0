/*
 * Builds XML replies as a flat list of name and mark-up pairs. Text children are escaped when
 * added, a nested reply is stored as its inner mark-up rendered at that moment, and Document wraps
 * everything in a root after an XML declaration.
 */
#include "reply_xml.h"

namespace standin {

// Only these four characters change; apostrophes and all other bytes, UTF-8 included, pass through
// as they are.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

XmlReply& XmlReply::Add(const std::string& name, const std::string& text) {
    children_.emplace_back(name, XmlEscape(text));
    return *this;
}

XmlReply& XmlReply::Add(const std::string& name, long number) {
    return Add(name, std::to_string(number));
}

XmlReply& XmlReply::Add(const std::string& name, const XmlReply& inner) {
    children_.emplace_back(name, inner.Inner());
    return *this;
}

std::string XmlReply::Inner() const {
    std::string out;
    for (const auto& child : children_) out += "<" + child.first + ">" + child.second + "</" + child.first + ">";
    return out;
}

std::string XmlReply::Document(const std::string& rootName) const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + rootName + ">" + Inner() + "</" + rootName + ">\n";
}

}  // namespace standin
