/*
 * Checks CCryptIniOperate, which stores section names, keys and values as enciphered upper-case
 * hex in a Windows profile file and reads them back with the same key. The tests cover what
 * reaches the file and the defaults for absent entries or a missing file. They also cover the
 * 256-character read limit, stored values that do not decipher, and HoldsStrings, which tells
 * whether a set of entries is already stored exactly. A final test checks that CCommonIniOperate
 * passes plain text through unchanged.
 */
#include "crypt_ini.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <vector>

#include "des_cipher.h"
#include "platform_settings.h"
#include "test_files.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;

class CryptIni : public ::testing::Test {
protected:
    // The key is global, so it is set before any test enciphers anything.
    CryptIni() : folder_("crypt_ini") {
        SetDesKey(platform_settings::kDefaultDesKeyText);
        ini_.SetFilePath(File());
    }
    std::string File() const { return folder_.File("settings.ini"); }
    std::string Read(const std::string& section, const std::string& key, const std::string& def = "") {
        std::string value = "stale";
        ini_.ReadString(section, key, &value, def);
        return value;
    }

    ScratchFolder folder_;
    CCryptIniOperate ini_;
};

TEST_F(CryptIni, RoundTripStoresOnlyHexText) {
    ASSERT_NE(0, ini_.WriteString("AUTOLOGIN", "AUTOLOGIN", "1"));
    EXPECT_EQ("1", Read("AUTOLOGIN", "AUTOLOGIN"));

    std::string content = ReadWholeFile(File());
    // The plain name must appear nowhere in the file, neither as a section nor as a key.
    EXPECT_EQ(std::string::npos, content.find("AUTOLOGIN"));
    std::smatch m;
    // Lengths follow whole 8-byte blocks: the 9-character "AUTOLOGIN" takes two blocks, 32 hex
    // digits, as both section and key, and the value "1" takes one block, 16 digits.
    ASSERT_TRUE(std::regex_search(content, m,
        std::regex("\\[([0-9A-F]{32})\\]\\s+([0-9A-F]{32})=([0-9A-F]{16})")))
        << content;
}

TEST_F(CryptIni, MissingEntriesGiveTheDefault) {
    EXPECT_EQ("fallback", Read("SYSTEM", "ABSENT", "fallback"));
    EXPECT_EQ("", Read("SYSTEM", "ABSENT", ""));
    // A missing file reads as if every entry were absent.
    CCryptIniOperate missing;
    missing.SetFilePath(folder_.File("nothing_here.ini"));
    std::string value;
    missing.ReadString("S", "K", &value, "d");
    EXPECT_EQ("d", value);
}

TEST_F(CryptIni, EmptyValueReadsBackEmptyNotDefault) {
    ASSERT_NE(0, ini_.WriteString("SYSTEM", "EMPTY", ""));
    // An entry that exists with an empty value must not be mistaken for an absent one.
    EXPECT_EQ("", Read("SYSTEM", "EMPTY", "fallback"));
}

TEST_F(CryptIni, KeysOfOneSectionShareOneHeader) {
    ini_.WriteString("SYSTEM", "ONE", "1");
    ini_.WriteString("SYSTEM", "TWO", "2");
    std::string content = ReadWholeFile(File());
    size_t headers = 0;
    // Counts '[' characters. Enciphering is deterministic, so the second write finds the first
    // write's section header and adds its key under it.
    for (size_t p = content.find('['); p != std::string::npos; p = content.find('[', p + 1)) ++headers;
    EXPECT_EQ(1u, headers);
    EXPECT_EQ("1", Read("SYSTEM", "ONE"));
    EXPECT_EQ("2", Read("SYSTEM", "TWO"));
}

TEST_F(CryptIni, ValueLengthsAndTheReadLimit) {
    ini_.WriteString("S", "NINE", "123456789");
    std::string hexNine;
    // Nine bytes need two blocks, 32 hex digits, and the file must hold exactly that text after
    // '='.
    DesEncryptText("123456789", &hexNine);
    EXPECT_EQ(32u, hexNine.size());
    EXPECT_NE(std::string::npos, ReadWholeFile(File()).find("=" + hexNine));
    EXPECT_EQ("123456789", Read("S", "NINE"));

    // Trailing tabs would be lost in the padding: the write is refused.
    EXPECT_EQ(0, ini_.WriteString("S", "TAB", "value\t\t"));
    // Nothing was ever stored under TAB, so the read gives the empty default.
    EXPECT_EQ("", Read("S", "TAB"));

    ini_.WriteString("S", "LONGEST", std::string(256, 'v'));
    EXPECT_EQ(std::string(256, 'v'), Read("S", "LONGEST"));
    ini_.WriteString("S", "TOO_LONG", std::string(257, 'v'));
    // Reads as the empty default: nothing readable is stored under TOO_LONG.
    EXPECT_EQ("", Read("S", "TOO_LONG"));
}

