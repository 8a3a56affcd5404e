// What the sales-export tests share: a shop agenda with its bridge folders
// and settings, records written straight into its Money tables, and the
// stored transfer file read back into the shop-to-central tables.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accounting/Variant.h"
#include "common/transfer/ShopToCentralTables.h"
#include "money/catalogue/MoneyTables.h"
#include "shop/export/SalesExportOptions.h"

namespace velorin::shop::test {

using Fields = std::vector<std::pair<std::string, money::Variant>>;

struct SalesShop {
    std::filesystem::path root;
    std::filesystem::path agenda;  // ".../AGENDA.PRO"
    std::filesystem::path year;    // ".../ROK.2026"
    std::filesystem::path temp;
    std::filesystem::path lastExport;
    std::filesystem::path archive;

    // A shop agenda "PRO" (year 2026) that has imported once: shop ID 7,
    // name "Prodejna Brno", a central GUID.
    static SalesShop create(const std::filesystem::path& root, money::TableForms forms = {});

    std::filesystem::path settingsFile() const { return agenda / "VlrPSet.ini"; }
    SalesExportOptions options() const;

    // Appends one record to a table of the agenda or the year folder.
    void add(const std::string& table, const Fields& fields) const;
    // Appends many records in one transaction.
    void addMany(const std::string& table, const std::vector<Fields>& records) const;
    // A receipt (`Typ` "P") issued on `date` (the programs' date number).
    void addReceipt(int number, const std::string& documentNumber, double date, int partner = 0,
                    const Fields& more = {}) const;
    // An item line of receipt `number`.
    void addItem(int receipt, int line, int store, int card, const Fields& more = {}) const;
    void addCashDocument(int number, const std::string& documentNumber, double date,
                         const Fields& more = {}) const;
    // A payment line: `kind` "S" (receipt) or "P" (cash document).
    void addPayment(const std::string& kind, int document, const std::string& code,
                    double amount) const;
    void addPaymentMeans(const std::string& code, const std::string& description) const;
    void addRate(const std::string& code, double date, double rate, const std::string& type) const;
    // An address-book record with a GUID; its GUID text.
    std::string addAddress(int number, const std::string& name) const;

    // Every record of a table as "field=value" maps (natural order).
    std::vector<std::map<std::string, std::string>> rows(const std::string& table) const;
};

// "EXPFILE.S3P" (or any transfer file) unpacked and loaded.
transfer::ShopToCentralTables ReadTransferFile(const std::filesystem::path& file,
                                               const std::filesystem::path& folder);

// The rows of a send-archive table file as "FileName>FTPName" (none when
// there is no file).
std::vector<std::string> SendArchiveRows(const std::filesystem::path& tableFile);

// Doklad of every `ExpDokl` row, in order.
std::vector<std::string> DocumentNumbers(const MemTable& mtExpDokl);

double Day(int year, int month, int day);

}  // namespace velorin::shop::test
