// The agent's command parser and its start entry, without a pipe.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "agent_command.h"
#include "autostart_value.h"
#include "server_mgr.h"
#include "test_files.h"

namespace {

using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Widens character by character, with no code-page conversion.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The expected enable is checked only when the expected kind is kPowerboot.
struct CommandCase {
    const char* text;
    AgentCommandKind kind;
    bool enable;
};

class AgentCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(AgentCommandTest, ReadsOnlyExactCommands) {
    const CommandCase& c = GetParam();
    const std::string text = c.text;
    // The text goes through WidenMessageBytes first, the same way raw pipe message bytes are
    // turned into text.
    const AgentCommand command = ParseAgentCommand(WidenMessageBytes(text.data(), text.size()));
    EXPECT_EQ(command.kind, c.kind) << c.text;
    if (c.kind == AgentCommandKind::kPowerboot) {
        EXPECT_EQ(command.enable, c.enable) << c.text;
    }
}

// Only exact, case-sensitive commands count. "Powerboot" alone or followed only by digits is one,
// and it enables only when a digit other than zero appears. Any sign, blank, prefix or trailing
// text means kIgnore, and "ServerExit" must stand alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, AgentCommandTest,
    testing::Values(CommandCase{"Powerboot1", AgentCommandKind::kPowerboot, true},
                    CommandCase{"Powerboot12", AgentCommandKind::kPowerboot, true},
                    CommandCase{"Powerboot0", AgentCommandKind::kPowerboot, false},
                    CommandCase{"Powerboot00", AgentCommandKind::kPowerboot, false},
                    CommandCase{"Powerboot", AgentCommandKind::kPowerboot, false},
                    // Too long for any integer: only zero or not counts.
                    CommandCase{"Powerboot99999999999999999999", AgentCommandKind::kPowerboot, true},
                    CommandCase{"Powerboot-1", AgentCommandKind::kIgnore, false},
                    CommandCase{"Powerboot+1", AgentCommandKind::kIgnore, false},
                    CommandCase{"Powerboot 1", AgentCommandKind::kIgnore, false},
                    CommandCase{"xPowerboot1", AgentCommandKind::kIgnore, false},
                    CommandCase{"Powerboot1ServerExit", AgentCommandKind::kIgnore, false},
                    CommandCase{"powerboot1", AgentCommandKind::kIgnore, false},
                    CommandCase{"ServerExit", AgentCommandKind::kServerExit, false},
                    CommandCase{"ServerExit1", AgentCommandKind::kIgnore, false},
                    CommandCase{"xServerExit", AgentCommandKind::kIgnore, false},
                    CommandCase{"", AgentCommandKind::kIgnore, false}));

// Every byte becomes one wide character of the same value. This holds even for 0xB0 and an
// embedded zero, so four bytes always give four characters.
TEST(AgentCommandBytes, EachByteIsOneCharacter) {
    const char bytes[] = {'P', '\xB0', '\0', '1'};
    const std::wstring text = WidenMessageBytes(bytes, sizeof bytes);
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[1], L'\xB0');
    // A zero inside a message is not a digit: the command is ignored.
    const std::string withZero("Powerboot1\0", 11);
    EXPECT_EQ(ParseAgentCommand(WidenMessageBytes(withZero.data(), withZero.size())).kind, AgentCommandKind::kIgnore);
}

// Records what would be written to the Run key.
class RecordingRunKey : public RunKeyAccess {
public:
    bool SetValue(const std::wstring& name, const std::wstring& text) override {
        if (failWrites) return false;
        values[name] = text;
        return true;
    }
    bool DeleteValue(const std::wstring& name) override {
        values.erase(name);
        return true;
    }
    std::map<std::wstring, std::wstring> values;
    bool failWrites = false;
};

// From the agent's full path, AgentCommandFor's counterpart AutoStartCommandFor yields the main
// program in the same folder, wrapped in quotes. The scratch folder name contains a blank, which
// is why the quotes matter.
TEST(AutoStartCommand, QuotedMainProgramBesideTheAgent) {
    ScratchFolder scratch("agent folder");
    // Only the file's existence matters, so two bytes of content do.
    WriteWholeFile(scratch.File("Dravik.exe"), "MZ");
    const std::wstring agent = Wide(scratch.File("Dravik_Server.exe"));
    EXPECT_EQ(AutoStartCommandFor(agent), L"\"" + Wide(scratch.File("Dravik.exe")) + L"\"");
}

