// File names against the patterns of the unattended switches ("*.S3P").
#pragma once

#include <string>

namespace velorin::central {

// A file name against a pattern of "*" (any text) and "?" (one character),
// letter case ignored ("*.S3P" takes "prodej1.s3p").
bool MatchesFilePattern(const std::string& name, const std::string& pattern);
// Whether a name holds a wildcard: "/ISOUBOR" with one names a pattern.
bool HasWildcard(const std::string& name);

}  // namespace velorin::central
