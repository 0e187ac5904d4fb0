#include "crypt_ini.h"

#include <windows.h>

#include <vector>

#include "des_cipher.h"
#include "ini_text.h"
#include "pathhelper.h"

namespace {

// An empty input stays empty: DesEncryptText leaves the output untouched.
std::string Encipher(const std::string& plain) {
    std::string hex;
    DesEncryptText(plain, &hex);
    return hex;
}

// The count ReadString's buffer holds, its zero included.
const DWORD kReadCapacity = 1024;

// What ReadString makes of stored hex text: text that cannot be deciphered
// (empty, bad length, too long) reads as empty.
std::string ReadBack(const std::string& hex) {
    std::string plain;
    if (hex.size() < kReadCapacity) DesDecryptText(hex, &plain);
    return plain;
}

// The hex text of a section or key name that reads back as itself; empty
// when the name is empty, too long to encipher or would read back as
// another name (a trailing tab is lost in the padding). Such a name is
// refused: it would become a nameless section or key, or another one.
std::string EncipherName(const std::string& name) {
    if (name.empty()) return std::string();
    std::string hex = Encipher(name);
    return !hex.empty() && ReadBack(hex) == name ? hex : std::string();
}

}  // namespace

void CCryptIniOperate::SetFilePath(const std::string& path) { filePath_ = path; }

unsigned long CCryptIniOperate::ReadString(const std::string& section, const std::string& key,
                                           std::string* value, const std::string& defaultText) {
    std::vector<char> buffer(kReadCapacity, 0);
    std::string hexDefault = Encipher(defaultText);
    std::string hexSection = EncipherName(section);
    std::string hexKey = EncipherName(key);
    if (hexSection.empty() || hexKey.empty()) {
        // No entry can carry a refused name.
        if (value) *value = defaultText;
        return 0;
    }
    DWORD n = GetPrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hexDefault.c_str(),
                                       buffer.data(), kReadCapacity, filePath_.c_str());
    if (value) *value = ReadBack(buffer.data());
    return n;
}

int CCryptIniOperate::WriteString(const std::string& section, const std::string& key,
                                  const std::string& value) {
    std::string hexSection = EncipherName(section);
    std::string hexKey = EncipherName(key);
    std::string hexValue = Encipher(value);
    // A value ReadString would not give back as written (too long for its
    // reader, too long to encipher, a trailing tab, a zero byte) is refused,
    // and the stored value stays as it was.
    if (hexSection.empty() || hexKey.empty() || ReadBack(hexValue) != value) return 0;
    return WritePrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hexValue.c_str(),
                                      filePath_.c_str());
}

namespace {

// The whole file, when it can be read and is no larger than the limit.
bool ReadSmallFile(const std::string& path, size_t limit, std::string* text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<ULONGLONG>(size.QuadPart) <= limit;
    if (ok) {
        text->assign(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        ok = text->empty() || (ReadFile(file, &(*text)[0], static_cast<DWORD>(text->size()), &read, nullptr) &&
                               read == text->size());
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

bool CCryptIniOperate::HoldsStrings(const std::vector<CIniEntry>& entries) const {
    // config.ini and its like hold a few dozen lines.
    const size_t kLimit = 1u << 20;
    std::string text;
    CPlainIniText ini;
    if (!ReadSmallFile(filePath_, kLimit, &text) || !ini.Parse(text)) return false;
    for (const CIniEntry& entry : entries) {
        const std::string hexSection = EncipherName(entry.section);
        const std::string hexKey = EncipherName(entry.key);
        const std::string hexValue = Encipher(entry.value);
        if (hexSection.empty() || hexKey.empty() || ReadBack(hexValue) != entry.value) return false;
        std::string stored;
        if (!ini.Find(hexSection, hexKey, &stored) || stored != hexValue) return false;
    }
    return true;
}

namespace {

// The stored text of the entry, read whole; FALSE when there is none. A
// read that fills the buffer is repeated with a larger one.
bool ReadRawValue(const std::string& hexSection, const std::string& hexKey, const std::string& file,
                  std::string* raw) {
    static const char kAbsent[] = "\x01";  // no hex text looks like this
    std::vector<char> buffer;
    for (DWORD capacity = 4096;; capacity *= 4) {
        buffer.assign(capacity, 0);
        DWORD n = GetPrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), kAbsent, buffer.data(), capacity,
                                           file.c_str());
        if (n + 1 < capacity || capacity >= (1u << 28)) break;
    }
    if (std::string(buffer.data()) == kAbsent) return false;
    *raw = buffer.data();
    return true;
}

}  // namespace

bool CCryptIniOperate::ReadLongString(const std::string& section, const std::string& key, std::string* value) {
    std::string hexSection = EncipherName(section);
    std::string hexKey = EncipherName(key);
    std::string raw;
    if (hexSection.empty() || hexKey.empty() || !ReadRawValue(hexSection, hexKey, filePath_, &raw)) {
        if (value) value->clear();
        return true;  // no such entry: a missing value reads as empty
    }
    std::string plain;
    bool ok = raw.empty() || DesDecryptLongText(raw, &plain);
    if (value) *value = plain;
    return ok;
}

int CCryptIniOperate::WriteLongString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    std::string hexSection = EncipherName(section);
    std::string hexKey = EncipherName(key);
    std::string hexValue;
    DesEncryptLongText(value, &hexValue);
    // The same rule as for WriteString, with ReadLongString as the reader.
    std::string readBack;
    if (!hexValue.empty() && !DesDecryptLongText(hexValue, &readBack)) return 0;
    if (hexSection.empty() || hexKey.empty() || readBack != value) return 0;

    // The profile reader has a line limit of its own (Wine's reads no value
    // of 32 K characters back): the value is read back, and one that does not
    // come back is replaced by what was stored before.
    std::string previous;
    const bool hadValue = ReadRawValue(hexSection, hexKey, filePath_, &previous);
    if (!WritePrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hexValue.c_str(), filePath_.c_str())) {
        return 0;
    }
    // The hex text is known to decipher to the value: the stored text need
    // only be the same. A missing entry reads as empty, as ReadLongString has it.
    std::string stored;
    ReadRawValue(hexSection, hexKey, filePath_, &stored);
    if (stored == hexValue) return 1;
    WritePrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), hadValue ? previous.c_str() : nullptr,
                               filePath_.c_str());
    return 0;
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
