// The update server's side of the stand-in: the version list (files.xml)
// and the files and packages it names, each stored under its content hash
// (SHA-256 as lower-case hex).
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace standin {

std::string Sha256Hex(const std::string& bytes);

class UpdateStore {
public:
    // Reads <folder>/files.xml and every file of <folder>/store. False with
    // a reason when the folder cannot be read.
    bool LoadFolder(const std::string& folder, std::string* reason);
    // The demo list: the program's own version (major "1.0", minor "0" for
    // 1.0.0.1) and no file or package, so a program pointed at the demo
    // world finds nothing to replace, whatever its version. The list's
    // addresses point at baseUrl.
    void BuildDemo(const std::string& baseUrl, const std::string& majorVersion, const std::string& minorVersion);

    // Adds content and returns its hash.
    std::string Add(const std::string& content);
    bool Find(const std::string& hash, std::string* content) const;
    // Request threads read the list while test controls replace it: both
    // take the lock, and the list comes back as a copy. A list once set
    // stays set.
    bool HasFileList() const;
    std::string FileList() const;

    // Test controls of the updater's tests.
    // Replaces the version list.
    void SetFileList(const std::string& list);
    // Stores content under a name that is not its hash: a swapped payload.
    void AddUnder(const std::string& hash, const std::string& content);

private:
    std::map<std::string, std::string> byHash_;
    std::string fileList_;
    bool hasFileList_ = false;
    // Test controls change the store while it serves.
    mutable std::mutex mutex_;
};

}  // namespace standin
