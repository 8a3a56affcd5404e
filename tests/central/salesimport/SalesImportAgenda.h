// A central agenda for the sales import tests: the transfer tests' agenda
// (year 2016, one store, five stock cards in it, sample number series) with a
// user whose password holds blanks, `mons3` in the Money program folder, the
// processing configurations in the print templates folder, the shop card
// "Prodejna Brno" (ID 1) and a shop file's tables and descriptor written
// straight into the temporary folder.
#pragma once

#include <string>

#include "TransferTestAgenda.h"
#include "central/MoneySession.h"
#include "central/salesimport/SalesImportState.h"
#include "common/context/MoneyTableSet.h"
#include "common/transfer/ShopToCentralTables.h"

namespace velorin::central::test {

inline constexpr const char* kUserPassword = "moje  heslo /a";

class SalesImportAgenda : public TransferTestAgenda {
  public:
    SalesImportAgenda();

    // Saves the tables and a "PROD>CEN" descriptor with this transfer number
    // into the temporary folder.
    void writeShopFile(transfer::ShopToCentralTables& tables, int transferNumber) const;

    // A table of the agenda or year ("SKSEZDOK", "ROK.2016/SZOBDOKL"...).
    std::unique_ptr<money::TBFTable> open(const std::string& relativePath,
                                          const std::string& index = {}) const;
    int count(const std::string& relativePath) const;

    // `mons3` in the Money folder replaced by a shell script around the real
    // program (kept beside it as "mons3.real", named by $REAL), so a test can
    // kill Money's run; and the real one put back.
    void wrapImportProgram(const std::string& body) const;
    void restoreImportProgram() const;

    MoneyTableSet moneyTables{3};
    MoneySession money() { return {context, moneyTables, reporter}; }
};

// A receipt row of the document table with one item of stock card `card`
// (store 1) and a cash document row; each returns the row's `ID`.
void AddReceipt(transfer::ShopToCentralTables& tables, int id, const std::string& doklad, int cislo,
                double total, int card, double quantity);
void AddCashDocument(transfer::ShopToCentralTables& tables, int id, const std::string& doklad,
                     int cislo, const std::string& rada, int dCislo, double total);
// A payment in crowns of the receipt ("S") or cash document ("P") numbered
// `cislo` in the shop.
void AddPayment(transfer::ShopToCentralTables& tables, const char* kind, int cislo, double amount);

}  // namespace velorin::central::test
