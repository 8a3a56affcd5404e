// The central's reading of a shop's transfer file once it is unpacked: the
// descriptor with its identity checks, and the sequence and version check.
#pragma once

#include <filesystem>

#include "bridge/transfer/TransferDescriptor.h"
#include "bridge/transfer/TransferUnpacking.h"
#include "central/CentralContext.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The descriptor of an unpacked shop file ("PROD>CEN", this central's GUID).
int ReadShopFileDescriptor(const CentralContext& context, Reporter& reporter,
                           const RegionalFormats& formats, TransferDescriptor& descriptor);

inline constexpr const char* kNoNewShopFile =
    "V tuto chvíli není k dispozici žádný nový přenosový soubor z prodejny.";

// Leaving the preview: a repeated or skipped sequence number is asked about
// (Yes goes on), a data-format version other than 5 is refused. `lastImported`
// is the card's `PoslIDImp`. An unattended run asks nothing: a file imported
// before fails with `kNoNewShopFile` in the information protocol and the
// error flag set, a skipped number goes on. 0, or -1.
int CheckShopFileSequence(int lastImported, const TransferDescriptor& descriptor,
                          Reporter& reporter);

}  // namespace velorin::central
