#include "platform_fixture.h"

#include <windows.h>

#include "app_config.h"
#include "file_utils.h"
#include "interface.h"
#include "pathhelper.h"
#include "platform_settings.h"
#include "private_current_user.h"
#include "standin_client.h"

namespace {

// Built during static initialization, before any test runs; every fixture constructor expects it
// to report the override.
testing_support::PrivateCurrentUser g_privateCurrentUser("webclient");

// Opens the program's key under HKEY_CURRENT_USER with full access, creating it if it is absent.
HKEY OpenProgramKey() {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    return key;
}

}  // namespace

void SetProgramRegistryText(const char* name, const std::string& value) {
    HKEY key = OpenProgramKey();
    // The size counts the terminating null along with the text, as REG_SZ data carries it.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void SetProgramRegistryNumber(const char* name, unsigned long value) {
    HKEY key = OpenProgramKey();
    DWORD number = value;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
}

void DeleteProgramRegistryValue(const char* name) {
    HKEY key = OpenProgramKey();
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// temp_ is built from scratch_.path(), so scratch_ has to be declared before temp_ for it to exist
// at this point.
PlatformFixture::PlatformFixture() : temp_("TEMP", scratch_.path() + "\\Temp") {
    EXPECT_TRUE(g_privateCurrentUser.overridden());
    standin_client::Reset();
    SetProgramRegistryText(platform_settings::kServiceHostValue, standin_client::HostWithPort());
    SetProgramRegistryText(platform_settings::kWebHostValue, standin_client::HostWithPort());
    SetProgramRegistryNumber(platform_settings::kRequestTimeoutValue, kTestTimeoutMs);
    EnsureFolderExists(common::pathhelper::GetDataRoot());
    CAppConfig config;
    config.SetRecord(DefaultAppConfigRecord());
    config.WriteConfigIni();
    WriteUrlTable();
}

// Removes only the three registry values the constructor wrote, so that they do not stay behind
// after the test.
PlatformFixture::~PlatformFixture() {
    DeleteProgramRegistryValue(platform_settings::kServiceHostValue);
    DeleteProgramRegistryValue(platform_settings::kWebHostValue);
    DeleteProgramRegistryValue(platform_settings::kRequestTimeoutValue);
}

std::string PlatformFixture::Address(const std::string& section, const std::string& key) {
    return CInterface::GetConfigValue(section, key);
}

// Returns -1 when the post fails or the reply has no errcode; otherwise it returns errcode read as
// a number by atoi. The token lookup reuses the position from the errcode lookup.
int PlatformFixture::Login(const std::string& account, const std::string& password, std::string* token) {
    std::string reply;
    if (!CInterface::SyncPost(Address("IP3", "URL "), CInterface::PackParams({account, password}, 0), &reply))
        return -1;
    std::string errcode;
    size_t position = 0;
    if (!standin_client::XmlChild(reply, "errcode", &errcode, &position)) return -1;
    if (token) {
        token->clear();
        standin_client::XmlChild(reply, "token", token, &position);
    }
    return std::atoi(errcode.c_str());
}

std::string PlatformFixture::Heartbeat(const std::string& token) {
    std::string body, reply, kick;
    CInterface::BuildHeartbeatParams(token, &body);
    // Returns the kick element's text, or "(no reply)" when the post itself fails; kick starts
    // empty.
    if (!CInterface::SyncPost(Address("ONLINE", "ONLINE"), body, &reply)) return "(no reply)";
    standin_client::XmlChild(reply, "kick", &kick);
    return kick;
}

// Scans the request log from the newest entry backwards. It returns the fields after the first two
// of the latest entry whose second field is path, so an entry {x, path, "alice", "pw"} yields
// {"alice", "pw"}. If no entry matches, the result is empty.
std::vector<std::string> PlatformFixture::LastLogged(const std::string& path) {
    auto log = standin_client::Log();
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        if (entry->size() >= 2 && (*entry)[1] == path) return std::vector<std::string>(entry->begin() + 2, entry->end());
    }
    return {};
}
