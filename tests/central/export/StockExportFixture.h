// The stock export run on real agendas made by the installation library, and
// what its tests read back from Money to hold the transfer tables against.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "accounting/TBFTable.h"
#include "central/CentralContext.h"
#include "central/ShopRegistry.h"
#include "central/export/StockCardType.h"
#include "central/export/StockExport.h"
#include "common/context/MoneyTableSet.h"
#include "common/table/MemTable.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central {

// One Money record: field name -> value.
using MoneyRow = std::map<std::string, money::Variant>;

// Every record of a Money table, in the order of `index` (natural order when empty).
std::vector<MoneyRow> readMoney(const std::filesystem::path& table, const std::string& index = {});

// Money's date as the programs' date number.
double fromMoneyDate(const money::Variant& value);

// Checks one transfer field against one Money value by the field's type:
// texts cut to the field's size, numbers, booleans and dates converted.
void expectField(const Record& record, const std::string& field, const money::Variant& money,
                 const std::string& where);

// The card type of a `SKKMKART` record.
int cardTypeOf(const MoneyRow& card);

class StockExportTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // A sample central with three stores, `cards` cards and 30 addresses;
    // `groupNumber`: its groups have their `CisloSkup`.
    void makeAgenda(int cards = 60, bool groupNumber = true);

    // The shop card: stores and card fields.
    void setCard(std::vector<int> stores, const std::map<std::string, FieldValue>& fields = {});

    Outcome run(ExportOptions options = {});

    std::filesystem::path table(const std::string& name) const { return agenda_ / (name + ".DAT"); }

    bool anyMoneyTableOpen();

    // Deletes the stock card with that number from `SKKMKART`.
    void deleteCard(int number);

    // Sets the quantity of every item of the card in Money.
    void setQuantity(int card, double quantity);

    // (Cislo, Sklad) of every exported stock item.
    std::set<std::pair<int, int>> exportedItems() const;

    // The items that pass `rule` and have an exportable stock card.
    template <typename Rule>
    std::set<std::pair<int, int>> expectedItems(Rule rule) const {
        std::map<int, MoneyRow> cards = cardsByNumber();
        std::set<std::pair<int, int>> items;
        for (const MoneyRow& item : readMoney(table("SKSEZZAS"))) {
            auto card = cards.find(item.at("Cislo").toInt());
            if (card == cards.end() || IsCardTypeSkipped(cardTypeOf(card->second)))
                continue;
            if (rule(item))
                items.insert({item.at("Cislo").toInt(), item.at("Sklad").toInt()});
        }
        return items;
    }

    // The stock cards of the agenda by their number.
    std::map<int, MoneyRow> cardsByNumber() const;

    // The status texts shown, each once in a row.
    std::vector<std::string> statusTexts() const;

    velorin::testing::TempFolder root_;
    std::filesystem::path agenda_;
    CentralContext context_;
    MemTable card_{ShopRegistryLayout(), "mtProdejny"};
    MemTable filter_{StoreFilterLayout(), "mtSkladyFiltr"};
    CentralToShopTables tables_;
    MoneyTableSet money_{3};
    test::ScriptedUserInterface ui_;
    Reporter reporter_{std::filesystem::path(), ui_};
};

}  // namespace velorin::central
