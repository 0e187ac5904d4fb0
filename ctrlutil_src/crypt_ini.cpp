#include "crypt_ini.h"

#include <windows.h>

#include <vector>

#include "des_cipher.h"
#include "pathhelper.h"

namespace {

// An empty input stays empty: DesEncryptText leaves the output untouched.
std::string Encipher(const std::string& plain) {
    std::string hex;
    DesEncryptText(plain, &hex);
    return hex;
}

}  // namespace

void CCryptIniOperate::SetFilePath(const std::string& path) { filePath_ = path; }

unsigned long CCryptIniOperate::ReadString(const std::string& section, const std::string& key,
                                           std::string* value, const std::string& defaultText) {
    const DWORD kCapacity = 1024;
    std::vector<char> buffer(kCapacity, 0);
    std::string hexDefault = Encipher(defaultText);
    std::string hexSection = Encipher(section);
    std::string hexKey = Encipher(key);
    DWORD n = GetPrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hexDefault.c_str(),
                                       buffer.data(), kCapacity, filePath_.c_str());
    // Text that cannot be deciphered (empty, bad length, too long) reads as empty.
    std::string plain;
    DesDecryptText(buffer.data(), &plain);
    if (value) *value = plain;
    return n;
}

int CCryptIniOperate::WriteString(const std::string& section, const std::string& key,
                                  const std::string& value) {
    std::string hexSection = Encipher(section);
    std::string hexKey = Encipher(key);
    std::string hexValue = Encipher(value);
    return WritePrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hexValue.c_str(),
                                      filePath_.c_str());
}

bool CCryptIniOperate::ReadLongString(const std::string& section, const std::string& key, std::string* value) {
    std::string hexSection = Encipher(section);
    std::string hexKey = Encipher(key);
    // A read that fills the buffer is repeated with a larger one.
    std::vector<char> buffer;
    for (DWORD capacity = 4096;; capacity *= 4) {
        buffer.assign(capacity, 0);
        DWORD n = GetPrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), "", buffer.data(), capacity,
                                           filePath_.c_str());
        if (n + 1 < capacity || capacity >= (1u << 28)) break;
    }
    std::string plain;
    bool ok = buffer[0] == '\0' || DesDecryptLongText(buffer.data(), &plain);
    if (value) *value = plain;
    return ok;
}

int CCryptIniOperate::WriteLongString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    std::string hexValue;
    DesEncryptLongText(value, &hexValue);
    return WritePrivateProfileStringA(Encipher(section).c_str(), Encipher(key).c_str(), hexValue.c_str(),
                                      filePath_.c_str());
}

unsigned long CCommonIniOperate::GetValue(const std::string& section, const std::string& key,
                                          const std::string& defaultText, char* buffer,
                                          unsigned long size, const std::string& file) {
    return GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(), buffer, size,
                                    file.c_str());
}

int CCommonIniOperate::SetValue(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

std::string CCommonIniOperate::GetDataRoot() { return common::pathhelper::GetDataRoot(); }
