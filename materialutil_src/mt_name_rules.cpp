#include "mt_name_rules.h"

#include <windows.h>

#include "file_utils.h"
#include "text_encoding.h"

namespace {

// The full path in upper-case UTF-16 with "\" separators, "." and ".."
// resolved, short aliases replaced by the names they stand for and no
// trailing separator: GBK trail bytes may equal "\", the file system ignores
// case, and "EFFECT~1" is the folder "Effect Line" itself.
std::wstring Canonical(const std::string& path) {
    std::wstring wide = AnsiToWide(path);
    if (wide.empty()) return wide;
    wide = LongFullPathW(wide);
    while (!wide.empty() && wide.back() == L'\\') wide.pop_back();
    if (!wide.empty()) CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return wide;
}

bool IsInside(const std::wstring& path, const std::wstring& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == L'\\';
}

}  // namespace

bool IsValidMaterialId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool IsSafeNameStem(const std::string& stem) {
    if (stem.empty()) return false;
    std::wstring wide = AnsiToWide(stem);
    if (wide.empty()) return false;
    if (wide.find_first_of(L"\\/*?:") != std::wstring::npos) return false;
    if (wide.find(L"..") != std::wstring::npos) return false;
    // The file system drops a trailing blank or dot: "brush " names brush.
    if (wide.back() == L' ' || wide.back() == L'.') return false;
    return true;
}

std::string NameStem(const std::string& name) { return name.substr(0, name.find('.')); }

bool IsRemovableBelow(const std::string& path, const std::string& container,
                      const std::vector<std::string>& protectedFolders) {
    const std::wstring target = Canonical(path);
    const std::wstring base = Canonical(container);
    if (base.empty() || !IsInside(target, base)) return false;
    for (const std::string& folder : protectedFolders) {
        const std::wstring guarded = Canonical(folder);
        if (target == guarded || IsInside(guarded, target)) return false;
    }
    return true;
}
