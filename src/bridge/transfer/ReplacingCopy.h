// Copying a transfer file over an existing one so that the target is always
// either the old file or the complete new one: the bytes go to a temporary
// name beside the target first and are then renamed over it.
#pragma once

#include <filesystem>
#include <string>

namespace velorin {

// False when the copy could not be made; the target is then unchanged and
// no temporary file is left behind. Partial copies of the same target that
// an earlier, killed run left ("~NAME.<number>.part") are removed first.
bool CopyReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Removes the partial copies of `target` that killed runs left beside it.
void RemoveLeftoverCopies(const std::filesystem::path& target);

// "Při kopírování z " + source + " na " + target + " došlo k chybě."
std::string CopyFailureText(const std::filesystem::path& source,
                            const std::filesystem::path& target);

}  // namespace velorin