TEST_F(CryptIni, ValuesThatDoNotDecipherReadAsEmpty) {
    std::string section, key;
    DesEncryptText("S", &section);
    DesEncryptText("K", &key);
    // A block of zero bytes enciphered: deciphers to a text that ends at once.
    unsigned char zeros[8] = {0}, cipher[8];
    // The raw key is the first eight characters of the default key text, the same bytes the text
    // key uses.
    unsigned char keyBytes[8] = {0};
    for (int i = 0; i < 8; ++i) keyBytes[i] = static_cast<unsigned char>(platform_settings::kDefaultDesKeyText[i]);
    CDesCipher::ProcessBlock(zeros, keyBytes, cipher, CDesCipher::kEncipher);
    char hex[17];
    // Formats the block as 16 upper-case hex digits, the stored form of a one-block value.
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02X", cipher[i]);

    const std::pair<const char*, const char*> stored[] = {
        {"K", hex},            // deciphers to nothing
        {"ODD", "ABC"},        // not a multiple of 8
        {"PLAIN", "plain1"},   // written without encipherment
    };
    for (const auto& s : stored) {
        std::string hexKey;
        DesEncryptText(s.first, &hexKey);
        // Writes straight through the Windows API to bypass the enciphering writer. The key name
        // is still enciphered so the reader finds the entry.
        WritePrivateProfileStringA(section.c_str(), hexKey.c_str(), s.second, File().c_str());
        // A value that is present but does not decipher reads as empty, not as the given default.
        EXPECT_EQ("", Read("S", s.first, "default")) << s.first;
    }
}

TEST_F(CryptIni, HoldsStringsOnlyWhenWritingThemWouldChangeNothing) {
    const std::vector<CIniEntry> entries = {
        {"RUN", "SET", "NO RUN"}, {"IP3", "URL ", "http://host/client/login/index.php"}, {"MSG", "EMPTY", ""}};
    EXPECT_FALSE(ini_.HoldsStrings(entries));  // no file yet
    for (const CIniEntry& entry : entries) ASSERT_NE(0, ini_.WriteString(entry.section, entry.key, entry.value));
    EXPECT_TRUE(ini_.HoldsStrings(entries));
    // Entries of others beside them do not matter.
    ini_.WriteString("OTHER", "KEY", "kept");
    ini_.WriteString("RUN", "MORE", "kept");
    EXPECT_TRUE(ini_.HoldsStrings(entries));

    // A value changed, or an entry removed by hand.
    ini_.WriteString("RUN", "SET", "RUN");
    EXPECT_FALSE(ini_.HoldsStrings(entries));
    ini_.WriteString("RUN", "SET", "NO RUN");
    std::string hexSection, hexKey;
    DesEncryptText("IP3", &hexSection);
    DesEncryptText("URL ", &hexKey);
    // A null value makes WritePrivateProfileStringA delete the key, as a hand edit would.
    WritePrivateProfileStringA(hexSection.c_str(), hexKey.c_str(), nullptr, File().c_str());
    EXPECT_FALSE(ini_.HoldsStrings(entries));
    ini_.WriteString("IP3", "URL ", "http://host/client/login/index.php");
    EXPECT_TRUE(ini_.HoldsStrings(entries));

    // A file in another form than the system writes is not judged here.
    testing_support::WriteWholeFile(File(), "; a comment\r\n" + ReadWholeFile(File()));
    // The prepended comment line leaves the entries readable, yet HoldsStrings answers false.
    EXPECT_FALSE(ini_.HoldsStrings(entries));
    // Nor is an entry the writer refuses ever held.
    EXPECT_FALSE(ini_.HoldsStrings({{"S", "TAB", "value\t"}}));
}

TEST(CommonIni, PassesValuesThroughUnchanged) {
    ScratchFolder folder("common_ini");
    std::string file = folder.File("plain.ini");
    CCommonIniOperate ini;
    ASSERT_NE(0, ini.SetValue("Section", "Key", "Value", file));
    char buffer[64];
    // GetValue returns the number of characters copied, 5 for "Value", and the file holds the pair
    // as plain text.
    EXPECT_EQ(5u, ini.GetValue("Section", "Key", "", buffer, sizeof buffer, file));
    EXPECT_STREQ("Value", buffer);
    EXPECT_NE(std::string::npos, ReadWholeFile(file).find("Key=Value"));
    EXPECT_FALSE(ini.GetDataRoot().empty());
}

}  // namespace
