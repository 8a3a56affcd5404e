// The documents behind the quantity differences of an import: an off-line
// transfer receipt for the items whose quantity rose and an off-line transfer
// issue for those whose quantity fell, at most 100 lines each, with their
// stock movements (`SKSEZPOH`) and deliveries (`SKSEZDOD`).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "common/table/MemTable.h"
#include "shop/import/ImportSession.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusReconciliation = "Aktualizace zásob... [prosím čekejte]";
inline constexpr int kLinesPerDocument = 100;

// The quantity differences of one import, gathered while the stock items are
// written, in the order of the file: the rises for the receipts, the falls
// for the issues. Each goes straight into a temporary file of its kind (gone
// with the object, or with the process), so memory does not grow with them.
class QuantityChanges {
  public:
    explicit QuantityChanges(ImportSession& session);

    // Books `difference` (to four decimals, not 0) of the stock item `item`
    // (a record of "ImpZas.dat").
    void add(const Record& item, double difference);

    std::size_t receipts() const { return receipts_.count; }
    std::size_t issues() const { return issues_.count; }

  private:
    friend class ChangeReader;
    struct Spill {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
        std::size_t count = 0;
    };
    Spill& open(Spill& spill);

    ImportSession& session_;
    Spill receipts_;
    Spill issues_;
};

// Books every change, receipts first, then issues.
void WriteReconciliationDocuments(const StockImportOptions& options, QuantityChanges& changes,
                                  ImportSession& session);

// "#" and the document number in six digits; "" above 999999.
std::string DocumentNumberText(int number);

}  // namespace velorin::shop
