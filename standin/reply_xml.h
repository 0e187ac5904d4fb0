// The platform's replies: an XML document whose root holds the fields as
// children, in the order they are added (clients read them in order).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace standin {

class XmlReply {
public:
    XmlReply& Add(const std::string& name, const std::string& text);
    XmlReply& Add(const std::string& name, long number);
    // A child that holds children of its own.
    XmlReply& Add(const std::string& name, const XmlReply& inner);
    std::string Document(const std::string& rootName = "root") const;

private:
    std::string Inner() const;
    std::vector<std::pair<std::string, std::string>> children_;  // name, mark-up
};

std::string XmlEscape(const std::string& text);

}  // namespace standin
