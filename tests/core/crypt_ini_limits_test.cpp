// Limits of the enciphered INI files: a write its reader cannot give back
// answers FALSE and leaves the stored value; a name that cannot be stored
// as itself is refused, never turned into a nameless section or key.
#include "crypt_ini.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "des_cipher.h"
#include "platform_settings.h"
#include "test_files.h"

namespace {

class CryptIniLimits : public ::testing::Test {
protected:
    // The DES key is process-wide state, so the fixture sets the default key before pointing the
    // INI object at a fresh scratch file.
    CryptIniLimits() : folder_("crypt_ini_limits") {
        SetDesKey(platform_settings::kDefaultDesKeyText);
        ini_.SetFilePath(folder_.File("settings.ini"));
    }
    std::string Read(const std::string& section, const std::string& key) {
        // Seeded with "stale" so that a ReadString which leaves its output untouched shows up as a
        // mismatch, not as an empty string.
        std::string value = "stale";
        ini_.ReadString(section, key, &value, "(default)");
        return value;
    }
    std::string FileText() { return testing_support::ReadWholeFile(folder_.File("settings.ini")); }

    testing_support::ScratchFolder folder_;
    CCryptIniOperate ini_;
};

TEST_F(CryptIniLimits, AValueItsReaderCannotGiveBackIsRefusedAndTheStoredOneKept) {
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"one byte beyond what the reader deciphers", std::string(257, 'v')},
        {"the longest text the cipher takes", std::string(kDesMaxPlainBytes, 'v')},
        {"too long to encipher", std::string(kDesMaxPlainBytes + 1, 'v')},
        {"far too long", std::string(5000, 'v')},
        {"a trailing tab, lost in the padding", "value\t"},
        {"a zero byte", std::string("ab\0cd", 5)},
    };
    // Each case first stores "kept", so every refusal is checked against a known stored value and
    // not one left over from the case before.
    for (const auto& c : cases) {
        ASSERT_NE(0, ini_.WriteString("S", "K", "kept")) << c.what;
        // Each of these writes must return 0 and leave the stored value alone. The cases cover a
        // length the reader cannot give back, lengths the cipher refuses, a trailing tab the
        // reader would strip as padding, and a zero byte where the deciphered text would end.
        EXPECT_EQ(0, ini_.WriteString("S", "K", c.value)) << c.what;
        EXPECT_EQ("kept", Read("S", "K")) << c.what;
    }
    // The limit itself still writes and reads back.
    EXPECT_NE(0, ini_.WriteString("S", "K", std::string(256, 'v')));
    EXPECT_EQ(std::string(256, 'v'), Read("S", "K"));
}

TEST_F(CryptIniLimits, ANameThatCannotBeStoredAsItselfIsRefused) {
    const struct {
        const char* what;
        std::string section;
        std::string key;
    } cases[] = {
        {"over-long section", std::string(5000, 's'), "K"},
        {"over-long key", "S", std::string(5000, 'k')},
        {"section beyond the reader", std::string(300, 's'), "K"},
        {"empty section", "", "K"},
        {"empty key", "S", ""},
        {"section with a trailing tab, another section's name", "S\t", "K"},
    };
    // The one entry that must survive every refused name.
    ASSERT_NE(0, ini_.WriteString("S", "K", "kept"));
    for (const auto& c : cases) {
        // Both the short and the long writer must refuse each name. Reading the name back must
        // give the default, meaning no entry was made under it. A section "S\t" is padded with
        // tabs into the same block as "S", so writing it would land in the existing section.
        EXPECT_EQ(0, ini_.WriteString(c.section, c.key, "other")) << c.what;
        EXPECT_EQ(0, ini_.WriteLongString(c.section, c.key, "other")) << c.what;
        EXPECT_EQ("(default)", Read(c.section, c.key)) << c.what;
        EXPECT_EQ("kept", Read("S", "K")) << c.what;
    }
    // No nameless section or key was made.
    EXPECT_EQ(std::string::npos, FileText().find("[]")) << FileText();
    // A key written with an empty name would show as a line starting with '=' right after a line
    // break.
    EXPECT_EQ(std::string::npos, FileText().find("\n=")) << FileText();
}

TEST_F(CryptIniLimits, LongValuesReadBackAsWrittenOrAreRefused) {
    std::string value;
    const std::string list(10000, 'a');
    // 10000 characters, far past the 256 that ReadString gives back, still round-trip through the
    // long pair of calls.
    ASSERT_NE(0, ini_.WriteLongString("L", "L", list));
    ASSERT_TRUE(ini_.ReadLongString("L", "L", &value));
    EXPECT_EQ(list, value);
    const struct {
        const char* what;
        std::string value;
    } refused[] = {
        {"a trailing tab", list + "\t"},
        {"beyond the profile reader's line", std::string(40000, 'b')},
    };
    for (const auto& c : refused) {
        // A refused long write keeps the old value, and ReadLongString still reports success.
        EXPECT_EQ(0, ini_.WriteLongString("L", "L", c.value)) << c.what;
        ASSERT_TRUE(ini_.ReadLongString("L", "L", &value)) << c.what;
        EXPECT_EQ(list, value) << c.what;
        // A value that was not there stays absent.
        EXPECT_EQ(0, ini_.WriteLongString("L", "NEW", c.value)) << c.what;
        // For a key never written, ReadLongString returns true with an empty value; it does not
        // fail.
        ASSERT_TRUE(ini_.ReadLongString("L", "NEW", &value)) << c.what;
        EXPECT_EQ("", value) << c.what;
    }
}

}  // namespace
