// Unpacking a received transfer file into a bridge's temporary folder: the
// files of the earlier run go first, then every member of the archive is
// extracted with the archive's safe extraction (plain member names only).
#pragma once

#include <filesystem>

#include "bridge/transfer/TransferDescriptor.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

// Deletes the table files of the direction, "Prenos.def" and "Zprava.txt"
// from the temporary folder (found regardless of letter case); a file that
// cannot be deleted is left.
void RemoveUnpackedFiles(const std::filesystem::path& tempFolder, TransferDirection direction);

// Deletes the table files of the direction, "Prenos.def" and "Zprava.txt"
// from the temporary folder, then extracts every entry of `file` into it,
// overwriting. An archive that cannot be read, holds an entry that is not
// a plain file name or not one of the direction's, two names that differ only
// in case, or more than the size limits or the disk allow, is reported with
// the archive's own text and nothing is extracted; one whose tables would
// unpack to more than the file or one table may load is refused as too large
// (transfer::OversizedMembers); Failed then.
Outcome UnpackTransferFile(const std::filesystem::path& file,
                           const std::filesystem::path& tempFolder, TransferDirection direction,
                           Reporter& reporter);

}  // namespace velorin
