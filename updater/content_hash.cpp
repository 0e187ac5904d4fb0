/*
 * Computes SHA-256 digests of a file or of a byte string through CryptoAPI and writes them as 64
 * lower-case hex digits. A Sha256 object owns the provider and hash handles of one digest.
 * HashFile feeds it the file in 1 MiB reads, HashBytes in a single call, and each returns empty
 * text when any step fails.
 */
#include "content_hash.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace {

class Sha256 {
public:
    Sha256() {
        if (CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
            // A zero handle marks the failure, so Add and Hex refuse and the destructor releases
            // only what was obtained.
            if (!CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash_)) hash_ = 0;
        } else {
            provider_ = 0;
        }
    }
    ~Sha256() {
        if (hash_) CryptDestroyHash(hash_);
        if (provider_) CryptReleaseContext(provider_, 0);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool Add(const void* data, DWORD size) {
        return hash_ && CryptHashData(hash_, static_cast<const BYTE*>(data), size, 0);
    }
    std::wstring Hex() {
        BYTE digest[32];
        DWORD size = sizeof digest;
        // A digest whose size is other than 32 bytes counts as a failure.
        if (!hash_ || !CryptGetHashParam(hash_, HP_HASHVAL, digest, &size, 0) || size != sizeof digest) {
            return std::wstring();
        }
        static const wchar_t kDigits[] = L"0123456789abcdef";
        std::wstring hex;
        for (BYTE b : digest) {
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        return hex;
    }

private:
    HCRYPTPROV provider_ = 0;
    HCRYPTHASH hash_ = 0;
};

}  // namespace

std::wstring HashFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring();
    Sha256 hash;
    // A 1 MiB buffer, so a file of any size is hashed piece by piece.
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        if (!hash.Add(buffer.data(), read)) {
            ok = false;
            break;
        }
    }
    CloseHandle(file);
    return ok ? hash.Hex() : std::wstring();
}

std::wstring HashBytes(const std::string& bytes) {
    Sha256 hash;
    // Empty input adds nothing, so the digest of zero bytes is returned.
    if (!bytes.empty() && !hash.Add(bytes.data(), static_cast<DWORD>(bytes.size()))) return std::wstring();
    return hash.Hex();
}
