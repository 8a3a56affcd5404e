// Books the sales receipts of a MoneyData document into an agenda and year:
// the document with its lines (`SKSEZDOK`, `SKSEZPOL`), a stock movement per
// line (`SKSEZPOH`) and the stock decrease (`SKSEZZAS`, a return item adds
// back), and the partners it names (`ADRESARF`). A receipt is numbered by its
// own number; one whose number the year already holds is not booked again.
//
// Receipts are committed in groups (one transaction per table file and group),
// the documents after their lines, movements and stock, so every receipt is
// booked whole: a run killed while it committed a group leaves lines and
// movements without their documents, which the next run removes (taking their
// stock changes back) before it books anything. Everything runs on the
// caller's thread, one receipt after another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "accounting/TBFTable.h"
#include "common/table/FieldNumbers.h"
#include "money/xmlimport/ImportReport.h"
#include "money/xmlimport/ProcessingConfig.h"

namespace money {

class ReceiptBooking {
  public:
    // Opens the tables of the agenda and year folders; throws EngineError
    // when one cannot be opened.
    ReceiptBooking(const std::filesystem::path& agendaFolder,
                   const std::filesystem::path& yearFolder, ProcessingConfig config);
    ~ReceiptBooking();

    // Receipts committed together. A group is the unit a kill can cut off:
    // large enough that commits do not dominate (every group writes the
    // stock pages it changed again, and reads its stock items afresh), small
    // enough that a killed run loses little.
    static constexpr std::size_t kReceiptsPerGroup = 1000;

    // Every `Prodejka` element of `list`, in order: each booked, or an entry
    // saying why not. A receipt that the database refuses ends the run with
    // EngineError; the receipts before it stay booked.
    void bookAll(const pugi::xml_node& list, ImportReport& report);

  private:
    struct Line;
    struct Receipt;
    void removeUnfinishedReceipts();
    void bookGroup(const std::vector<pugi::xml_node>& group, ImportReport& report);
    void book(const pugi::xml_node& prodejka, ImportReport& report);
    bool resolveLines(const pugi::xml_node& prodejka, std::vector<Line>& lines, std::string& error);
    int partnerNumber(const pugi::xml_node& block);
    bool numberTaken(const std::string& number);
    void countMovements(std::vector<Line>& lines);
    void writeDocument(const Receipt& receipt);  // with its partners
    void writeLines(const Receipt& receipt);
    void writeMovements(const Receipt& receipt);
    double& stockOnHand(int store, int card);
    void writeGroupStock();
    void seekStock(int store, int card);  // throws when the item is gone

    ProcessingConfig config_;
    std::unique_ptr<TBFTable> documents_;  // SKSEZDOK
    // SKSEZDOK once more, by number: the numbers that earlier groups and runs
    // booked (the group's own wait in `groupNumbers_`), read from one
    // snapshot while the group's documents are written through `documents_`.
    std::unique_ptr<TBFTable> bookedNumbers_;
    std::unique_ptr<TBFTable> lines_;  // SKSEZPOL
    // The numbers of the fields every line sets: the lines are the most
    // records a run writes.
    velorin::FieldNumbers<TBFTable, int> lineFields_{
        [](TBFTable& table, const char* name) { return table.FieldIndex(name); }};
    std::unique_ptr<TBFTable> movements_;  // SKSEZPOH
    std::unique_ptr<TBFTable> stock_;      // SKSEZZAS
    std::unique_ptr<TBFTable> cards_;      // SKKMKART
    std::unique_ptr<TBFTable> stores_;     // SKSEZSKL
    std::unique_ptr<TBFTable> partners_;   // ADRESARF
    bool currencyFields_ = false;
    int numberSize_ = 0;  // of `CisloDokla`: longer numbers are stored cut
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    // The numbers of the group's documents, as stored, in the index's order.
    std::set<std::string, NoCaseLess> groupNumbers_;
    // The next document and movement numbers, read when a group begins.
    int nextDocument_ = 1;
    int nextMovement_ = 1;
    std::unordered_map<std::string, int> storeNumbers_;  // by GUID as written
    std::unordered_map<std::string, int> cardNumbers_;
    std::unordered_set<std::int64_t> knownStock_;  // stock items found: store << 32 | card
    // The quantities on hand of the stock items (store, card) the group's
    // lines changed so far, written back once when its lines are done
    // (emptied as a group begins).
    std::map<std::pair<int, int>, double> groupStock_;
};

}  // namespace money
