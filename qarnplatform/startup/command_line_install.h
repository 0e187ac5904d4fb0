// Installing one material package named on the command line (a ".mtd" file
// opened from the shell), without the main window: the package is checked
// whole in a staging folder of its own before anything of the data root or
// of a drawing program's folder changes, and the outcome is shown in a box.
#pragma once

#include <string>

enum class CommandLineInstallResult {
    kInstalled,
    kUnsupportedVersion,  // the description's Version is neither "0" nor "1"
    kProgramMissing,      // the drawing program the package is made for is not installed
    kAlreadyInstalled,    // the material database holds the material's id
    kFailed,              // anything else: nothing was written
};

// The whole road for the package path (ANSI). On kInstalled the package's
// folder is Material\Sorc\<id>, its inner package is unpacked into the
// drawing program's material folder and the Download row records it as
// installed. On any other result the data root's Material folder, the
// drawing program's folders and the database are as they were.
CommandLineInstallResult InstallPackageFromCommandLine(const std::string& packagePath);
