// The shop's reading of a central's transfer file (".S3C") before anything in
// Money changes: unpacking into "Vln_prod/Temp", the checks of the members,
// the direction, the shop and the central, the ten tables loaded with their
// exact fields, and on leaving the preview the re-import question and the
// format-version refusal. Headless; failures are reported and leave the
// temporary folder without the file's members.
#pragma once

#include <string>

#include "bridge/BridgeResult.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "common/text/RegionalFormats.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Reporter.h"
#include "shop/ShopContext.h"

namespace velorin::shop {

// What the preview shows and the stock import works on.
struct CentralTransferFile {
    TransferDescriptor descriptor;
    transfer::CentralToShopTables tables;
};

// Unpacks `file` into the temporary folder; an archive with a member that is
// neither one of the ten tables, the descriptor nor the message is refused
// before anything is extracted.
[[nodiscard]] Outcome UnpackCentralFile(const ShopContext& context, const std::string& file,
                                        Reporter& reporter);

// Reads the descriptor with its checks ("CEN>PROD", this shop once it has an
// ID, this shop's central once it has one) and loads the ten tables: the
// small ones whole, the stock items, sets, fees and firms read through and
// counted (LoadCentralFileTables), so the preview shows what the file holds.
[[nodiscard]] Outcome LoadCentralFile(const ShopContext& context, Reporter& reporter,
                                      const RegionalFormats& formats, CentralTransferFile& loaded);

// Leaving the preview: a transfer number not above "IDPoslImpPrenosu" of
// "VlrPSet.ini" is asked about (in automatic mode it ends the run with the
// information protocol), one more than 100,000 above it is asked about (and
// refused in automatic mode), a format version other than 5 is refused.
[[nodiscard]] Outcome CheckBeforeImport(const ShopContext& context,
                                        const TransferDescriptor& descriptor, Reporter& reporter);

// The preview's "Přenos byl vytvořen ... dne" value: short date + " v " +
// "hh:mm" + " hod".
std::string TransferCreatedText(const TransferDescriptor& descriptor,
                                const RegionalFormats& formats);

}  // namespace velorin::shop
