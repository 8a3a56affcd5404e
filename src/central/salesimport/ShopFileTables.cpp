/*
 * Opens a shop's exported tables and makes their records findable without holding all of them in
 * memory. Three tables are loaded whole; the other four are read once, record by record, leaving
 * lists of byte positions with a few fields. Later calls reopen those files through a cursor and
 * seek to a kept position, so the files must stay in place and unchanged after opening. Opening
 * comes first, because it sets the folder and fills the lists that sorting, removal, lookups and
 * the document walk work on.
 */
#include "central/salesimport/ShopFileTables.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "common/platform/FileNames.h"
#include "common/table/TableFile.h"
#include "common/text/TextCase.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferFileLoading.h"
#include "common/transfer/TransferValueRules.h"

namespace velorin::central {

namespace fs = std::filesystem;
namespace s2c = transfer::shopToCentral;

TableCursor::TableCursor(const fs::path& file, const transfer::TransferTable& declaration)
    : reader_(file, declaration.layout, declaration.tableName), buffer_(declaration.create()) {}

// Empties the buffer first, so it holds one record at a time; take what is needed from a record
// before moving on.
bool TableCursor::next() {
    buffer_.emptyTable();
    return reader_.next(buffer_);
}

// Seeks only when the reader is not already at the wanted offset, so reading records in file order
// runs straight through. Throws when no record can be read at that position.
Record TableCursor::read(TableFileReader::Position at) {
    if (reader_.position().offset != at.offset) {
        reader_.seek(at);
    }
    buffer_.emptyTable();
    if (!reader_.next(buffer_)) {
        throw TableFileError("No record at byte " + std::to_string(at.offset));
    }
    return buffer_.current();
}

namespace {

// Records checked against their rules a piece at a time.
constexpr std::size_t kCheckedPiece = 256;

// What reading one table came to: "" or why it did not load, and "" or its
// first value that breaks its rule.
struct TableResult {
    // Kept apart from the value problem because a load failure in any table outranks a broken
    // value in an earlier one.
    std::string loadFailure;
    std::string valueProblem;
};

// Leaves the index sorted with one entry per key, which the binary search in findKey depends on.
// Entries 7@a, 9@b, 7@c become 7@a, 9@b.
template <typename Key>
void keepFirstOfEachKey(std::vector<std::pair<Key, TableFileReader::Position>>& index) {
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Mostly in order already (the shop writes the items by document): then
    // the sort and its buffer are not needed.
    if (!std::is_sorted(index.begin(), index.end(), byKey)) {
        // Stable, so entries with equal keys stay in file order and the erase below keeps the
        // earliest position.
        std::stable_sort(index.begin(), index.end(), byKey);
    }
    index.erase(std::unique(index.begin(), index.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                index.end());
    index.shrink_to_fit();
}

// Binary search; the index must have gone through keepFirstOfEachKey first. A missing key gives
// nullopt.
template <typename Key>
std::optional<TableFileReader::Position> findKey(
    const std::vector<std::pair<Key, TableFileReader::Position>>& index, const Key& key) {
    const auto found =
        std::lower_bound(index.begin(), index.end(), key,
                         [](const auto& entry, const Key& k) { return entry.first < k; });
    if (found == index.end() || found->first != key) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

// Tries every table even after one fails, then reports a single failure. On failure the object is
// cleared again, so no half-filled lists remain.
OutcomeText ShopFileTables::open(const fs::path& folder) {
    clear();
    folder_ = folder;
    tablefile::MemoryBudget budget(transfer::fileTableMemory(transfer::Direction::ShopToCentral));
    // A null first member marks a table that is streamed rather than loaded whole. Documents must
    // come before items, whose index is reserved from the document count.
    const std::vector<std::pair<MemTable*, const transfer::TransferTable*>> tables = {
        {nullptr, &s2c::expDokl()},    {nullptr, &s2c::expPol()},  {&mtExpSkl_, &s2c::expSkl()},
        {nullptr, &s2c::expAdr()},     {nullptr, &s2c::expPla1()}, {&mtExpPla2_, &s2c::expPla2()},
        {&mtExpPla3_, &s2c::expPla3()}};
    std::vector<TableResult> results;
    std::set<std::pair<std::int32_t, std::int32_t>> stockItemsSeen;
    for (const auto& entry : tables) {
        // Named, not bound: the value check below captures the declaration.
        MemTable* const whole = entry.first;
        const transfer::TransferTable* const declaration = entry.second;
        const fs::path path = file(*declaration);
        TableResult& result = results.emplace_back();
        try {
            if (whole != nullptr) {
                *whole = declaration->create();
                whole->loadFromFile(path, transfer::tableReadLimits(*declaration, budget));
                if (const auto problem = transfer::FindValueProblem(*whole, *declaration)) {
                    result.valueProblem = transfer::ValueProblemText(*problem);
                }
                continue;
            }
            TableFileReader reader(path, declaration->layout, declaration->tableName,
                                   transfer::tableReadLimits(*declaration, budget));
            MemTable buffer = declaration->create();
            std::size_t checked = 0;  // records before the buffer's
            // Checks the buffered records and empties the buffer. Only the table's first problem
            // is kept, but the count goes on.
            const auto check = [&] {
                if (result.valueProblem.empty()) {
                    if (auto problem = transfer::FindValueProblem(buffer, *declaration)) {
                        // The problem's record number is relative to the buffer, so the records of
                        // earlier pieces are added: number 5 in the second piece becomes 256 + 5 =
                        // 261.
                        problem->record += checked;
                        result.valueProblem = transfer::ValueProblemText(*problem);
                    }
                }
                checked += buffer.recordCount();
                buffer.emptyTable();
            };
            std::int32_t lastDocument = 0;
            // The fields kept, found once a table.
            const auto field = [&buffer, declaration](const transfer::TransferTable& of,
                                                      const char* name) {
                // The 0 for another table's field is a filler; each branch below uses only the
                // fields of its own table.
                return &of == declaration ? buffer.fieldIndex(name) : 0;
            };
            const std::size_t doklad = field(s2c::expDokl(), "Doklad"),
                              cislo = field(s2c::expDokl(), "Cislo"),
                              id = field(s2c::expDokl(), "ID"), typ = field(s2c::expDokl(), "Typ"),
                              idDokl = field(s2c::expPol(), "IDDokl"),
                              idSkladu = field(s2c::expPol(), "IDSkladu"),
                              idKarty = field(s2c::expPol(), "IDKarty"),
                              guid = field(s2c::expAdr(), "GUID");
            // The announced count fits in the file (the reader checks it):
            // the lists are made once at their size, not grown by doubling.
            if (declaration == &s2c::expDokl()) {
                documents_.reserve(reader.recordCount());
            } else if (declaration == &s2c::expPol()) {
                firstItems_.reserve(documents_.size());
            } else if (declaration == &s2c::expAdr()) {
                partners_.reserve(reader.recordCount());
            }
            // The position is taken before each read, so `at` is where the current record starts,
            // not where the next one does.
            for (TableFileReader::Position at = reader.position(); reader.next(buffer);
                 at = reader.position()) {
                const Record r = buffer.current();
                if (declaration == &s2c::expDokl()) {
                    ShopDocument& d = documents_.emplace_back();
                    d.doklad = r.asString(doklad);
                    d.dokladNull = r.isNull(doklad);
                    d.cislo = r.asInteger(cislo);
                    d.id = r.asInteger(id);
                    const std::string_view type = r.text(typ);
                    // Reduces the type to one character: empty gives 0, "P" and "X" give
                    // themselves, and anything else, such as "PX", gives '?'.
                    d.typ = type.empty() ? 0 : (type == "P" || type == "X" ? type[0] : '?');
                    d.at = at;
                } else if (declaration == &s2c::expPol()) {
                    const std::int32_t document = r.asInteger(idDokl);
                    // Only the start of each run of items with the same document is indexed. The
                    // count test is needed because lastDocument starts at 0, and a first item of
                    // document 0 would otherwise be missed.
                    if (itemCount_ == 0 || document != lastDocument) {
                        firstItems_.emplace_back(document, at);
                    }
                    lastDocument = document;
                    ++itemCount_;
                    const std::int32_t store = r.asInteger(idSkladu);
                    const std::int32_t card = r.asInteger(idKarty);
                    // True only the first time a store and card pair appears, so items (1,5),
                    // (1,5), (2,5) leave two entries, each with the position of its first item.
                    if (stockItemsSeen.emplace(store, card).second) {
                        stockItems_.push_back({store, card, at});
                    }
                } else if (declaration == &s2c::expAdr()) {
                    // Folded the same way as in partner(); the two must stay alike or lookups
                    // fail.
                    partners_.emplace_back(foldCase(r.text(guid)), at);
                } else {
                    ++paymentCount_;
                }
                if (buffer.recordCount() >= kCheckedPiece) {
                    check();
                }
            }
            // Checks the last piece, which is usually shorter than kCheckedPiece and so never
            // triggered the check in the loop.
            check();
        } catch (const TableFileTooLarge& error) {
            result.loadFailure =
                transfer::TooLargeTableText(declaration->fileName, error.wholeBudget());
        } catch (const std::exception&) {
            result.loadFailure = transfer::LoadFailureText(path);
        }
    }
    // The lookups work only after this step, as both indexes were filled in file order.
    keepFirstOfEachKey(firstItems_);
    keepFirstOfEachKey(partners_);
    documents_.shrink_to_fit();
    stockItems_.shrink_to_fit();
    // A file that does not load (or not within its bound) is refused as such,
    // whichever of its tables was checked first.
    for (const auto& which : {&TableResult::loadFailure, &TableResult::valueProblem}) {
        // The outer loop goes through all load failures before any value problem; within each kind
        // the first table in reading order wins.
        for (const TableResult& result : results) {
            if (!(result.*which).empty()) {
                std::string text = result.*which;
                clear();
                return OutcomeText::failure(std::move(text));
            }
        }
    }
    return OutcomeText::done();
}

void ShopFileTables::clear() {
    folder_.clear();
    documents_ = {};
    firstItems_ = {};
    partners_ = {};
    stockItems_ = {};
    cardGuids_.clear();
    itemCount_ = 0;
    paymentCount_ = 0;
    // The whole tables are created anew from their declarations, so they are empty but still have
    // their fields.
    mtExpSkl_ = s2c::expSkl().create();
    mtExpPla2_ = s2c::expPla2().create();
    mtExpPla3_ = s2c::expPla3().create();
}

// Documents without a number come first, and equal ones keep their order. Numbers compare as text,
// so "10" comes before "9". Only the list moves; each entry carries its file position along.
void ShopFileTables::sortByNumber() {
    std::stable_sort(documents_.begin(), documents_.end(),
                     [](const ShopDocument& a, const ShopDocument& b) {
                         if (a.dokladNull || b.dokladNull) {
                             return a.dokladNull && !b.dokladNull;
                         }
                         return a.doklad < b.doklad;
                     });
}

// Takes the document off the list only: its items, the partners and the counts stay as they were.
// Later indexes shift down by one, and an index past the end is ignored.
void ShopFileTables::removeDocument(std::size_t index) {
    if (index < documents_.size()) {
        documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Falls back to the plain joined path when no existing one is found, so the failure appears on
// opening, with a path to name.
fs::path ShopFileTables::file(const transfer::TransferTable& declaration) const {
    const fs::path wanted = folder_ / declaration.fileName;
    return FileNames::findExistingPath(wanted).value_or(wanted);
}

TableCursor ShopFileTables::documentRecords() const {
    return TableCursor(file(s2c::expDokl()), s2c::expDokl());
}
TableCursor ShopFileTables::itemRecords() const {
    return TableCursor(file(s2c::expPol()), s2c::expPol());
}
TableCursor ShopFileTables::partnerRecords() const {
    return TableCursor(file(s2c::expAdr()), s2c::expAdr());
}
TableCursor ShopFileTables::paymentRecords() const {
    return TableCursor(file(s2c::expPla1()), s2c::expPla1());
}

// Looks up by the items' IDDokl value; nullopt means that no item refers to this document.
std::optional<TableFileReader::Position> ShopFileTables::firstItem(std::int32_t id) const {
    return findKey(firstItems_, id);
}

std::optional<TableFileReader::Position> ShopFileTables::partner(std::string_view guid) const {
    return findKey(partners_, foldCase(guid));
}

// Visits documents in the list's present order, reading each full record from the file again, so
// it throws when a record can no longer be read. The callback must not sort or remove documents,
// since the loop is walking that list.
void ShopFileTables::forEachDocument(
    const std::function<void(const ShopDocument&, const Record&)>& each) const {
    if (documents_.empty()) {
        return;
    }
    TableCursor records = documentRecords();
    for (const ShopDocument& d : documents_) {
        each(d, records.read(d.at));
    }
}

}  // namespace velorin::central
