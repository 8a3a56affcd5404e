// The name under which the shop's transfer file is delivered: the pattern of
// the export page with its placeholders resolved.
#pragma once

#include <string>

namespace velorin::shop {

// Every "#DATUM#" becomes the date as "YYYY-MM-DD" and every "#CISLO#" the
// transfer number, both found without regard to letter case.
std::string ResolveExportFileName(const std::string& pattern, double exportDate,
                                  int transferNumber);

}  // namespace velorin::shop
