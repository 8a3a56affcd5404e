// Loading the tables of an unpacked transfer file the way both bridges do:
// every table from its file into its declared layout, each within its share
// and all of them together within the file's bound (the bridges hold them
// all at once), and every value held against its rule.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"
#include "common/transfer/TransferValueRules.h"
#include "common/ui/Outcome.h"

namespace velorin::transfer {

// Done when every table loaded and every value keeps its rule. Otherwise
// Failed with the Czech text the reader reports: for the first table in the given order that
// did not load, a table file that does not load ("Nastala chyba při načítání
// uložených záznamů ze souboru\r" + its path) or a file over the bound
// (TooLargeTableText); else for the first with a value Money cannot hold
// (ValueProblemText). Each table's values are checked as soon as it is
// loaded. The tables are then left as far as they got.
OutcomeText LoadTransferTables(
    const std::filesystem::path& folder,
    const std::vector<std::pair<MemTable*, const TransferTable*>>& tables, Direction direction);

// The load failure text: "Nastala chyba při načítání uložených záznamů ze
// souboru\r" + path.
std::string LoadFailureText(const std::filesystem::path& file);

// What reading a streamed table through came to: its records, and the first
// of its values that breaks its rule.
struct TableReadThrough {
    std::size_t records = 0;
    std::optional<ValueProblem> problem;
};

// Reads a table that its receiver takes as a stream (never whole) through
// its file once, a piece at a time, with every check loading it makes and
// every value rule, within the memory its share allows one record. Throws
// TableError (TableFileError with the reader's words) for a file that does
// not read to its end, even when a value before the damage breaks its rule.
TableReadThrough ReadTransferTableRecords(const std::filesystem::path& file,
                                          const TransferTable& declaration);

// The same as a receiver reports it: Done with the record count in `count`,
// else Failed with the text LoadTransferTables would give for the table.
OutcomeText ReadTransferTableThrough(const std::filesystem::path& file,
                                     const TransferTable& declaration, std::size_t& count);

}  // namespace velorin::transfer
