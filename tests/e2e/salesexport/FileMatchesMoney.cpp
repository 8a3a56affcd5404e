/*
 * Compares a transfer file that has been read back with the Money tables its rows came from. For
 * each kind of row the code opens the matching Money table, moves it to the record in question and
 * lets expectFields and expectField compare the paired fields. One table object is reopened for
 * one Money table after another, so each section closes it before the next begins. A missing table
 * or record ends the comparison through ASSERT, which leaves only this function and not the
 * calling test; a differing field is recorded and the comparison goes on.
 */
#include "FileMatchesMoney.h"

#include <gtest/gtest.h>

#include <map>

#include "accounting/TBFTable.h"
#include "common/text/DateNumbers.h"

namespace velorin::shop::test {

namespace {

using FieldPairs = std::vector<std::pair<std::string, std::string>>;

// The transfer field `field` of `row` against the Money field `source` of the
// current record, by the transfer field's type.
void expectField(const Record& row, const std::string& field, money::TBFTable& table,
                 const std::string& source, const std::string& where) {
    // The transfer table's own definition picks the comparison, so the Money value is converted to
    // the type the file promises, whatever type Money stores.
    const MemTable& t = row.table();
    const FieldType type = t.fieldDef(t.fieldIndex(field)).type;
    const money::Variant value = table.Value(source);
    SCOPED_TRACE(where + " " + field + " <- " + source);
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            EXPECT_EQ(row.asString(field), value.toString());
            break;
        case FieldType::Integer:
            EXPECT_EQ(row.asInteger(field), value.toInt());
            break;
        case FieldType::Boolean:
            EXPECT_EQ(row.asBoolean(field), value.toBool());
            break;
        case FieldType::Currency:
        case FieldType::Float:
            EXPECT_DOUBLE_EQ(row.asFloat(field), value.toDouble());
            break;
        case FieldType::Date:
            // The time of day is cut off the Money value: a Date field has to equal the whole day
            // exactly.
            EXPECT_EQ(row.asFloat(field),
                      DateNumbers::datePart(DateNumbers::fromMoneyDay(value.toDayNumber())));
            break;
        case FieldType::DateTime:
            // The time of day counts here, and converting it may round, hence the small tolerance
            // instead of equality.
            EXPECT_NEAR(row.asFloat(field), DateNumbers::fromMoneyDay(value.toDayNumber()), 1e-6);
            break;
        // An AutoInc field passes with any value. The partner loop hands over columns by position,
        // so it needs a case for this type too.
        case FieldType::AutoInc:
            break;
    }
}

// In each pair the transfer field comes first and the Money field second; swapped, both lookups
// would use the wrong table's name.
void expectFields(const Record& row, money::TBFTable& table, const FieldPairs& pairs,
                  const std::string& where) {
    for (const auto& [field, source] : pairs) expectField(row, field, table, source, where);
}

// Pairs for columns that bear one name on both sides: "Celkem" becomes {"Celkem", "Celkem"}.
FieldPairs same(std::initializer_list<const char*> names) {
    FieldPairs pairs;
    for (const char* name : names) pairs.emplace_back(name, name);
    return pairs;
}

// The receipt columns as the sales transfer tables describe them.
FieldPairs receiptPairs() {
    // The names do not map by prefix alone: the OB address columns come from O_ fields, but OBICO,
    // OBDIC and OBJmeno from A_ fields. The numbers differ as well, as with Zaklad1 from Zaklad5
    // and Zaklad2 from Zaklad22.
    FieldPairs pairs = {
        {"Doklad", "CisloDokla"},  {"Cislo", "CDokladu"},    {"Datum", "Datum "},
        {"Pozn", "Popis"},         {"OBNazev", "O_NazevOb"}, {"OBUlice", "O_UliceOb"},
        {"OBMisto", "O_MestoOb"},  {"OBPsc", "O_PscOb"},     {"OBStat", "O_StatOb"},
        {"FANazev", "A_Nazev"},    {"FAUlice", "A_Ulice"},   {"FAMisto", "A_Mesto"},
        {"FAPsc", "A_Psc"},        {"FAStat", "A_Stat"},     {"KPNazev", "K_Nazev"},
        {"KPUlice", "K_Ulice"},    {"KPMisto", "K_Mesto"},   {"KPPsc", "K_Psc"},
        {"KPStat", "K_Stat"},      {"OBICO", "A_ICO"},       {"OBDIC", "A_DIC"},
        {"OBJmeno", "A_Jmeno"},    {"KPJmeno", "K_Jmeno"},   {"Zaklad0", "Zaklad0"},
        {"Zaklad1", "Zaklad5"},    {"Zaklad2", "Zaklad22"},  {"Zaklad3", "Zaklad_3"},
        {"Zaklad6", "Zaklad_6"},   {"DPH1", "DPH5"},         {"DPH2", "DPH22"},
        {"DPH3", "DPH_3"},         {"DPH6", "DPH_6"},        {"Mena", "Mena"},
        {"ValutKUhr", "ValutKUhr"}};
    for (const auto& p :
         same({"Celkem", "DRada", "Nadpis", "PopisX", "ParSymbol", "Sleva", "Vystavil", "DatSkPoh",
               "TextPredPo", "TextZaPol", "KPFromOdb", "PocetJedn", "Kurs", "SazbaDPH1",
               "SazbaDPH6", "ValutyZak0", "ValutyDPH6"}))
        pairs.push_back(p);
    return pairs;
}

}  // namespace

