/*
 * Accepts a data root only when it begins with a drive letter, colon and separator ("C:\") or with
 * two separators and then a name ("\\srv").
 */
#include "data_root_check.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsFullDataRoot(const std::string& root) {
    if (root.size() >= 3 && IsDriveLetter(root[0]) && root[1] == ':' && IsSeparator(root[2])) return true;
    return root.size() >= 3 && IsSeparator(root[0]) && IsSeparator(root[1]) && !IsSeparator(root[2]);
}
