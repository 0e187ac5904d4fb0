#include "qarn_platform_app.h"

#include <objbase.h>
#include <shellapi.h>

#include "window/font_warm_up.h"
#include "window/gdiplus_image.h"
#include "window/skin_store.h"
#include "app_config.h"
#include "command_line_install.h"
#include "dvk_main_wnd.h"
#include "file_utils.h"
#include "main_wnd_ids.h"
#include "mbcs_text.h"
#include "pathhelper.h"
#include "process_utils.h"
#include "reg_relate_ext.h"
#include "resource.h"
#include "staged_install.h"
#include "text_encoding.h"
#include "user_setting_defaults.h"

namespace {

std::string WithoutTrailingSeparator(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

std::string ParentFolder(const std::string& path) {
    std::vector<size_t> separators = FindSeparators(path, "\\");
    return separators.empty() ? std::string() : path.substr(0, separators.back());
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolderWhenMissing(const std::string& path) {
    if (IsFolder(path)) return true;
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

// The executable's base name: its file name without the extension.
std::string ExecutableBaseName() {
    std::string path = common::pathhelper::GetModuleFilePath();
    std::vector<size_t> separators = FindSeparators(path, "\\/");
    std::string name = separators.empty() ? path : path.substr(separators.back() + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(split[i]);
    LocalFree(split);
    return arguments;
}

BOOL CreateDataFolders() {
    const std::string dataRoot = WithoutTrailingSeparator(common::pathhelper::GetDataRoot());
    const std::string folders[] = {ParentFolder(dataRoot), dataRoot, common::pathhelper::GetUsersMainFolder()};
    for (const std::string& folder : folders) {
        if (folder.empty() || !CreateFolderWhenMissing(folder)) return FALSE;
    }
    return TRUE;
}

void PrepareDataRootAndAssociation(const std::string& programPath) {
    WriteStartupConfig();
    EnsureFolderExists(common::pathhelper::GetSettingMainFolder());
    PrepareGuestSettings();
    EnsureMtdAssociation(programPath);
}

CQarnPlatformApp::CQarnPlatformApp() = default;
CQarnPlatformApp::~CQarnPlatformApp() = default;

BOOL CQarnPlatformApp::CheckAppSingleInstance() {
    return CheckSingleInstance(ExecutableBaseName(), {IDS_MAINWND_TITLE, IDS_LOGIN_TITLE}) ? TRUE : FALSE;
}

void CQarnPlatformApp::StartFrameworkServices() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // The common controls are registered when the first tooltip is made
    // (window/common_controls.h).
}

BOOL CQarnPlatformApp::InitInstance() {
    const std::vector<std::wstring> arguments = CommandLineArguments();
    const bool packageNamed = arguments.size() > 1;
    // A second copy with a package installs it beside the running one.
    if (!CheckAppSingleInstance() && !packageNamed) return FALSE;

    // The dialogs' face: the first dialog would otherwise set up the font
    // tables on the window's thread.
    if (!packageNamed) fontWarmUp_ = std::make_unique<CFontWarmUp>("宋体", 9);
    StartFrameworkServices();
    // The main window's frame and canvas skins take long to decode, and so
    // does the first JPEG (the default head picture): a worker does both
    // meanwhile.
    if (!packageNamed && gdiplusToken_) {
        skinPreload_ = std::make_unique<CSkinPreload>(std::vector<UINT>{IDB_MAINWND_SKIN},
                                                      std::vector<UINT>{IDR_PNG_MAINWND},
                                                      std::vector<CImageResource>{{IDR_JPG_DEFAULT_HEAD, "JPG"}});
    }
    if (!CreateDataFolders()) return FALSE;
    // The running executable's full path: argument 0 may be relative or
    // lack its extension, and the shell would then open nothing.
    PrepareDataRootAndAssociation(common::pathhelper::GetModuleFilePath());
    // Installs of runs that were killed are finished or cleared before
    // anything installs again.
    RecoverInterruptedInstalls();

    if (packageNamed) {
        InstallPackageFromCommandLine(WideToAnsi(arguments[1]));
        return TRUE;
    }
    RunMainWindow();
    return TRUE;
}

int CQarnPlatformApp::ExitInstance() {
    fontWarmUp_.reset();
    skinPreload_.reset();  // its worker uses GDI+
    if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusToken_ = 0;
    if (comStarted_) CoUninitialize();
    comStarted_ = false;
    return 0;
}

int CQarnPlatformApp::Run() {
    InitInstance();
    return ExitInstance();
}
