// What the shop's stock-import tests share: a shop installation made by the
// installation library, a central's file written by hand into the temporary
// folder, and the state of an agenda (every table dumped, every settings
// file read) to compare before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "common/transfer/CentralToShopTables.h"
#include "money/catalogue/MoneyTables.h"
#include "money/installation/MoneyConfigFile.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop::test {

struct ShopAgenda {
    std::filesystem::path programDir;
    std::filesystem::path agenda;  // ".../AGENDA.PRO"
    std::filesystem::path year;    // ".../ROK.2026"
    std::filesystem::path temp;    // the unpacked central's file

    // A shop agenda "PRO" with the year 2026 under `root`.
    static ShopAgenda create(const std::filesystem::path& root,
                             money::ConfigForm config = money::ConfigForm::Ini,
                             money::TableForms forms = {});

    std::string agendaFolder() const;  // with a trailing separator
    std::string yearFolder() const;
    std::filesystem::path settingsFile() const { return agenda / "VlrPSet.ini"; }
    StockImportOptions options(const CentralFileValues& file) const;
};

// A central's file as its unpacked folder holds it.
struct CentralFile {
    transfer::CentralToShopTables tables;
    CentralFileValues values;
    // Further descriptor keys: {section, key} -> value ("Global", "Účetní rok").
    std::map<std::pair<std::string, std::string>, std::string> descriptor;

    CentralFile();
    // Store `store` with the usual central values.
    void addStore(int store);
    // A stock item of `card` in `store` (type 1 card) with this quantity.
    void addItem(int store, int card, double quantity, int type = 1);
    // Writes the ten tables and "Prenos.def".
    void save(const std::filesystem::path& folder) const;
};

// Every table of the agenda and its years (dumped in natural order) and every
// settings file ("Agenda.ini", "Rok.ini", "VlrPSet.ini", their ".DAT" dumps),
// by file name relative to the agenda. `ignoreSettingsTimes` leaves out the
// date and time of the last import in "VlrPSet.ini".
std::map<std::string, std::string> AgendaState(const ShopAgenda& shop,
                                               bool ignoreSettingsTimes = false);

// Every record of a table as "field=value" lines joined by tabs, by record.
std::vector<std::map<std::string, std::string>> TableRows(const std::filesystem::path& table,
                                                          const std::string& index = {});

}  // namespace velorin::shop::test
