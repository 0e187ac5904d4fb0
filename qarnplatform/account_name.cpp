/*
 * Decides whether a name may be saved as an account. It must work as one plain folder name, hold
 * no ";" and no control character, not be a device name and not be the guest's name.
 */
#include "account_name.h"

#include <windows.h>

#include <cctype>

#include "mbcs_text.h"
#include "user_setting_defaults.h"

namespace {

// Names the system opens as devices in any folder, whatever follows a dot.
bool IsDeviceName(const std::string& name) {
    // The part before the first dot, with trailing spaces dropped: "nul .txt" gives "nul ", then
    // "NUL", which matches.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::string upper;
    for (char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (upper == device) return true;
    }
    // COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" pass.
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
}

bool HasControlCharacter(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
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
    // A trailing dot or space is refused, and so is any separator, ":" or wildcard.
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    return FindSeparators(name, "\\/:*?\"<>|").empty();
}

bool IsSavableAccountName(const std::string& name) {
    return IsPlainFolderName(name) && FindSeparators(name, ";").empty() && !HasControlCharacter(name) &&
           !IsDeviceName(name) && name != kGuestUserName;
}
