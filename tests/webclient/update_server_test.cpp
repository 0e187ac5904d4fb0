// The stand-in as update server: files.xml and files stored under their
// SHA-256, always with a Content-Length; the demo world offers no update.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin_client.h"

namespace {

std::string Sha256Hex(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    // The AES provider offers SHA-256, and CRYPT_VERIFYCONTEXT needs no key container; when the
    // provider cannot be had the text stays empty.
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return hex;
    if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        BYTE digest[32];
        DWORD size = sizeof digest;
        CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
        if (CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            static const char kDigits[] = "0123456789abcdef";
            for (DWORD i = 0; i < size; ++i) {
                // Each digest byte becomes two lower-case hex digits, e.g. 0x3f gives "3f".
                hex += kDigits[digest[i] >> 4];
                hex += kDigits[digest[i] & 15];
            }
        }
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return hex;
}

std::string FilesXml() {
    int status = 0;
    std::string list;
    // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void;
    // whatever text arrived is still returned.
    EXPECT_TRUE(standin_client::RawRequest("GET", standin_client::Url("/client/files.xml"), "", &status, &list));
    EXPECT_EQ(200, status);
    return list;
}

std::string Post(const std::string& path, const std::string& body) {
    int status = 0;
    std::string answer;
    // The content type marks the body as raw bytes.
    EXPECT_TRUE(standin_client::RawRequest("POST", standin_client::Url(path), body, &status, &answer,
                                           "application/octet-stream"));
    EXPECT_EQ(200, status) << path;
    return answer;
}

// A program pointed at the demo world is never replaced: its list names a
// version and the addresses, and no file or package at all.
TEST(UpdateServer, TheDemoListOffersNothingToReplace) {
    const std::string list = FilesXml();
    std::string text;
    EXPECT_TRUE(standin_client::XmlChild(list, "mversion", &text));
    EXPECT_TRUE(standin_client::XmlChild(list, "subversion", &text));
    EXPECT_TRUE(standin_client::XmlChild(list, "file_url", &text));
    EXPECT_TRUE(standin_client::XmlChild(list, "package_url", &text));
    EXPECT_EQ(std::string::npos, list.find("<file>")) << list;
    EXPECT_EQ(std::string::npos, list.find("<package>")) << list;
    EXPECT_FALSE(standin_client::XmlChild(list, "hash", &text)) << list;
}

TEST(UpdateServer, ServesTheListAndEveryFileUnderItsHash) {
    const std::string demo = FilesXml();
    // The answer to each stored file is its hash name, used below in the list and to check what is
    // served.
    const std::string program = Post("/standin/update/file", "program file of version 1.0.3\n");
    const std::string package = Post("/standin/update/file", "installer package of version 1.1\n");
    const std::string base = standin_client::Url("/client/update");
    Post("/standin/update/list",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<updater><mversion>1.0</mversion>"
         "<subversion>3</subversion><lowversion>1.0</lowversion><file_url>" + base + "</file_url>"
         "<file><name>Dravik.exe</name><hash>" + program + "</hash></file><package_url>" + base + "</package_url>"
         "<package><name>KestrinSetup.exe</name><hash>" + package + "</hash></package></updater>\r\n");

    int status = 0;
    const std::string list = FilesXml();
    std::string fileUrl, packageUrl, version;
    ASSERT_TRUE(standin_client::XmlChild(list, "mversion", &version));
    ASSERT_TRUE(standin_client::XmlChild(list, "file_url", &fileUrl));
    ASSERT_TRUE(standin_client::XmlChild(list, "package_url", &packageUrl));
    EXPECT_EQ(0u, fileUrl.find(standin_client::Url("/")));

    size_t position = 0;
    std::string hash;
    std::vector<std::string> served;
    // position carries on from the previous match, so the hashes come in list order, program
    // first, then package.
    while (standin_client::XmlChild(list, "hash", &hash, &position)) {
        std::string content;
        ASSERT_TRUE(standin_client::RawRequest("GET", fileUrl + "/" + hash, "", &status, &content));
        EXPECT_EQ(200, status) << hash;
        // The content served under each name must hash to that very name.
        EXPECT_EQ(hash, Sha256Hex(content));
        served.push_back(hash);
    }
    EXPECT_EQ((std::vector<std::string>{program, package}), served);

    std::string missing;
    // A name shaped like a hash under which nothing was stored in this test must give 404.
    ASSERT_TRUE(standin_client::RawRequest("GET", fileUrl + "/" + std::string(64, '0'), "", &status, &missing));
    EXPECT_EQ(404, status);
    // Puts back the demo list read at the start.
    Post("/standin/update/list", demo);  // the other tests of this program meet the demo list
}

}  // namespace
