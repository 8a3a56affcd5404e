// The installer program insvlr: its main window over the installation set
// in `installerFolder`, until the user ends it or a setup program has run.
#pragma once

#include <filesystem>

namespace velorin::installer {

int RunInstallerProgram(const std::filesystem::path& installerFolder);

}  // namespace velorin::installer
