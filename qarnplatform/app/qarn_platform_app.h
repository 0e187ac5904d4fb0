// The application object of Dravik: start-up in a fixed order, the single
// running copy, and shut-down. After start-up the process either installs the
// package named on its command line or runs the main window; either way it
// ends when that returns.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class CFontWarmUp;
class CSkinPreload;

class CQarnPlatformApp {
public:
    CQarnPlatformApp();
    virtual ~CQarnPlatformApp();
    CQarnPlatformApp(const CQarnPlatformApp&) = delete;
    CQarnPlatformApp& operator=(const CQarnPlatformApp&) = delete;

    // The whole start-up. FALSE only when another copy runs and no package
    // was named, or when a data folder cannot be created; nothing is shown
    // then.
    virtual BOOL InitInstance();
    // Hands back what start-up took (GDI+, COM); the process's exit code.
    virtual int ExitInstance();

    // TRUE when this is the only running copy; otherwise the running copy's
    // window has been asked to come to the front.
    BOOL CheckAppSingleInstance();

    // InitInstance, then ExitInstance: what WinMain runs.
    int Run();

private:
    void StartFrameworkServices();

    ULONG_PTR gdiplusToken_ = 0;
    bool comStarted_ = false;
    // The dialogs' font measured, and the main window's skins decoded,
    // while start-up prepares the rest.
    std::unique_ptr<CFontWarmUp> fontWarmUp_;
    std::unique_ptr<CSkinPreload> skinPreload_;
};

// The process's arguments, split from its wide command line; argument 0 is
// the path the program was started by.
std::vector<std::wstring> CommandLineArguments();

// Start-up's data folders: Velmora, Velmora\DVK (the data root) and
// USERS under the data root. FALSE when one of them cannot be created.
BOOL CreateDataFolders();

// Start-up's files under the data root, written on every start: config.ini
// with its defaults and the URL table (WriteStartupConfig), the Setting
// folder, the guest's settings; then the ".mtd" association with the program. Failures are
// ignored: the program runs on with what is there.
void PrepareDataRootAndAssociation(const std::string& programPath);
