// Books the sales receipts of a MoneyData document into an agenda and year:
// the document with its lines (`SKSEZDOK`, `SKSEZPOL`), a stock movement per
// line (`SKSEZPOH`) and the stock decrease (`SKSEZZAS`, a return item adds
// back), and the partners it names (`ADRESARF`). A receipt is numbered by its
// own number; one whose number the year already holds is not booked again.
// Each receipt is booked whole: a run killed while it committed one leaves
// lines and movements that the next run removes before it books anything.
#pragma once

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "money/TBFTable.h"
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

    // One `Prodejka` element: booked, or an entry saying why not.
    void book(const pugi::xml_node& prodejka, ImportReport& report);

  private:
    struct Line;
    void removeUnfinishedReceipt();
    bool resolveLines(const pugi::xml_node& prodejka, std::vector<Line>& lines, std::string& error);
    int partnerNumber(const pugi::xml_node& block);
    void writeDocument(const pugi::xml_node& prodejka, int cDokladu);
    void writeLines(const pugi::xml_node& prodejka, int cDokladu, const std::vector<Line>& lines);

    ProcessingConfig config_;
    std::unique_ptr<TBFTable> documents_;  // SKSEZDOK
    std::unique_ptr<TBFTable> lines_;      // SKSEZPOL
    std::unique_ptr<TBFTable> movements_;  // SKSEZPOH
    std::unique_ptr<TBFTable> stock_;      // SKSEZZAS
    std::unique_ptr<TBFTable> cards_;      // SKKMKART
    std::unique_ptr<TBFTable> stores_;     // SKSEZSKL
    std::unique_ptr<TBFTable> partners_;   // ADRESARF
    bool currencyFields_ = false;
};

}  // namespace money
