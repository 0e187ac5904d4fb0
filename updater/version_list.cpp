/*
 * Reads and writes the version list as XML: three version texts, then a URL element followed by
 * its entries, once for files and once for packages. It also holds the checks that every entry has
 * a name that stays inside its folder and a 64-digit lower-case hex hash. IsUsableList applies
 * those checks to every entry of both groups.
 */
#include "version_list.h"

#include "device_name.h"
#include "update_xml.h"
#include "wide_text.h"

namespace {

// Only entries after the URL element count, so any entry placed before it is dropped. A second URL
// element replaces the first, and entries keep being added after it.
void ReadEntries(const CUXmlElement& root, const std::wstring& urlName, const std::wstring& entryName,
                 std::wstring* url, std::vector<CUListEntry>* entries) {
    bool afterUrl = false;
    for (const CUXmlElement& child : root.children) {
        if (child.name == urlName) {
            *url = child.text;
            afterUrl = true;
        } else if (child.name == entryName && afterUrl) {
            entries->push_back({child.ChildText(L"name"), child.ChildText(L"hash")});
        }
    }
}

// The URL is written before the entries, the order ReadEntries needs in order to find the entries
// again.
void WriteEntries(CUXmlWriter* writer, const std::wstring& urlName, const std::wstring& url,
                  const std::wstring& entryName, const std::vector<CUListEntry>& entries) {
    writer->Add(urlName, url);
    for (const CUListEntry& entry : entries) writer->AddGroup(entryName, {{L"name", entry.name}, {L"hash", entry.hash}});
}

}  // namespace

// The list is reset before loading, so on false the caller holds an empty list rather than stale
// values.
bool ReadVersionList(const std::wstring& path, CUVersionList* list) {
    *list = CUVersionList();
    CUXmlElement root;
    if (!LoadXmlFile(path, &root) || root.name != L"updater") return false;
    list->mversion = root.ChildText(L"mversion");
    list->subversion = root.ChildText(L"subversion");
    list->lowversion = root.ChildText(L"lowversion");
    ReadEntries(root, L"file_url", L"file", &list->fileUrl, &list->files);
    ReadEntries(root, L"package_url", L"package", &list->packageUrl, &list->packages);
    return true;
}

bool WriteVersionList(const std::wstring& path, const CUVersionList& list) {
    CUXmlWriter writer;
    writer.Add(L"mversion", list.mversion);
    writer.Add(L"subversion", list.subversion);
    writer.Add(L"lowversion", list.lowversion);
    WriteEntries(&writer, L"file_url", list.fileUrl, L"file", list.files);
    WriteEntries(&writer, L"package_url", list.packageUrl, L"package", list.packages);
    return writer.Save(path);
}

bool IsContentHash(const std::wstring& hash) {
    // Upper-case digits are refused: an 'A' anywhere in the 64 places returns false.
    if (hash.size() != 64) return false;
    for (wchar_t c : hash) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    return true;
}

bool IsSafeEntryName(const std::wstring& name) {
    if (name.empty() || name.size() > 200) return false;
    if (name[0] == L'\\' || name[0] == L'/') return false;
    // Refusing ':' also rules out drive-relative names such as "C:x" and alternate data streams
    // such as "a:b".
    if (name.find_first_of(L":*?\"<>|") != std::wstring::npos) return false;
    for (wchar_t c : name) {
        // Control characters below 32, including embedded NUL, are refused.
        if (c < 32) return false;
    }
    size_t start = 0;
    // The loop runs while start equals the size too, so a trailing separator gives an empty last
    // part and is refused: "a\\" splits into "a" and "". A doubled separator fails the same way.
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = name.size();
        std::wstring part = name.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        // Trailing dots and blanks vanish on Windows, so "..." or "a. " would
        // name another file than it seems to.
        if (part.back() == L'.' || part.back() == L' ') return false;
        // "NUL" or "sub\\aux.dat" would open a device, not a file.
        if (IsDeviceName(part)) return false;
        start = end + 1;
    }
    // The comparison ignores case, so "FILES.XML" is refused. Only the whole name is compared, so
    // "sub\\files.xml" passes.
    return !EqualsNoCase(name, L"files.xml");
}

bool IsUsableList(const CUVersionList& list) {
    // One bad entry in either group rejects the whole list.
    for (const auto* entries : {&list.files, &list.packages}) {
        for (const CUListEntry& entry : *entries) {
            if (!IsSafeEntryName(entry.name) || !IsContentHash(entry.hash)) return false;
        }
    }
    return true;
}
