// Test programs run at the same time and several of them write and delete
// keys under HKCU\Software\Velmora. A program that holds one of these works
// on a private HKEY_CURRENT_USER of its own for as long as the object lives,
// so no other program's changes reach its keys mid-test. Keep one per
// process, as a global.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

class PrivateCurrentUser {
public:
    explicit PrivateCurrentUser(const std::string& name);
    ~PrivateCurrentUser();
    PrivateCurrentUser(const PrivateCurrentUser&) = delete;
    PrivateCurrentUser& operator=(const PrivateCurrentUser&) = delete;

    bool overridden() const { return overridden_; }

private:
    std::string path_;
    HKEY key_ = nullptr;
    bool overridden_ = false;
};

}  // namespace testing_support
