// The setup programs velsetc and velsetp: install one module's files from
// the installation set (the program's own folder) into the Money folder
// recorded in "insvlr.ini" there. With "--unattended" (or
// VELORIN_SETUP_UNATTENDED=1) no window opens and the report goes to the
// standard output. Exit status: 0 installed, 1 failed or cancelled.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/ModuleFiles.h"

namespace velorin::installer {

int RunSetupProgram(Module module, const std::filesystem::path& ownFolder,
                    const std::vector<std::string>& arguments);

// A setup program's main(): the application and the run. An unattended run
// without a display (a server reached over ssh) uses the offscreen platform.
int SetupMain(Module module, int argc, char** argv);

}  // namespace velorin::installer
