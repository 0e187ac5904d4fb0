/*
 * Holds the update server's content: a version list text and a map from hash name to file bytes,
 * both behind one mutex because test controls change them while request threads read. LoadFolder
 * fills them from disk, storing each regular file of store/ under its SHA-256, and BuildDemo
 * writes a list that names no files. Find and FileList return copies, so callers never hold
 * references into the guarded data. AddUnder lets a test store bytes under a name that is not
 * their hash.
 */
#include "update_store.h"

#include <openssl/evp.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace standin {

namespace {

bool ReadFile(const std::string& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *content = buffer.str();
    return true;
}

}  // namespace

// Hashes with OpenSSL's one-shot EVP_Digest and writes each digest byte as two lower-case hex
// digits, high nibble first. For example, byte 0xA7 gives "a7", and SHA-256's 32 bytes give 64
// characters.
std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string UpdateStore::Add(const std::string& content) {
    // Identical contents share one entry, since the key is derived from the bytes.
    std::string hash = Sha256Hex(content);
    AddUnder(hash, content);
    return hash;
}

bool UpdateStore::Find(const std::string& hash, std::string* content) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byHash_.find(hash);
    if (found == byHash_.end()) return false;
    *content = found->second;
    return true;
}

bool UpdateStore::HasFileList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasFileList_;
}

std::string UpdateStore::FileList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fileList_;
}

bool UpdateStore::LoadFolder(const std::string& folder, std::string* reason) {
    std::string list;
    // A missing files.xml leaves the current list and its set flag as they were.
    if (ReadFile(folder + "/files.xml", &list)) SetFileList(list);
    std::string storeFolder = folder + "/store";
    // Any opendir failure, not only a missing folder, counts as having no files.
    DIR* dir = opendir(storeFolder.c_str());
    if (!dir) return true;  // a list without files is allowed
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        std::string path = storeFolder + "/" + entry->d_name;
        struct stat info;
        // Skips entries that stat cannot read and every non-regular entry, which includes "." and
        // ".." and any subfolder, so store/ is not searched recursively.
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::string content;
        if (!ReadFile(path, &content)) {
            *reason = "cannot read " + path;
            ok = false;
            // Stops at the first file that cannot be read; files added before it stay in the
            // store.
            break;
        }
        Add(content);
    }
    closedir(dir);
    return ok;
}

void UpdateStore::BuildDemo(const std::string& baseUrl, const std::string& majorVersion,
                            const std::string& minorVersion) {
    // The list is built by plain concatenation: the versions and baseUrl go in unescaped, and both
    // file_url and package_url point at baseUrl's /client/update.
    SetFileList(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater>"
        "<mversion>" + majorVersion + "</mversion><subversion>" + minorVersion + "</subversion>"
        "<lowversion>" + majorVersion + "</lowversion>"
        "<file_url>" + baseUrl + "/client/update</file_url>"
        "<package_url>" + baseUrl + "/client/update</package_url>"
        "</updater>\r\n");
}

// Test controls of the updater's tests.

void UpdateStore::SetFileList(const std::string& list) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileList_ = list;
    hasFileList_ = true;
}

void UpdateStore::AddUnder(const std::string& hash, const std::string& content) {
    std::lock_guard<std::mutex> lock(mutex_);
    byHash_[hash] = content;
}

}  // namespace standin
