// The open dialog of "..." on the central's choice page: a shop's sales file.
#pragma once

#include <string>

#include "common/forms/OpenFileDialog.h"

namespace velorin::central {

// Titled "Vyberte soubor", the shop files and every file, starting in
// `lastImportFolder`.
OpenFileRequest ShopFileOpenRequest(const std::string& lastImportFolder);

}  // namespace velorin::central
