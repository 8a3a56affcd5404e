// The ten tables of a central-to-shop transfer file: the central's stock export
// fills them and the container writer saves them; the shop loads them from the
// unpacked file and its stock import writes them into Money.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Outcome.h"

namespace velorin::transfer {

struct CentralToShopTables {
    MemTable mtExpSkl = centralToShop::expSkl().create();
    MemTable mtExpZas = centralToShop::expZas().create();
    MemTable mtExpSady = centralToShop::expSady().create();
    MemTable mtExpPopl = centralToShop::expPopl().create();
    MemTable mtExpSkup = centralToShop::expSkup().create();
    MemTable mtExpHlad = centralToShop::expHlad().create();
    MemTable mtExpPla2 = centralToShop::expPla2().create();
    MemTable mtExpPla3 = centralToShop::expPla3().create();
    MemTable mtExpASkup = centralToShop::expASkup().create();
    MemTable mtExpAdr = centralToShop::expAdr().create();

    // With `stream` set, the stock export writes the tables that grow with the
    // agenda (stock items, sets, fees, addresses) into their files in the
    // run's temporary folder as it reads them: those tables stay empty here,
    // `written` holds their record counts by file name, and the container
    // writer saves only the others. Without it every table is filled whole.
    bool stream = false;
    std::map<std::string, std::size_t> written;

    // The table's records: those written to its file, or those it holds.
    std::size_t recordCount(const MemTable& table) const {
        for (const auto& [held, declaration] : inSaveOrder()) {
            if (held == &table) {
                const auto file = written.find(declaration->fileName);
                if (file != written.end())
                    return file->second;
            }
        }
        return table.recordCount();
    }

    // Each table with its declaration, in the order the container writer
    // saves their files (the archive takes its own member order).
    std::vector<std::pair<MemTable*, const TransferTable*>> inSaveOrder() {
        return pairsOf<MemTable*>(*this);
    }
    std::vector<std::pair<const MemTable*, const TransferTable*>> inSaveOrder() const {
        return pairsOf<const MemTable*>(*this);
    }

  private:
    template <typename Table, typename Tables>
    static std::vector<std::pair<Table, const TransferTable*>> pairsOf(Tables& t) {
        return {
            {&t.mtExpSkl, &centralToShop::expSkl()},   {&t.mtExpZas, &centralToShop::expZas()},
            {&t.mtExpSady, &centralToShop::expSady()}, {&t.mtExpPopl, &centralToShop::expPopl()},
            {&t.mtExpHlad, &centralToShop::expHlad()}, {&t.mtExpSkup, &centralToShop::expSkup()},
            {&t.mtExpPla2, &centralToShop::expPla2()}, {&t.mtExpPla3, &centralToShop::expPla3()},
            {&t.mtExpAdr, &centralToShop::expAdr()},   {&t.mtExpASkup, &centralToShop::expASkup()},
        };
    }
};

// Loads the ten tables from the unpacked files of `folder` (names found
// regardless of letter case), one after the other, within the file's bound,
// and checks their values (TransferFileLoading.h). Failed with the Czech text
// to report.
OutcomeText LoadCentralToShopTables(const std::filesystem::path& folder,
                                    CentralToShopTables& tables);

}  // namespace velorin::transfer

namespace velorin::central {
using transfer::CentralToShopTables;
}  // namespace velorin::central
