// config.ini: the configuration record and the table of the platform's
// addresses, written with their built-in values at every start.
#pragma once

#include <string>

struct AppConfigRecord {
    std::string isinit;
    std::string run;
    std::string collect;
    std::string name;
    std::string poptime;
    std::string displaytime;
    std::string id;
    std::string url1;
    std::string url2;
    std::string url3;
    std::string computerid;
};

// The built-in record for the current web and client-service hosts.
AppConfigRecord DefaultAppConfigRecord();

class CAppConfig {
public:
    void SetRecord(AppConfigRecord record);
    AppConfigRecord GetRecord() const;
    void WriteConfigIni();
    void ReadConfigIni();

private:
    AppConfigRecord record_;
};

// Writes the fifteen addresses of the URL table into config.ini.
void WriteUrlTable();

// Start-up's config.ini: the built-in record and the URL table. A file that
// holds every one of them already (as after any earlier start) is left as it
// is, since writing them would change nothing; otherwise both are written.
void WriteStartupConfig();
