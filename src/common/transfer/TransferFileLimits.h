// What a bridge accepts in a transfer file it receives, in one place so that
// the central, the shop and vlrinspect refuse exactly the same files: the
// members of the direction only, what the whole file and each of its tables
// may unpack to and take in memory once loaded, and the small members' caps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/archive/TransferArchive.h"
#include "common/table/TableFile.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Outcome.h"

namespace velorin::transfer {

// "Prenos.def" is a few kilobytes; anything near this is not a descriptor.
inline constexpr std::uint64_t kMaxDescriptorBytes = 256 * 1024;
// "zprava.txt" holds what a user typed into the message memo; the memo shows
// it in memory several times over (the file's text, its UTF-8 and the window's).
inline constexpr std::uint64_t kMaxMessageBytes = 1024 * 1024;

// What all tables of one file that are held whole may unpack to and take in
// memory once loaded, together. A bridge holds those tables at once, and with
// the program itself, the descriptor, the message and the work on the tables
// it stays below 256 MiB. The shop reads the central's stock items, sets,
// fees and firms as streams (centralToShopStreamed) and holds only the small
// tables, which their shares keep far below this; vlrinspect reads every
// file as its receiver reads it. The central
// reads the documents, items, partners and payments of a shop's file record by
// record (shopToCentralStreamed): only its stores, payment means and rates
// count here. Each table has a share of it besides (tableShare).
inline constexpr std::size_t kMaxCentralFileTableMemory = std::size_t{144} << 20;
// What a central's file may unpack to in all: its streamed tables take no
// memory that grows with them, only room on the disk, so this is a bound
// against archives made to fill it (a million cards, 1.49 million stock
// items, unpack to about 700 MB).
inline constexpr std::uint64_t kMaxCentralFileUnpackedBytes = std::uint64_t{3} << 30;
inline constexpr std::size_t kMaxShopFileTableMemory = std::size_t{24} << 20;
// What a shop's file may unpack to in all, against archives made to fill the
// disk (two million documents, the most one table may hold, take about a
// gigabyte).
inline constexpr std::uint64_t kMaxShopFileUnpackedBytes = std::uint64_t{2} << 30;
std::size_t fileTableMemory(Direction direction);

// The most one table of this direction may unpack to and take in memory: the
// stock items and the documents with their lines may take most of the file,
// stores, groups and payment means only a little. "KontrDokl.dat" is always empty.
std::size_t tableShare(const TransferTable& table);

// The central's tables that the shop reads as streams, never whole: the
// stock items, sets, fees and firms.
bool centralToShopStreamed(const TransferTable& table);

// The shop's tables that the central reads record by record, never whole:
// the documents, items, partners and payments. Nothing charges them to the
// file's memory; their shares bound the memory one record may take.
bool shopToCentralStreamed(const TransferTable& table);

// Neither of the above: a table the receiving bridge holds whole.
bool heldWhole(const TransferTable& table);

// What one member of the file may unpack to: a streamed table's bound on the
// disk, every other table's share.
std::uint64_t unpackedShare(const TransferTable& table);

// The limits a table of a transfer file is read with: its share, and the
// memory all tables of the file share (but for a shop's streamed tables).
tablefile::ReadLimits tableReadLimits(const TransferTable& table,
                                      tablefile::MemoryBudget& fileBudget);

ExtractionLimits extractionLimits(Direction direction);

// The archive's members against the file's and each table's share, by the
// sizes they declare (extraction stops a member that unpacks to more): Failed
// with the Czech refusal (TooLargeFileText) when they do not fit.
OutcomeText OversizedMembers(const TransferArchive& archive, Direction direction);

// "Přenosový soubor nelze načíst, protože je příliš velký: " + what + ".":
// the refusal of a file over the bound, the same at unpacking and at loading.
std::string TooLargeFileText(const std::string& what);

// The refusal of a table whose loading went over its share or the file's
// bound (`wholeFile`), by the table's archive name (which tells the direction).
std::string TooLargeTableText(const std::string& fileName, bool wholeFile);

}  // namespace velorin::transfer
