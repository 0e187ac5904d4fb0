// Readers of a material package's description: the ".xml" files of an
// unpacked outer package whose root element is BaseInfo.
#pragma once

#include <string>

class CMtWebProcess {
public:
    virtual ~CMtWebProcess() = default;

    std::string ReadName(const std::string& folder);
    std::string ReadGuid(const std::string& folder);
    std::string ReadId(const std::string& folder);
    std::string ReadScore(const std::string& folder);
    // "0" when no description has a Version, or it is empty.
    std::string ReadVersion(const std::string& folder);
    // SoftType + "01" + MtType padded to three digits (MtType only when it
    // follows SoftType); empty without SoftType.
    std::string ReadType(const std::string& folder);

private:
    std::string ReadElement(const std::string& folder, const char* element);
};