TEST(AutoStartCommand, RefusedWithoutTheMainProgram) {
    ScratchFolder scratch("agent_alone");
    EXPECT_EQ(AutoStartCommandFor(Wide(scratch.File("Dravik_Server.exe"))), L"");
    // A folder of that name is not the program.
    CreateDirectoryA(scratch.File("Dravik.exe").c_str(), nullptr);
    EXPECT_EQ(AutoStartCommandFor(Wide(scratch.File("Dravik_Server.exe"))), L"");
    // A bare file name with no folder also gives an empty command.
    EXPECT_EQ(AutoStartCommandFor(L"Dravik_Server.exe"), L"");
}

TEST(AutoStartCommand, RefusedAtMaxPath) {
    ScratchFolder scratch("agent_deep");
    // One folder whose name makes "<folder>\Dravik.exe" exactly MAX_PATH long.
    const std::string name = "\\Dravik.exe";
    // The folder is scratch + "\" + n letters, with n = MAX_PATH - name.size() - scratch.size() -
    // 1. Its length is MAX_PATH - 11, so adding the 11-character name reaches exactly MAX_PATH,
    // 260.
    const std::string folder = scratch.path() + "\\" + std::string(MAX_PATH - name.size() - scratch.path().size() - 1, 'd');
    const std::wstring longFolder = L"\\\\?\\" + Wide(folder);
    ASSERT_TRUE(CreateDirectoryW(longFolder.c_str(), nullptr));
    const std::wstring program = longFolder + Wide(name);
    HANDLE file = CreateFileW(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The program file exists, yet a path of exactly MAX_PATH characters must still give an empty
    // command.
    EXPECT_EQ(AutoStartCommandFor(Wide(folder + "\\Dravik_Server.exe")), L"");
    DeleteFileW(program.c_str());
    RemoveDirectoryW(longFolder.c_str());
}

// Enabling writes the entry under the value name. Disabling deletes it whatever the entry, even
// when empty. Enabling with an empty entry fails and writes nothing, and a failed write makes the
// call fail.
TEST(SetAutoStart, WritesDeletesAndRefuses) {
    RecordingRunKey key;
    EXPECT_TRUE(SetAutoStart(true, L"\"C:\\Kestrin\\Dravik.exe\"", key));
    EXPECT_EQ(key.values[L"Tolvane"], L"\"C:\\Kestrin\\Dravik.exe\"");
    EXPECT_TRUE(SetAutoStart(false, L"\"C:\\Kestrin\\Dravik.exe\"", key));
    EXPECT_EQ(key.values.count(L"Tolvane"), 0u);
    // No valid entry: nothing written, never "\Dravik.exe" alone.
    EXPECT_FALSE(SetAutoStart(true, L"", key));
    EXPECT_EQ(key.values.count(L"Tolvane"), 0u);
    // Deleting needs no entry.
    key.values[L"Tolvane"] = L"old";
    EXPECT_TRUE(SetAutoStart(false, L"", key));
    EXPECT_EQ(key.values.count(L"Tolvane"), 0u);
    key.failWrites = true;
    EXPECT_FALSE(SetAutoStart(true, L"\"C:\\Kestrin\\Dravik.exe\"", key));
}

// Matches only the main program's file name in exactly the agent's folder, ignoring letter case. A
// subfolder, another folder, an added suffix or an empty path are all rejected.
TEST(OwnMainProgram, OnlyDravikExeOfTheAgentsFolder) {
    const std::wstring agent = L"C:\\Program Files\\Kestrin\\Dravik_Server.exe";
    EXPECT_TRUE(IsOwnMainProgram(L"C:\\Program Files\\Kestrin\\Dravik.exe", agent));
    EXPECT_TRUE(IsOwnMainProgram(L"c:\\program files\\KESTRIN\\DRAVIK.EXE", agent));
    EXPECT_FALSE(IsOwnMainProgram(L"C:\\Program Files\\Kestrin\\Other.exe", agent));
    EXPECT_FALSE(IsOwnMainProgram(L"C:\\Users\\x\\Kestrin\\Dravik.exe", agent));
    EXPECT_FALSE(IsOwnMainProgram(L"C:\\Program Files\\Kestrin\\sub\\Dravik.exe", agent));
    EXPECT_FALSE(IsOwnMainProgram(L"C:\\Program Files\\Kestrin\\Dravik.exe.bak", agent));
    EXPECT_FALSE(IsOwnMainProgram(L"", agent));
}

}  // namespace
