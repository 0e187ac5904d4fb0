// A private HKEY_CLASSES_ROOT for the life of the object: the association
// tests write ".mtd" and the program's type without touching the prefix's
// real classes. Keep one per process, as a global.
#pragma once

#include <windows.h>

#include <string>

class PrivateClassesRoot {
public:
    explicit PrivateClassesRoot(const std::string& name)
        : path_("Software\\KestrinTests\\" + name + "_classes_" + std::to_string(GetCurrentProcessId())) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                            nullptr) == ERROR_SUCCESS) {
            overridden_ = RegOverridePredefKey(HKEY_CLASSES_ROOT, key_) == ERROR_SUCCESS;
        }
    }
    ~PrivateClassesRoot() {
        if (overridden_) RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        if (key_) RegCloseKey(key_);
        RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    }
    PrivateClassesRoot(const PrivateClassesRoot&) = delete;
    PrivateClassesRoot& operator=(const PrivateClassesRoot&) = delete;

    bool overridden() const { return overridden_; }
    // Removes everything written under the private root.
    void Clear() { RegDeleteTreeA(key_, nullptr); }

private:
    std::string path_;
    HKEY key_ = nullptr;
    bool overridden_ = false;
};
