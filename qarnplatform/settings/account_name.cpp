/*
 * Checks account names byte by byte in the ANSI code page, so a double-byte character is never
 * split.
 */
#include "account_name.h"

#include <windows.h>

#include "device_name.h"
#include "mbcs_text.h"
#include "user_setting_defaults.h"

namespace {

bool HasControlCharacter(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A lead byte as the last byte moves i past the end and ends the loop.
        if (IsDBCSLeadByte(c)) {
            ++i;  // the trail byte belongs to this character
        } else if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsPlainFolderName(const std::string& name) {
    // A trailing dot rejects "." and ".." as well as names like "a.".
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    return FindSeparators(name, "\\/:*?\"<>|").empty();
}

bool IsSavableAccountName(const std::string& name) {
    return IsPlainFolderName(name) && FindSeparators(name, ";").empty() && !HasControlCharacter(name) &&
           !IsDeviceName(name) && name != kGuestUserName;
}
