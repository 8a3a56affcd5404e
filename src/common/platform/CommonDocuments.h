// The folder that stands for the system's common documents folder, where newer
// accounting-system installations keep their shared data ("CIGLER SOFTWARE/
// Money S3/DATA"). Linux has no such folder: the environment variable
// VELORIN_COMMON_DOCUMENTS names it, else /srv/Documents, a folder that every
// user of a shared machine can reach. On Windows the public documents folder.
#pragma once

#include <string>

namespace velorin {

inline constexpr const char* kCommonDocumentsVariable = "VELORIN_COMMON_DOCUMENTS";

// With a trailing separator.
std::string CommonDocumentsFolder();

}  // namespace velorin
