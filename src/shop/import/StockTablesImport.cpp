#include "shop/import/StockTablesImport.h"

#include <map>
#include <utility>
#include <vector>

#include "common/text/TextCase.h"
#include "shop/import/Quantities.h"

namespace velorin::shop {

namespace {

using money::Variant;

// Names of one price-level family for levels 0..9.
std::vector<std::string> levelNames(const std::string& prefix, const std::string& suffix = {}) {
    std::vector<std::string> names;
    for (int n = 0; n <= 9; ++n) names.push_back(prefix + std::to_string(n) + suffix);
    return names;
}

// Stock item fields written from the transfer field of the same name.
const std::vector<std::string>& sameNamedItemFields() {
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> all = {"Popis",   "Zkrat",  "MJ",      "UzivCode", "Katalog",
                                        "BarCode", "NakDPH", "ProdDPH", "Pozn",     "ProcSlevNe"};
        for (const auto& family :
             {levelNames("Zkratka"), levelNames("SDPH"), levelNames("Zaok"), levelNames("Mena"),
              levelNames("SpusobZao"), levelNames("Cena", "1")})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return fields;
}

// "Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis" of card types 1..7.
constexpr bool kCardTypeFlags[7][5] = {
    {false, true, false, false, false}, {false, false, false, false, false},
    {true, false, false, false, false}, {true, false, true, false, false},
    {true, true, true, false, false},   {false, true, false, false, true},
    {true, true, true, false, true},
};
constexpr const char* kCardTypeFlagNames[5] = {"Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis"};

void writeCard(ImportSession& session, const Record& row) {
    constexpr const char* kFile = "ImpZas.dat";
    for (const char* field : {"Cislo", "Popis", "Zkrat", "MJ", "UzivCode", "Katalog", "BarCode",
                              "BCTyp", "TypZarDoby", "ZarDoba"})
        session.set(kTable2, field, session.value(row, field, kFile));
    const int type = row.asInteger("TypKarty");
    if (type >= 1 && type <= 7)
        for (int f = 0; f < 5; ++f)
            session.set(kTable2, kCardTypeFlagNames[f], kCardTypeFlags[type - 1][f]);
    session.set(kTable2, "DesMist", row.asInteger("DesMist"));
    session.set(kTable2, "SDPH Nákup", row.asFloat("NakDPH"));
    session.set(kTable2, "SDPH Prod.", row.asFloat("ProdDPH"));
    for (const char* field :
         {"Popis1", "Pozn1", "Popis2", "Pozn2", "Popis3", "Pozn3", "Hmotnost", "Objem"})
        session.set(kTable2, field, session.value(row, field, kFile));
}

void writeItem(ImportSession& session, const Record& row) {
    constexpr const char* kFile = "ImpZas.dat";
    session.set(kTable1, "Cislo", row.asInteger("Cislo"));
    session.set(kTable1, "Sklad", row.asInteger("Sklad"));
    session.set(kTable1, "Skupina", row.asInteger("Skupina"));
    session.set(kTable1, "Druh zas.", row.asString("DruhZas"));
    session.set(kTable1, "Zásoba", row.asFloat("Zasoba"));
    session.set(kTable1, "Posl.N.Cen", row.asFloat("PoslNC"));
    for (const std::string& field : sameNamedItemFields())
        session.set(kTable1, field, session.value(row, field, kFile));
}

// Makes a component table (`SKSEZSAD`, `SKSZPOPL`) on the object equal to
// the transfer table, matched by card and order; then empties the transfer table.
void makeComponentsEqual(ImportSession& session, std::size_t slot, MemTable& components) {
    components.sort({"CisKmK", "Poradi"});
    std::vector<Record> rows = components.records();
    std::vector<bool> used(rows.size(), false);
    std::map<std::pair<int, int>, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < rows.size(); ++i)
        byKey[{rows[i].asInteger("CisKmK"), rows[i].asInteger("Poradi")}].push_back(i);
    const auto writeRow = [&](const Record& row) {
        session.set(slot, "CKmKKomp", row.asInteger("CKmKKomp"));
        session.set(slot, "CSkKomp", row.asInteger("CSkKomp"));
        session.set(slot, "PocMJ", row.asFloat("PocMJ"));
        session.post(slot);
    };
    money::TBFTable& table = session[slot];
    session.beginBatch(slot);
    if (table.RecordCount() > 0) {
        int status = table.First();
        while (status == money::kStatusOk) {
            auto found = byKey.find({table.Value("CisKmK").toInt(), table.Value("Poradi").toInt()});
            if (found != byKey.end() && !found->second.empty()) {
                const std::size_t i = found->second.front();
                found->second.erase(found->second.begin());
                used[i] = true;
                writeRow(rows[i]);
                status = table.Next();
            } else {
                status = table.Delete();
            }
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (used[i])
            continue;
        table.Append();
        session.set(slot, "CisKmK", rows[i].asInteger("CisKmK"));
        session.set(slot, "Poradi", rows[i].asInteger("Poradi"));
        writeRow(rows[i]);
    }
    session.commit(slot);
    components.close();
    components.open();
}

}  // namespace

std::string MissingTransferKeys(const transfer::CentralToShopTables& tables) {
    const auto check = [](const MemTable& table, const char* file,
                          std::initializer_list<const char*> keys) -> std::string {
        std::size_t number = 0;
        for (const Record& row : table.records()) {
            ++number;
            for (const char* key : keys)
                if (row.isNull(key) || row.asString(key).empty())
                    return "Přenosový soubor obsahuje v tabulce " + std::string(file) +
                           " na řádku " + std::to_string(number) + " záznam bez hodnoty pole " +
                           key + ". Import nelze provést.";
        }
        return {};
    };
    for (const std::string& problem :
         {check(tables.mtExpSkl, "ImpSkl.dat", {"IDSkladu"}),
          check(tables.mtExpZas, "ImpZas.dat", {"Cislo", "Sklad"}),
          check(tables.mtExpSady, "ImpSady.dat", {"CisKmK", "Poradi"}),
          check(tables.mtExpPopl, "ImpPopl.dat", {"CisKmK", "Poradi"}),
          check(tables.mtExpSkup, "ImpSkup.dat", {"Cislo", "Sklad"}),
          check(tables.mtExpHlad, "ImpHlad.dat", {"Zkrat"}),
          check(tables.mtExpPla2, "ImpPla2.dat", {"Kod"}),
          check(tables.mtExpPla3, "ImpPla3.dat", {"Kod", "Datum", "Typ"}),
          check(tables.mtExpASkup, "ImpASkup.dat", {"Skupina"}),
          check(tables.mtExpAdr, "ImpAdr.dat", {"GUID"})})
        if (!problem.empty())
            return problem;
    return {};
}

void ImportStores(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                  int slaveNumber, ImportSession& session) {
    session.status(kStatusStores);
    if (tables.mtExpSkl.isEmpty())
        return;
    money::TBFTable& stores = session.open(kTable1, options.agendaFolder, "SKSEZSKL");
    session.setIndex(kTable1, "Číslo");
    constexpr const char* kFile = "ImpSkl.dat";
    for (const Record& row : tables.mtExpSkl.records()) {
        if (stores.Seek(row.asInteger("IDSkladu")) != money::kStatusFound)
            stores.Append();
        session.set(kTable1, "Číslo", row.asInteger("IDSkladu"));
        session.set(kTable1, "Název", row.asString("Nazev"));
        session.set(kTable1, "KodSkladu", row.asString("KodSkladu"));
        const bool negative = options.file.storesMayGoNegative;
        session.set(kTable1, "Minus", negative || row.asBoolean("Minus"));
        session.set(kTable1, "Neupoz", negative || row.asBoolean("Neupoz"));
        session.set(kTable1, "Výběr cen", row.asString("VyberCen"));
        session.set(kTable1, "Výběr dod.", row.asString("VyberDod"));
        session.set(kTable1, "Způsob", row.asString("Zpusob"));
        session.set(kTable1, "ProdCenyD", row.asBoolean("ProdCenyD"));
        session.set(kTable1, "Prepocet", row.asString("Prepocet"));
        session.set(kTable1, "TypSkladu", row.asBoolean("TypSkladu"));
        session.set(kTable1, "ProdejCeni", row.asBoolean("ProdejCeni"));
        session.set(kTable1, "PlatnoOd", session.value(row, "PlatnoOd", kFile));
        session.set(kTable1, "PlatnoDo", session.value(row, "PlatnoDo", kFile));
        session.set(kTable1, "Slave", slaveNumber);
        session.set(kTable1, "SlaveMask", 0);
        session.post(kTable1);
    }
}

void ImportStockItems(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                      ImportSession& session) {
    session.status(kStatusStock);
    money::TBFTable& items = session.open(kTable1, options.agendaFolder, "SKSEZZAS");
    session.setIndex(kTable1, "Sklad+Cislo");
    money::TBFTable& cards = session.open(kTable2, options.agendaFolder, "SKKMKART");
    session.setIndex(kTable2, "Cislo");
    session.open(kTable3, options.agendaFolder, "SKSEZSAD");
    session.setIndex(kTable3, "CisKmK");
    session.open(kTable4, options.agendaFolder, "SKSZPOPL");
    session.setIndex(kTable4, "CisKmK");

    MemTable& zas = tables.mtExpZas;
    const int count = static_cast<int>(zas.recordCount());
    session.progress(0, count);
    if (count > 0) {
        session.beginBatch(kTable1);
        session.beginBatch(kTable2);
        int row = 0;
        for (zas.first(); !zas.eof(); zas.next(), ++row) {
            const Record item = zas.current();
            const int card = item.asInteger("Cislo");
            const int store = item.asInteger("Sklad");
            if (cards.Seek(card) != money::kStatusFound)
                cards.Append();
            writeCard(session, item);
            session.post(kTable2);

            double previous = 0;
            if (items.SeekKeys({Variant(store), Variant(card)}) == money::kStatusFound)
                previous = items.Value("Zásoba").toDouble();
            else
                items.Append();
            writeItem(session, item);
            session.post(kTable1);
            ++session.counts().items;

            const double quantity = item.asFloat("Zasoba");
            zas.edit();
            zas.field("RozdilZas") = RoundedQuantity(quantity - previous);
            zas.post();
            session.step(row);
        }
        session.commit(kTable1);
        session.commit(kTable2);
    }
    makeComponentsEqual(session, kTable3, tables.mtExpSady);
    makeComponentsEqual(session, kTable4, tables.mtExpPopl);
}

void ImportStockGroups(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       ImportSession& session) {
    if (tables.mtExpSkup.isEmpty())
        return;
    money::TBFTable& groups = session.open(kTable1, options.agendaFolder, "SKSEZSKP");
    bool hasGroupNumber = false;
    for (int i = 0; i < groups.FieldCount(); ++i)
        hasGroupNumber = hasGroupNumber || velorin::upperCase(groups.FieldName(i)) == "CISLOSKUP";
    session.setIndex(kTable1, "Sklad+Číslo");
    for (const Record& row : tables.mtExpSkup.records()) {
        if (groups.SeekKeys({Variant(row.asInteger("Sklad")), Variant(row.asInteger("Cislo"))}) !=
            money::kStatusFound)
            groups.Append();
        session.set(kTable1, "Číslo", row.asInteger("Cislo"));
        session.set(kTable1, "Sklad", row.asInteger("Sklad"));
        session.set(kTable1, "MasterSkup", row.asInteger("MasterSkup"));
        session.set(kTable1, "Název", row.asString("Nazev"));
        session.set(kTable1, "Zkratka", row.asString("Zkratka"));
        if (hasGroupNumber)
            session.set(kTable1, "CisloSkup", row.asInteger("CisloSkup"));
        session.post(kTable1);
    }
}

}  // namespace velorin::shop
