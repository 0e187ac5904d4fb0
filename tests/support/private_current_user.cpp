/*
 * Makes a key under HKCU named with name and the process id, and points this process's
 * HKEY_CURRENT_USER at it. The destructor removes that mapping first, so the key tree is then
 * deleted from the real hive.
 */
#include "private_current_user.h"

namespace testing_support {

PrivateCurrentUser::PrivateCurrentUser(const std::string& name)
    : path_("Software\\KestrinTests\\" + name + "_" + std::to_string(GetCurrentProcessId())) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) == ERROR_SUCCESS) {
        overridden_ = RegOverridePredefKey(HKEY_CURRENT_USER, key_) == ERROR_SUCCESS;
    }
}

PrivateCurrentUser::~PrivateCurrentUser() {
    if (overridden_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (key_) RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
}

}  // namespace testing_support
