// The stand-in as update server: files.xml and files stored under their
// SHA-256, always with a Content-Length.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include "standin_client.h"

namespace {

std::string Sha256Hex(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return hex;
    if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        BYTE digest[32];
        DWORD size = sizeof digest;
        CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
        if (CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            static const char kDigits[] = "0123456789abcdef";
            for (DWORD i = 0; i < size; ++i) {
                hex += kDigits[digest[i] >> 4];
                hex += kDigits[digest[i] & 15];
            }
        }
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return hex;
}

TEST(UpdateServer, ServesTheListAndEveryFileUnderItsHash) {
    int status = 0;
    std::string list;
    ASSERT_TRUE(standin_client::RawRequest("GET", standin_client::Url("/client/files.xml"), "", &status, &list));
    ASSERT_EQ(200, status);
    std::string fileUrl, packageUrl, version;
    ASSERT_TRUE(standin_client::XmlChild(list, "mversion", &version));
    ASSERT_TRUE(standin_client::XmlChild(list, "file_url", &fileUrl));
    ASSERT_TRUE(standin_client::XmlChild(list, "package_url", &packageUrl));
    EXPECT_EQ(0u, fileUrl.find(standin_client::Url("/")));

    size_t position = 0;
    std::string hash;
    int files = 0;
    while (standin_client::XmlChild(list, "hash", &hash, &position)) {
        std::string content;
        ASSERT_TRUE(standin_client::RawRequest("GET", fileUrl + "/" + hash, "", &status, &content));
        EXPECT_EQ(200, status) << hash;
        EXPECT_EQ(hash, Sha256Hex(content));
        ++files;
    }
    EXPECT_EQ(3, files);

    std::string missing;
    ASSERT_TRUE(standin_client::RawRequest("GET", fileUrl + "/" + std::string(64, '0'), "", &status, &missing));
    EXPECT_EQ(404, status);
}

}  // namespace
