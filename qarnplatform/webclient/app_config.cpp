/*
 * Builds, reads and writes config.ini. The eleven fields of AppConfigRecord map to section/key
 * pairs through a table of member pointers, so a single loop reads, writes or collects them. The
 * URL table joins a host with a path for each of its fifteen addresses. Hosts come from
 * web_settings through HostNames, read once per table. WriteStartupConfig gathers both sets of
 * built-in entries and writes the file only when it does not already hold them all, with the
 * record first and the addresses after.
 */
#include "app_config.h"

#include <windows.h>

#include <vector>

#include "crypt_ini.h"
#include "pathhelper.h"
#include "platform_settings.h"
#include "web_settings.h"

namespace {

// The record's entries in the order they are written.
struct RecordEntry {
    const char* section;
    const char* key;
    // The member pointer lets the same row fill record_ on read and take from it on write.
    std::string AppConfigRecord::*field;
};

// The IP keys end in a space. Reads and writes both go through this table, so the same key text is
// used either way.
const RecordEntry kRecordEntries[] = {
    {"RUN", "SET", &AppConfigRecord::run},
    {"SYSTEM", "SET", &AppConfigRecord::isinit},
    {"SJINFO", "CAN", &AppConfigRecord::collect},
    {"COMPANY", "NAME", &AppConfigRecord::name},
    {"POP", "USE", &AppConfigRecord::poptime},
    {"LAY", "USE", &AppConfigRecord::displaytime},
    {"MSG", "KEY", &AppConfigRecord::id},
    {"IP1", "URL ", &AppConfigRecord::url1},
    {"IP2", "URL ", &AppConfigRecord::url2},
    {"IP3", "URL ", &AppConfigRecord::url3},
    {"MAC", "KEY", &AppConfigRecord::computerid},
};

enum class Host { kWeb, kService };

struct UrlEntry {
    const char* section;
    const char* key;
    Host host;
    const char* path;
};

const UrlEntry kUrlTable[] = {
    {"REG", "REG", Host::kWeb, "/register"},
    {"FBK", "FBK", Host::kWeb, "/forgotpassword"},
    {"ONLINE", "ONLINE", Host::kService, "/client/online/index.php"},
    {"LOGOUT", "LOGOUT", Host::kService, "/client/logout/index.php"},
    {"MANDOWNLOAD", "MANDOWNLOAD", Host::kWeb, "/penrik"},
    {"ILLDOWNLOAD", "ILLDOWNLOAD", Host::kWeb, "/sablo"},
    {"MATERIAL", "MATERIAL", Host::kService, "/client/tool/list/"},
    {"COURSE", "COURSE", Host::kService, "/client/course/list/"},
    {"MSG", "MSG", Host::kService, "/client/msg/index.php"},
    {"TOVEMAR", "TOVEMAR", Host::kWeb, "/index.php"},
    {"USERINFO", "USERINFO", Host::kService, "/client/userinfo/index.php"},
    {"SCOREPAY", "SCOREPAY", Host::kService, "/client/pay/index.php"},
    {"COLLECTINFO", "COLLECTINFO", Host::kService, "/client/client_info/index.php"},
    {"UCOLLECT", "UCOLLECT", Host::kService, "/client/count/index.php"},
    {"Updater", "VersionURL", Host::kService, "/client/files.xml"},
};

// Each call gives a fresh object aimed at the config.ini path.
CCryptIniOperate ConfigIni() {
    CCryptIniOperate ini;
    ini.SetFilePath(common::pathhelper::GetConfigIniPath());
    return ini;
}

// The two hosts, read from the settings once for a whole table of addresses.
struct HostNames {
    std::string web = GetWebHost();
    std::string service = GetServiceHost();
};

std::string Address(const HostNames& hosts, Host host, const char* path) {
    return "http://" + (host == Host::kWeb ? hosts.web : hosts.service) + path;
}

AppConfigRecord DefaultRecordWith(const HostNames& hosts) {
    AppConfigRecord record;
    record.isinit = "YES";
    record.run = "NO RUN";
    record.collect = "NO ALLOW";
    record.name = platform_settings::kCompanyName;
    record.poptime = "60000";
    record.displaytime = "60000";
    record.id = platform_settings::kClientIdentifier;
    record.url1 = Address(hosts, Host::kWeb, "/public_html/client/getMessage.php");
    record.url2 = Address(hosts, Host::kWeb, "/public_html/feedback.php");
    record.url3 = Address(hosts, Host::kService, "/client/login/index.php");
    record.computerid = "00-00-00-00-00-00-00-00";
    return record;
}

void WriteUrlTableWith(const HostNames& hosts) {
    CCryptIniOperate ini = ConfigIni();
    for (const UrlEntry& entry : kUrlTable) {
        ini.WriteString(entry.section, entry.key, Address(hosts, entry.host, entry.path));
    }
}

}  // namespace

AppConfigRecord DefaultAppConfigRecord() { return DefaultRecordWith(HostNames()); }

void CAppConfig::SetRecord(AppConfigRecord record) { record_ = std::move(record); }

AppConfigRecord CAppConfig::GetRecord() const { return record_; }

void CAppConfig::WriteConfigIni() {
    // Only the data root's last level; start-up has created the rest.
    CreateDirectoryA(common::pathhelper::GetDataRoot().c_str(), nullptr);
    CCryptIniOperate ini = ConfigIni();
    // Written in table order, from RUN/SET first to MAC/KEY last.
    for (const RecordEntry& entry : kRecordEntries) ini.WriteString(entry.section, entry.key, record_.*entry.field);
}

void CAppConfig::ReadConfigIni() {
    CCryptIniOperate ini = ConfigIni();
    for (const RecordEntry& entry : kRecordEntries) {
        std::string value;
        ini.ReadString(entry.section, entry.key, &value, "");
        // A missing key reads as "" and replaces whatever the field held.
        record_.*entry.field = value;
    }
}

// Reads the hosts afresh, so the addresses follow the current host settings.
void WriteUrlTable() { WriteUrlTableWith(HostNames()); }

void WriteStartupConfig() {
    // One HostNames feeds both the record and the table, so the record's URLs and the table's
    // addresses use the same hosts.
    const HostNames hosts;
    const AppConfigRecord record = DefaultRecordWith(hosts);
    std::vector<CIniEntry> entries;
    for (const RecordEntry& entry : kRecordEntries) entries.push_back({entry.section, entry.key, record.*entry.field});
    for (const UrlEntry& entry : kUrlTable) {
        entries.push_back({entry.section, entry.key, Address(hosts, entry.host, entry.path)});
    }
    // One read of the file in place of two dozen profile writes, each of
    // which opens the file again.
    if (ConfigIni().HoldsStrings(entries)) return;
    CAppConfig config;
    config.SetRecord(record);
    // The record is written before the address table, each with its own series of writes.
    config.WriteConfigIni();
    WriteUrlTableWith(hosts);
}
