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
Outcome ReadShopFileDescriptor(const CentralContext& context, Reporter& reporter,
                               const RegionalFormats& formats, TransferDescriptor& descriptor);

inline constexpr const char* kNoNewShopFile =
    "V tuto chvíli není k dispozici žádný nový přenosový soubor z prodejny.";

// What the sequence check returns for an unattended import of a file whose
// number the card has passed (imported before, or an older file that came
// late): the import goes on with the documents Money does not hold yet.
inline constexpr int kShopFileNumberPassed = 1;

// Leaving the preview: a repeated or skipped sequence number is asked about
// (Yes goes on), a data-format version other than 5 is refused. `lastImported`
// is the card's `PoslIDImp`. An unattended run asks nothing: a skipped number
// goes on (0), a number more than 100,000 above the last one is refused as an
// error, a passed number gives `kShopFileNumberPassed`, and the caller
// decides once it knows which documents Money already holds. 0,
// `kShopFileNumberPassed`, or -1.
int CheckShopFileSequence(int lastImported, const TransferDescriptor& descriptor,
                          Reporter& reporter);

}  // namespace velorin::central
