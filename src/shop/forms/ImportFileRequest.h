// The open dialog of "..." on the shop's choice page: a central's file.
#pragma once

#include <string>

#include "common/forms/OpenFileDialog.h"

namespace velorin::shop {

// Titled "Vyberte soubor", the central's files and every file, starting in
// `folder` (the folder of the file named on the page).
OpenFileRequest CentralFileOpenRequest(const std::string& folder);

}  // namespace velorin::shop
