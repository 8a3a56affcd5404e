// The accounting system's XML document of a shop's sales receipts,
// "#Prodejky.xml": one `Prodejka` per receipt of the shop file that is not a
// duplicate, in the document table's order, windows-1250, lines ended by
// CR LF, no indentation. Cash documents never travel this way.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "central/salesimport/DuplicateList.h"
#include "central/salesimport/ShopFileTables.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

inline constexpr const char* kSalesXmlFileName = "#Prodejky.xml";

// What the document takes besides the tables.
struct SalesXmlHeader {
    double transferDate = 0;  // `DatPrenosu`, date number
    double transferTime = 0;  // `CasPrenosu`, fraction of a day
    // The shop card's analytic codes; an empty code writes no element.
    std::string stredisko;
    std::string zakazka;
    std::string cinnost;
};

struct SalesXmlSummary {
    int receiptCount = 0;
    // One "[•] doklad … položka "…"" line per return item written.
    std::vector<std::string> returnItems;
    // One "[•] doklad … pole …" line per text whose control characters (which
    // XML cannot carry) were written as "?".
    std::vector<std::string> replacedControls;
};

struct SalesXmlDocument : SalesXmlSummary {
    std::string bytes;  // the file's windows-1250 bytes
};

// Takes the document's bytes a piece at a time, in order.
using SalesXmlSink = std::function<void(std::string_view piece)>;

// Writes the document into `sink` in pieces of about `pieceBytes` (whole
// receipts), reading each receipt with its items and partners from the
// file as it is written. The documents are taken in `tables.documents()`
// order; the store names and GUIDs and the stock cards' GUIDs must be filled
// in (an item whose card has none keeps the file's). Throws TableFileError
// when the file can no longer be read.
SalesXmlSummary StreamSalesXml(const ShopFileTables& tables, const DuplicateList& duplicates,
                               const SalesXmlHeader& header, const RegionalFormats& formats,
                               const SalesXmlSink& sink, std::size_t pieceBytes = 1u << 20);

// The whole document in memory.
SalesXmlDocument BuildSalesXml(const ShopFileTables& tables, const DuplicateList& duplicates,
                               const SalesXmlHeader& header, const RegionalFormats& formats);

// The return-goods notice for the free-text window.
std::vector<std::string> ReturnGoodsNotice(const std::vector<std::string>& returnItems);

// The log entry that names the texts whose control characters were replaced.
std::string ReplacedControlsEntry(const std::vector<std::string>& replacedControls);

// Writes "#Prodejky.xml" into `folder` (an old copy is deleted first), logs
// the texts that lost control characters and, when return items were
// written, shows the return-goods notice. Failed after a report (no file is
// left then).
[[nodiscard]] Outcome WriteSalesXml(const std::filesystem::path& folder,
                                    const ShopFileTables& tables, const DuplicateList& duplicates,
                                    const SalesXmlHeader& header, const RegionalFormats& formats,
                                    Reporter& reporter);

}  // namespace velorin::central
