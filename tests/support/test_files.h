// Scratch folders and file helpers for tests.
#pragma once

#include <string>

namespace testing_support {

// A fresh, empty folder under the process's temp folder; removed with its
// content when the object goes away.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
void RemoveTree(const std::string& path);

// The last part of the short (8.3) alias the file system gives the existing
// entry ("EFFE~F0Q" for "Effect Line"); empty when it has none to give.
std::string ShortAliasOf(const std::string& path);

// Sets a variable in the process environment and restores it on scope exit.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool hadValue_;
};

}  // namespace testing_support
