// The ".mtd" association on a private HKEY_CLASSES_ROOT: the layout a first
// start writes, a start that finds it in place, a moved program, a program
// path with blanks, and another program's type behind ".mtd".
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "private_classes_root.h"
#include "reg_key.h"
#include "reg_relate_ext.h"

// The tests' own classes root. SetUp asserts that it is overridden before any key is touched, and
// every HKEY_CLASSES_ROOT call below goes to it.
extern PrivateClassesRoot g_privateClassesRoot;

namespace {

const char kProgram[] = "C:\\Kestrin\\Dravik.exe";
const char kCommandKey[] = "Velmora mtd File\\shell\\open\\command";

// Returns "<no key>" or "<no value>" rather than an empty string, so a missing key, a missing
// value and an empty value each read differently in a failure. An empty value name reads the key's
// default value.
std::string Text(const std::string& key, const std::string& value = "") {
    CRegKey reg;
    std::string text;
    if (reg.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return "<no key>";
    if (reg.QueryStringValue(value, text) != ERROR_SUCCESS) return "<no value>";
    return text;
}

DWORD Number(const std::string& key, const std::string& value) {
    // The return code of RegGetValueA is ignored. The starting value is neither of the 0 and 8 the
    // tests expect, so those checks only pass on a successful DWORD read.
    DWORD number = 0xFFFFFFFF;
    DWORD size = sizeof number;
    RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), value.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &size);
    return number;
}

void SetText(const std::string& key, const std::string& value, const std::string& text) {
    CRegKey reg;
    ASSERT_EQ(ERROR_SUCCESS, reg.Create(HKEY_CLASSES_ROOT, key));
    ASSERT_EQ(ERROR_SUCCESS, reg.SetStringValue(value, text));
}

bool KeyExists(const std::string& key) {
    CRegKey reg;
    return reg.Open(HKEY_CLASSES_ROOT, key, KEY_READ) == ERROR_SUCCESS;
}

class Association : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_privateClassesRoot.overridden());
        // Cleared both before and after each test, so no test sees another's keys.
        g_privateClassesRoot.Clear();
    }
    void TearDown() override { g_privateClassesRoot.Clear(); }
};

TEST_F(Association, FirstStartWritesTheWholeLayoutAndTheNextFindsIt) {
    CRegRelateExt before(kMtdExtension, kProgram);
    EXPECT_FALSE(before.GetAssociated());

    EnsureMtdAssociation(kProgram);
    EXPECT_EQ("Velmora mtd File", Text(".mtd"));
    EXPECT_EQ("Velmora Archive File", Text("Velmora mtd File"));
    // BrowserFlags 8 and EditFlags 0 belong to the layout the first start writes, beside the
    // description, the icon index 1 and the open command.
    EXPECT_EQ(8u, Number("Velmora mtd File", "BrowserFlags"));
    EXPECT_EQ(0u, Number("Velmora mtd File", "EditFlags"));
    EXPECT_EQ("C:\\Kestrin\\Dravik.exe,1", Text("Velmora mtd File\\DefaultIcon"));
    EXPECT_EQ("\"C:\\Kestrin\\Dravik.exe\" \"%1\"", Text(kCommandKey));
    // Only ".mtd" is written; the shorter ".mt" must not appear.
    EXPECT_FALSE(KeyExists(".mt"));

    // Found in place: the next start writes nothing (a changed flag stays).
    CRegRelateExt after(kMtdExtension, kProgram);
    EXPECT_TRUE(after.GetAssociated());
    // The description is changed after GetAssociated returns true. The next start leaves the
    // change in place, which shows it wrote nothing.
    SetText("Velmora mtd File", "", "edited");
    EnsureMtdAssociation(kProgram);
    EXPECT_EQ("edited", Text("Velmora mtd File"));
}

