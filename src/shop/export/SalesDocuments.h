// Reading the shop's sales from Money into the shop-to-central tables: the
// receipt pass (items, stores, partners), the cash-document pass and the
// payments with their payment means and "P" rates. Uses the four table
// objects of the main form; a failure closes them all.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "common/context/MoneyTableSet.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/transfer/StreamedTable.h"
#include "common/ui/Reporter.h"
#include "shop/export/ExportedDocuments.h"
#include "shop/export/SalesExportOptions.h"

namespace velorin::shop {

// Ends a run whose failure has been reported already (or needs no message,
// as after "Přerušit").
struct ExportFailed {};

class SalesDocuments {
  public:
    SalesDocuments(const SalesExportOptions& options, transfer::ShopToCentralTables& tables,
                   MoneyTableSet& moneyTables, Reporter& reporter);

    // Receipts of `SKSEZDOK` that the selection takes, each with its item
    // lines; a receipt without lines is left out with a warning. Stops at
    // "Přerušit" (ExportFailed without a message).
    void ReceiptPass();
    // Cash documents of `SZOBDOKL` that the selection takes.
    void CashDocumentPass();
    // Payment lines of every exported document, their payment means and the
    // means' "P" exchange rates.
    void Payments();
    // Puts the files of the streamed tables in place (their counts into the
    // tables' `written`); nothing when the tables are kept whole.
    void FinishFiles();

    // The documents of the file, in its order (kept in a temporary file).
    const ExportedDocuments& documents() const { return documents_; }

    // Documents in `ExpDokl` (receipts and cash documents).
    int exportedCount() const { return exported_; }
    // The table the engine was working on when it threw ("…/SKSEZDOK").
    const std::string& currentTable() const { return currentTable_; }

  private:
    money::TBFTable& open(std::size_t slot, const std::string& folder, const std::string& table,
                          const std::string& index = {});
    void progress(int position);
    // Logs each text of the row being written that windows-1250 cannot hold.
    void noteUnwritableTexts(const MemTable& table, const std::string& document);
    void receiptItems(int id, int receiptNumber, const std::string& document);
    std::string partnerGuid(int addressNumber, const std::string& receipt);
    // Runs a step of a streamed table; a file that cannot be written ends the
    // run with its path.
    template <typename Step>
    void writing(transfer::StreamedTable& table, Step step);
    void posted(std::optional<transfer::StreamedTable>& table);
    // The document just posted into `ExpDokl`: remembered, then handed on.
    void remember(bool receipt);
    // Runs a step on the temporary file of the documents; a failure ends the
    // run with its text.
    template <typename Step>
    void spilling(Step step);

    const SalesExportOptions& options_;
    transfer::ShopToCentralTables& tables_;
    MoneyTableSet& money_;
    Reporter& reporter_;
    std::string currentTable_;
    int runningNumber_ = 0;
    int exported_ = 0;
    int progressMaximum_ = 0;
    bool foreignCurrency_ = false;
    std::unordered_set<std::string> partnerGuids_;  // upper case
    ExportedDocuments documents_;
    std::optional<transfer::StreamedTable> expDokl_, expPol_, expAdr_, expPla1_;
};

}  // namespace velorin::shop
