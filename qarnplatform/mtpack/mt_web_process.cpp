/*
 * Reads fields of a material description from the folder's ".xml" files. Each file is loaded in
 * turn, and the first one with a BaseInfo element that holds the wanted child answers. ReadType
 * builds its code from two elements of the same file.
 */
#include "mt_web_process.h"

#include <windows.h>

#include <vector>

#include "file_utils.h"
#include "xml_document.h"

namespace {

// The ".xml" files of the folder, in the order the file system lists them.
std::vector<std::string> DescriptionFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const FolderEntry& entry : ListFolder(folder, "*.xml")) {
        if (!entry.isFolder) files.push_back(folder + "\\" + entry.name);
    }
    return files;
}

}  // namespace

// A file that cannot be loaded, has no BaseInfo or lacks the element is passed over, so a later
// file can still answer. Empty when no file does.
std::string CMtWebProcess::ReadElement(const std::string& folder, const char* element) {
    for (const std::string& file : DescriptionFiles(folder)) {
        CXmlDocument document;
        if (!document.Load(file) || !document.FindElem("BaseInfo")) continue;
        document.IntoElem();
        if (document.FindElem(element)) return document.GetData();
    }
    return std::string();
}

std::string CMtWebProcess::ReadName(const std::string& folder) { return ReadElement(folder, "Name"); }
std::string CMtWebProcess::ReadGuid(const std::string& folder) { return ReadElement(folder, "guid"); }
std::string CMtWebProcess::ReadId(const std::string& folder) { return ReadElement(folder, "Id"); }
std::string CMtWebProcess::ReadScore(const std::string& folder) { return ReadElement(folder, "Score"); }

std::string CMtWebProcess::ReadVersion(const std::string& folder) {
    std::string version = ReadElement(folder, "Version");
    return version.empty() ? "0" : version;
}

std::string CMtWebProcess::ReadType(const std::string& folder) {
    for (const std::string& file : DescriptionFiles(folder)) {
        CXmlDocument document;
        if (!document.Load(file) || !document.FindElem("BaseInfo")) continue;
        document.IntoElem();
        // A file without SoftType is passed over even when it has MtType.
        if (!document.FindElem("SoftType")) continue;
        std::string type = document.GetData() + "01";
        // Only a kind that follows SoftType counts.
        if (document.FindElem("MtType")) {
            std::string kind = document.GetData();
            // Padded on the left: "7" becomes "007", so SoftType "3" gives "301007"; a kind of
            // three or more characters is kept whole.
            if (kind.size() < 3) kind.insert(0, 3 - kind.size(), '0');
            type += kind;
        }
        return type;
    }
    return std::string();
}