TEST_F(Association, AMovedProgramIsRegisteredAgainWithItsNewPath) {
    EnsureMtdAssociation("C:\\Old\\Dravik.exe");
    // An extra print verb under the old type, to show that re-registering removes the whole type
    // key rather than overwriting single values.
    SetText("Velmora mtd File\\shell\\print\\command", "", "\"C:\\Old\\Dravik.exe\" /p \"%1\"");

    EnsureMtdAssociation("D:\\New\\Dravik.exe");
    EXPECT_EQ("\"D:\\New\\Dravik.exe\" \"%1\"", Text(kCommandKey));
    EXPECT_EQ("D:\\New\\Dravik.exe,1", Text("Velmora mtd File\\DefaultIcon"));
    // The type is written anew: nothing of the old program's is left.
    EXPECT_FALSE(KeyExists("Velmora mtd File\\shell\\print"));
    EXPECT_TRUE(CRegRelateExt(kMtdExtension, "D:\\New\\Dravik.exe").GetAssociated());
    // The association follows the path in the open command, so the old path no longer matches.
    EXPECT_FALSE(CRegRelateExt(kMtdExtension, "C:\\Old\\Dravik.exe").GetAssociated());
}

TEST_F(Association, AProgramPathWithBlanksIsQuoted) {
    const std::string program = "C:\\Program Files\\Velmora Kestrin\\Dravik.exe";
    EnsureMtdAssociation(program);
    EXPECT_EQ("\"" + program + "\" \"%1\"", Text(kCommandKey));

    // An older command without quotation marks is written again.
    SetText(kCommandKey, "", program + " \"%1\"");
    // A command without quotation marks does not count as associated, so the next start writes it
    // again quoted.
    EXPECT_FALSE(CRegRelateExt(kMtdExtension, program).GetAssociated());
    EnsureMtdAssociation(program);
    EXPECT_EQ("\"" + program + "\" \"%1\"", Text(kCommandKey));
}

TEST_F(Association, AnotherProgramsTypeBehindMtdStaysIntact) {
    // Another program owns ".mtd": its default value names Other.Document, and it has a Content
    // Type and an OpenWithProgids subkey.
    SetText(".mtd", "", "Other.Document");
    SetText(".mtd", "Content Type", "application/x-other");
    SetText(".mtd\\OpenWithProgids", "Other.Document", "");
    SetText("Other.Document", "", "Other program's document");
    SetText("Other.Document\\shell\\open\\command", "", "\"C:\\Other\\other.exe\" \"%1\"");

    // Only the default value of ".mtd" is taken over; its other value, its subkey and the other
    // program's type are all left as they were.
    EnsureMtdAssociation(kProgram);
    EXPECT_EQ("Velmora mtd File", Text(".mtd"));
    EXPECT_EQ("\"C:\\Kestrin\\Dravik.exe\" \"%1\"", Text(kCommandKey));
    EXPECT_EQ("application/x-other", Text(".mtd", "Content Type"));
    EXPECT_TRUE(KeyExists(".mtd\\OpenWithProgids"));
    EXPECT_EQ("Other program's document", Text("Other.Document"));
    EXPECT_EQ("\"C:\\Other\\other.exe\" \"%1\"", Text("Other.Document\\shell\\open\\command"));

    // Removing the association takes this program's type and the extension
    // key that names it, and leaves the other type alone.
    CRegRelateExt association(kMtdExtension, kProgram);
    EXPECT_TRUE(association.RemoveAssociation(kMtdExtension));
    EXPECT_FALSE(KeyExists("Velmora mtd File"));
    EXPECT_FALSE(KeyExists(".mtd"));
    EXPECT_TRUE(KeyExists("Other.Document\\shell\\open\\command"));
}

TEST_F(Association, NoProgramPathIsNoAssociation) {
    EnsureMtdAssociation(kProgram);
    // An empty program path never matches. Register refuses an empty path or an empty extension
    // and leaves the written command unchanged.
    EXPECT_FALSE(CRegRelateExt(kMtdExtension, "").GetAssociated());
    CRegRelateExt association(kMtdExtension, kProgram);
    EXPECT_FALSE(association.Register(kMtdExtension, ""));
    EXPECT_FALSE(association.Register("", kProgram));
    EXPECT_EQ("\"C:\\Kestrin\\Dravik.exe\" \"%1\"", Text(kCommandKey));
}

}  // namespace