void ExpectFileMatchesMoney(const SalesShop& shop, const transfer::ShopToCentralTables& file) {
    auto table = money::CreateTBFTable();
    auto second = money::CreateTBFTable();
    // Appending an empty path part leaves a separator at the end, so that adding a table name
    // gives a file inside the folder.
    const std::string year = (shop.year / "").string();
    const std::string agendaFolder = (shop.agenda / "").string();

    ASSERT_EQ(table->Open(year + "SKSEZDOK"), money::kStatusOk);
    ASSERT_EQ(table->SetIndex("CDokladu"), money::kStatusOk);
    ASSERT_EQ(second->Open(year + "SKSEZPOL"), money::kStatusOk);
    ASSERT_EQ(second->SetIndex("TypDokladu+CDokladu+CisloPoloz"), money::kStatusOk);
    // Items know their receipt only by the file's ID, while Money knows it by number. The receipt
    // loop fills this map, so it has to run before the item loop.
    std::map<int, int> receiptOfId;
    for (const Record& row : file.mtExpDokl.records()) {
        if (row.asString("Typ") != "P")
            continue;
        ASSERT_EQ(table->Seek(row.asInteger("Cislo")), money::kStatusFound);
        expectFields(row, *table, receiptPairs(), row.asString("Doklad"));
        receiptOfId[row.asInteger("ID")] = row.asInteger("Cislo");
    }
    // Items in file order are the receipts' lines in line order.
    int lastId = 0;
    // The first item of a receipt seeks its first line in Money, each further one steps on by one
    // record. Two receipts of three lines give seek, next, next, seek, next, next. This needs the
    // items of a receipt to stand together in the file, and no receipt with ID 0, the starting
    // value of lastId.
    for (const Record& item : file.mtExpPol.records()) {
        const int id = item.asInteger("IDDokl");
        ASSERT_TRUE(receiptOfId.count(id));
        if (id != lastId) {
            // Only the first two parts of the three-part index are given; the line number is left
            // open, so that Next can follow the lines in order.
            ASSERT_EQ(second->SeekKeys({"S", receiptOfId[id]}), money::kStatusFound);
            lastId = id;
        } else {
            ASSERT_EQ(second->Next(), money::kStatusOk);
        }
        expectFields(item, *second,
                     {{"Nazev", "Nazev"},
                      {"PocetMJ", "PocetMJ"},
                      {"SazbaDPH", "DPH"},
                      {"PLU", "PLU"},
                      {"CenaMJ", "Cena"},
                      {"CenaTyp", "CenaTyp"},
                      {"Sleva", "Sleva"},
                      {"IDSkladu", "CSkladu"},
                      {"Vratka", "Vratka"},
                      {"Zkratka", "Zkratka"},
                      {"MJ", "MJ"},
                      {"Katalog", "Katalog"},
                      {"BarCode", "BarCode"},
                      {"IDKarty", "CKmenKarty"}},
                     "item of " + std::to_string(receiptOfId[id]));
    }
    // Both tables are done with; the first object is opened on the cash documents next.
    table->Close();
    second->Close();

    ASSERT_EQ(table->Open(year + "SZOBDOKL"), money::kStatusOk);
    ASSERT_EQ(table->SetIndex("Cislo"), money::kStatusOk);
    for (const Record& row : file.mtExpDokl.records()) {
        if (row.asString("Typ") != "X")
            continue;
        ASSERT_EQ(table->Seek(row.asInteger("Cislo")), money::kStatusFound);
        // Cash documents fill the shared columns from other fields than receipts do: Popis goes to
        // PopisX here, but to Pozn for a receipt.
        FieldPairs pairs = {{"Datum", "DatVyst"}, {"PopisX", "Popis"}, {"Pozn", "Poznamka"}};
        for (const auto& p : same({"Doklad", "Celkem", "DRada", "Vystavil", "DCislo", "Vydej",
                                   "CelkemPen", "KomuOdKoho", "DruhUDokl"}))
            pairs.push_back(p);
        expectFields(row, *table, pairs, row.asString("Doklad"));
    }
    table->Close();

    // Payments: every line of every exported document, in document order.
    ASSERT_EQ(table->Open(year + "SZOBPOL"), money::kStatusOk);
    ASSERT_EQ(table->SetIndex("TypDokladu+CDokladu"), money::kStatusOk);
    std::size_t expectedPayments = 0;
    for (const Record& row : file.mtExpDokl.records()) {
        // The letters change meaning between the file and Money's payment lines: a receipt is "P"
        // in the file and "S" in Money, a cash document "X" in the file and "P" in Money.
        const std::string kind = row.asString("Typ") == "P" ? "S" : "P";
        // A seek reports success as kStatusFound and Next as kStatusOk, so the seek's result is
        // translated to let one condition serve both. The loop stops at the first line of another
        // document or kind; a document without payments adds nothing.
        for (int st = table->SeekKeys({kind, row.asInteger("Cislo")}) == money::kStatusFound
                          ? money::kStatusOk
                          : money::kStatusEnd;
             st == money::kStatusOk && table->Value("CDokladu").toInt() == row.asInteger("Cislo") &&
             table->Value("TypDokladu").toString() == kind;
             st = table->Next())
            ++expectedPayments;
    }
    EXPECT_EQ(file.mtExpPla1.recordCount(), expectedPayments);
    // The count alone could match by chance, so each payment must also name a document that has
    // payment lines in Money.
    for (const Record& payment : file.mtExpPla1.records()) {
        ASSERT_EQ(table->SeekKeys({payment.asString("TypDokladu"), payment.asInteger("CDokladu")}),
                  money::kStatusFound);
    }
    table->Close();

    // Partners: each row a copy of its address-book record.
    ASSERT_EQ(table->Open(agendaFolder + "ADRESARF"), money::kStatusOk);
    // Each partner GUID of the file with a flag whether the address book has it. The whole address
    // book is read once, and records that were not exported are passed over.
    std::map<std::string, bool> guids;
    for (const Record& row : file.mtExpAdr.records()) guids[row.asString("GUID")] = false;
    for (int st = table->First(); st == money::kStatusOk; st = table->Next()) {
        const auto it = guids.find(table->GetGuidText("GUID"));
        if (it == guids.end())
            continue;
        it->second = true;
        for (const Record& row : file.mtExpAdr.records())
            if (row.asString("GUID") == it->first)
                for (std::size_t f = 0; f < file.mtExpAdr.fieldCount(); ++f) {
                    // Partner columns carry the names of their Money fields, so one name serves
                    // both sides. GUID is left out because its text form has already matched the
                    // row to the record.
                    const std::string name = file.mtExpAdr.fieldDef(f).name;
                    if (name != "GUID")
                        expectField(row, name, *table, name, "partner " + it->first);
                }
    }
    table->Close();
    // A flag still false belongs to a partner in the file that the address book does not hold.
    for (const auto& [guid, found] : guids) EXPECT_TRUE(found) << guid;
    for (const Record& row : file.mtExpDokl.records())
        if (!row.asString("OBGUID").empty()) {
            // A document that names a partner needs that partner's row in the same file; an empty
            // OBGUID names none.
            EXPECT_TRUE(guids.count(row.asString("OBGUID")));
        }

    // Payment means and their "P" rates.
    ASSERT_EQ(table->Open(agendaFolder + "SZMJ"), money::kStatusOk);
    ASSERT_EQ(table->SetIndex("Kod"), money::kStatusOk);
    for (const Record& row : file.mtExpPla2.records()) {
        // Payment means are found by their code, which the index chosen above makes the search
        // key.
        ASSERT_EQ(table->Seek(row.asString("Kod")), money::kStatusFound);
        expectFields(row, *table,
                     {{"Kod", "Kod"},
                      {"TypMJ", "TypMJ"},
                      {"Popis", "Popis"},
                      {"Mnozstvi", "Mnozstvi"},
                      {"Velicina", "Velicina"},
                      {"TypPlatid", "TypPlatid"},
                      {"HotKey", "Hotkey"}},
                     "payment means");
    }
    table->Close();
    std::size_t rates = 0;
    ASSERT_EQ(table->Open(agendaFolder + "MENYOBD"), money::kStatusOk);
    for (int st = table->First(); st == money::kStatusOk; st = table->Next()) {
        if (table->Value("Typ").toString() != "P")
            continue;
        // Each "P" rate counts once for every exported payment means with its code: two rates of
        // an exported code add 2, a rate of a code not exported adds 0.
        for (const Record& row : file.mtExpPla2.records())
            rates += row.asString("Kod") == table->Value("Kod").toString() ? 1 : 0;
    }
    table->Close();
    EXPECT_EQ(file.mtExpPla3.recordCount(), rates);
}

}  // namespace velorin::shop::test
