// The tables of an unpacked shop file as the central's import reads them.
// The tables that grow with the sales (documents, items, partners, payments)
// stay in their files: they are read through once, with every check of
// loading them whole, and afterwards read again record by record where a
// step needs them. What is kept of them is what the steps must know without
// reading: each document's number, kind and links with its place in the
// file, where each document's items and each partner start, and the GUIDs
// the central gave the stock cards. The small tables (stores, payment means,
// rates) are held whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/table/MemTable.h"
#include "common/table/TableFileReader.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Outcome.h"

namespace velorin::central {

// One document of the file, what every step needs of it without its record.
struct ShopDocument {
    std::string doklad;      // `Doklad`
    std::int32_t cislo = 0;  // `Cislo`, the payments' link
    std::int32_t id = 0;     // `ID`, the items' link
    char typ = 0;            // `Typ`: 'P' receipt, 'X' cash document (0: empty)
    bool dokladNull = false;
    TableFileReader::Position at;  // its record in "ExpDokl.dat"

    bool receipt() const { return typ == 'P'; }
    bool cashDocument() const { return typ == 'X'; }
};

// One table file read record by record, forwards or at the places of
// records read before. A Record it returns is valid until the next read.
class TableCursor {
  public:
    TableCursor(const std::filesystem::path& file, const transfer::TransferTable& declaration);

    // The next record in the file's order; false after the last.
    bool next();
    Record current() const { return buffer_.current(); }
    TableFileReader::Position position() const { return reader_.position(); }
    // The record at `at` (a place position() gave before it was read).
    Record read(TableFileReader::Position at);

  private:
    TableFileReader reader_;
    MemTable buffer_;
};

// A store and stock card the items name, with the first item that names
// them both.
struct StockItemUse {
    std::int32_t store = 0;  // `IDSkladu`
    std::int32_t card = 0;   // `IDKarty`
    TableFileReader::Position at;
};

class ShopFileTables {
  public:
    // Reads the seven tables of the file unpacked in `folder` (names found
    // regardless of letter case) through in the order the shop saves them,
    // each within its bound and every value against its rule, and keeps what
    // the import needs. Failed with the Czech text to report, for the first
    // table in that order that does not load, or else for the first value
    // that breaks its rule; the tables are then empty.
    OutcomeText open(const std::filesystem::path& folder);
    void clear();

    // The documents, in the file's order until sortByNumber().
    const std::vector<ShopDocument>& documents() const { return documents_; }
    // The order of the preview grid and of every step: by `Doklad` (a null
    // number first), documents of one number in the file's order.
    void sortByNumber();
    void removeDocument(std::size_t index);

    MemTable& stores() { return mtExpSkl_; }
    const MemTable& stores() const { return mtExpSkl_; }
    const MemTable& paymentMeans() const { return mtExpPla2_; }
    const MemTable& rates() const { return mtExpPla3_; }
    std::size_t itemCount() const { return itemCount_; }
    std::size_t paymentCount() const { return paymentCount_; }

    // Readers of the big tables' files. Each step opens its own.
    TableCursor documentRecords() const;
    TableCursor itemRecords() const;
    TableCursor partnerRecords() const;
    TableCursor paymentRecords() const;

    // Where the items of the document `ID` start: its first item row; the
    // rows that follow it while they carry the same `IDDokl` are its items.
    std::optional<TableFileReader::Position> firstItem(std::int32_t id) const;
    // The first partner row of this GUID, compared without regard to case.
    std::optional<TableFileReader::Position> partner(std::string_view guid) const;

    // Each store and card pair of the items once, in the order of the items
    // that first name them.
    const std::vector<StockItemUse>& stockItems() const { return stockItems_; }

    // The GUIDs of the central's stock cards, by card number, once the
    // identities are filled in; an item takes its card's GUID from here.
    std::map<std::int32_t, std::string>& cardGuids() { return cardGuids_; }
    const std::map<std::int32_t, std::string>& cardGuids() const { return cardGuids_; }

    // Calls `each` with every document in documents() order and its record.
    void forEachDocument(const std::function<void(const ShopDocument&, const Record&)>& each) const;

  private:
    std::filesystem::path file(const transfer::TransferTable& declaration) const;

    std::filesystem::path folder_;
    std::vector<ShopDocument> documents_;
    std::vector<std::pair<std::int32_t, TableFileReader::Position>> firstItems_;  // by id
    std::vector<std::pair<std::string, TableFileReader::Position>> partners_;     // by folded GUID
    std::vector<StockItemUse> stockItems_;
    std::map<std::int32_t, std::string> cardGuids_;
    std::size_t itemCount_ = 0;
    std::size_t paymentCount_ = 0;
    MemTable mtExpSkl_ = transfer::shopToCentral::expSkl().create();
    MemTable mtExpPla2_ = transfer::shopToCentral::expPla2().create();
    MemTable mtExpPla3_ = transfer::shopToCentral::expPla3().create();
};

}  // namespace velorin::central
