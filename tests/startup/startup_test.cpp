// Start-up's data root: the folders it must be able to make, and the files
// every start writes again (config.ini, the Setting folder, the guest's
// settings) with the association beside them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "crypt_ini.h"
#include "material_data_root.h"
#include "pathhelper.h"
#include "qarn_platform_app.h"
#include "reg_relate_ext.h"
#include "test_files.h"
#include "user_setting_defaults.h"

namespace {

using testing_support::FileExists;
using testing_support::WriteWholeFile;

std::string ConfigValue(const std::string& section, const std::string& key) {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetConfigIniPath());
    std::string value;
    ini.ReadString(section, key, &value, "");
    return value;
}

TEST(StartupFolders, AFreshDataRootIsMadeAndItsFilesWritten) {
    MaterialDataRoot root("startfresh");
    ASSERT_TRUE(CreateDataFolders());
    EXPECT_TRUE(FileExists(root.Scratch().File("Velmora\\DVK\\USERS")));

    PrepareDataRootAndAssociation("C:\\Kestrin\\Dravik.exe");
    EXPECT_TRUE(FileExists(root.Root() + "config.ini"));
    EXPECT_TRUE(FileExists(root.Root() + "Setting"));
    EXPECT_TRUE(FileExists(common::pathhelper::GetUserSettingPath(kGuestUserName)));
    EXPECT_EQ("YES", ConfigValue("SYSTEM", "SET"));
    const std::string login = ConfigValue("IP3", "URL ");
    EXPECT_NE(std::string::npos, login.find("/client/login/index.php")) << login;
    EXPECT_TRUE(CRegRelateExt(kMtdExtension, "C:\\Kestrin\\Dravik.exe").GetAssociated());

    // A hand-edited address does not survive the next start.
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetConfigIniPath());
    ini.WriteString("ONLINE", "ONLINE", "http://elsewhere.example/");
    PrepareDataRootAndAssociation("C:\\Kestrin\\Dravik.exe");
    EXPECT_NE("http://elsewhere.example/", ConfigValue("ONLINE", "ONLINE"));
    EXPECT_NE(std::string::npos, ConfigValue("ONLINE", "ONLINE").find("/client/online/index.php"));

    // Nor does one emptied by hand.
    WriteWholeFile(root.Root() + "config.ini", "");
    PrepareDataRootAndAssociation("C:\\Kestrin\\Dravik.exe");
    EXPECT_EQ("YES", ConfigValue("SYSTEM", "SET"));
    EXPECT_NE(std::string::npos, ConfigValue("Updater", "VersionURL").find("/client/files.xml"));
}

TEST(StartupFolders, AFolderThatCannotBeMadeEndsStartUp) {
    // Each level in turn is taken by a file; the levels above it are folders.
    const std::vector<std::string> levels = {"Velmora", "Velmora\\DVK", "Velmora\\DVK\\USERS"};
    for (size_t blocked = 0; blocked < levels.size(); ++blocked) {
        SCOPED_TRACE(levels[blocked]);
        MaterialDataRoot root("startblocked");
        for (size_t above = 0; above < blocked; ++above) {
            CreateDirectoryA(root.Scratch().File(levels[above]).c_str(), nullptr);
        }
        WriteWholeFile(root.Scratch().File(levels[blocked]), "in the way");
        EXPECT_FALSE(CreateDataFolders());
    }
}

}  // namespace
