// Reading a transfer file on the receiving side: unpacking it into the
// temporary folder (either direction), and on the central the descriptor of
// a shop file with its identity checks and the sequence and version check.
#pragma once

#include <filesystem>

#include "central/CentralContext.h"
#include "central/transfer/TransferDescriptor.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// Deletes the table files of the direction, "Prenos.def" and "Zprava.txt"
// from the temporary folder, then extracts every entry of `file` into it,
// overwriting. An archive that cannot be read, holds an entry that is not
// a plain file name or not one of the direction's, two names that differ only
// in case, or more than the size limits or the disk allow, is reported with
// the archive's own text and nothing is extracted; -1 then.
int UnpackTransferFile(const std::filesystem::path& file, const std::filesystem::path& tempFolder,
                       TransferDirection direction, Reporter& reporter);

// The descriptor of an unpacked shop file ("PROD>CEN", this central's GUID).
int ReadShopFileDescriptor(const CentralContext& context, Reporter& reporter,
                           const RegionalFormats& formats, TransferDescriptor& descriptor);

// Leaving the preview: a repeated or skipped sequence number is asked about
// (Yes goes on), a data-format version other than 5 is refused. `lastImported`
// is the card's `PoslIDImp`. 0, or -1.
int CheckShopFileSequence(int lastImported, const TransferDescriptor& descriptor,
                          Reporter& reporter);

}  // namespace velorin::central
