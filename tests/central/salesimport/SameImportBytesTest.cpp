// The import of one shop file, held byte for byte against what the import
// wrote for it when it still held every table of the file whole: the XML
// document for the accounting system's run, the cash documents and the
// payments in Money, the payment means and rates. The file is built to make
// a reader that walks its tables in their own order go wrong: documents,
// items and partners each in another order than the documents' numbers, a
// partner named in two spellings, a document removed in the preview, a
// duplicate, a return item and payments of documents that are not there.
// The files in data/same-bytes are what that import wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "accounting/Guid.h"
#include "central/salesimport/SalesImportRun.h"
#include "central/salesimport/SalesPreview.h"
#include "common/text/DateNumbers.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VELORIN_TEST_DATA_DIR) / "central/salesimport/data/same-bytes";

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every record of a Money table in its stored order, a field a line.
std::string dumpTable(const SalesImportAgenda& agenda, const std::string& relativePath) {
    auto table = agenda.open(relativePath);
    std::string text;
    int n = 0;
    for (int status = table->First(); status == money::kStatusOk; status = table->Next()) {
        text += "#" + std::to_string(++n) + "\n";
        for (int f = 0; f < table->FieldCount(); ++f) {
            const std::string name = table->FieldName(f);
            text += name + "=" + table->Value(name).toString() + "\n";
        }
    }
    return text;
}

void setGuid(money::TBFTable& table, const std::string& text) {
    table.SetGuidField("GUID", *money::Guid::parse(text));
    ASSERT_EQ(table.Post(), money::kStatusOk);
}

// Store 1 and the five cards keep known GUIDs, so the document is the same
// on every run; a cash document PP160009 is in Money before the file.
void fixIdentities(const SalesImportAgenda& agenda) {
    auto stores = agenda.open("SKSEZSKL");
    stores->First();
    setGuid(*stores, "{11111111-2222-3333-4444-000000000001}");
    auto cards = agenda.open("SKKMKART");
    int n = 0;
    for (int status = cards->First(); status == money::kStatusOk; status = cards->Next()) {
        char guid[64];
        std::snprintf(guid, sizeof guid, "{AAAAAAAA-BBBB-CCCC-DDDD-%012d}", ++n);
        setGuid(*cards, guid);
    }
    auto cash = agenda.open("ROK.2016/SZOBDOKL");
    cash->Append();
    cash->SetFieldValue("Cislo", 1);
    cash->SetFieldValue("Doklad", "PP160009");
    ASSERT_EQ(cash->Post(), money::kStatusOk);
}

void addItem(transfer::ShopToCentralTables& t, int document, int card, double quantity,
             double price, bool returned = false) {
    addRow(t.mtExpPol, {{"IDDokl", document},
                        {"Nazev", "Zboží " + std::to_string(card)},
                        {"PocetMJ", quantity},
                        {"CenaMJ", price},
                        {"SazbaDPH", 21.0},
                        {"IDSkladu", 1},
                        {"IDKarty", card},
                        {"Vratka", returned},
                        {"MJ", "ks"},
                        {"PLU", std::to_string(100 + card)}});
}

void addPartner(transfer::ShopToCentralTables& t, const std::string& guid, const std::string& name,
                const std::string& town) {
    addRow(t.mtExpAdr, {{"GUID", guid},
                        {"Nazev", name},
                        {"Ulice", "Nádražní 7"},
                        {"Misto", town},
                        {"PSC", "60200"},
                        {"KodStatu", "CZ"},
                        {"ObchNazev", name + " obchod"},
                        {"ICO", "12345678"},
                        {"TelCislo", "543210987"},
                        {"EMail", "info@firma.cz"},
                        {"PlatceDPH", true}});
}

void addReceipt(transfer::ShopToCentralTables& t, int id, const std::string& doklad, int cislo,
                double total, const std::string& customer, const std::string& recipient) {
    addRow(t.mtExpDokl, {{"ID", id},
                         {"Doklad", doklad},
                         {"Cislo", cislo},
                         {"Typ", "P"},
                         {"Datum", *DateNumbers::fromDate(2016, 12, 20 + id % 5)},
                         {"Celkem", total},
                         {"Zaklad2", total / 1.21},
                         {"DPH2", total - total / 1.21},
                         {"DRada", "PA16"},
                         {"Vystavil", "Eva " + std::to_string(id)},
                         {"Pozn", "pozn. <" + doklad + ">"},
                         {"OBGUID", customer},
                         {"OBNazev", customer.empty() ? "" : "Odběratel"},
                         {"KPGUID", recipient}});
}

// Receipts and cash documents in no order of their numbers; items, partners
// and payments in orders of their own.
transfer::ShopToCentralTables shopFile() {
    const std::string firm = "{ABCDEF01-2222-3333-4444-555555555555}";
    const std::string person = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    transfer::ShopToCentralTables t;
    addReceipt(t, 7, "PA160007", 17, 242, firm, "");
    addReceipt(t, 2, "PA160002", 12, 60.5, "", "");
    AddCashDocument(t, 30, "PP160003", 33, "PP16", 3, 120);
    addReceipt(t, 5, "PA160005", 15, 121, "{abcdef01-2222-3333-4444-555555555555}", person);
    AddCashDocument(t, 31, "PP160001", 31, "PP16", 1, 500);
    addReceipt(t, 3, "PA160003", 13, 36.3, person, firm);
    AddCashDocument(t, 32, "PP160009", 39, "PP16", 9, 10);  // in Money already
    addReceipt(t, 4, "PA160004", 14, 12.1, "", "");         // removed in the preview
    AddCashDocument(t, 33, "PP160002", 32, "PP16", 2, 75);
    addReceipt(t, 1, "PA160001", 11, 48.4, firm, firm);
    // The items of each receipt together, the receipts' groups in yet another order.
    addItem(t, 3, 2, 3, 10);
    addItem(t, 3, 5, 1, 0.3);
    addItem(t, 1, 1, 4, 10);
    addItem(t, 7, 4, 2, 50);
    addItem(t, 7, 3, 1, 100);
    addItem(t, 7, 3, -1, 100, true);
    addItem(t, 2, 1, 5, 10);
    addItem(t, 2, 2, 1, 0.5);
    addItem(t, 4, 1, 1, 10);
    addItem(t, 5, 5, 10, 10);
    addRow(t.mtExpSkl, {{"IDSkladu", 1}});
    addPartner(t, person, "Jana Malá", "Brno");
    addPartner(t, firm, "Firma s.r.o.", "Praha");
    for (const auto& [kind, cislo, amount] :
         {std::tuple{"S", 15, 121.0}, std::tuple{"P", 33, 120.0}, std::tuple{"S", 11, 48.4},
          std::tuple{"S", 14, 12.1}, std::tuple{"P", 31, 500.0}, std::tuple{"S", 17, 200.0},
          std::tuple{"S", 17, 42.0}, std::tuple{"P", 39, 10.0}, std::tuple{"S", 98, 1.0},
          std::tuple{"S", 12, 60.5}, std::tuple{"P", 32, 75.0}, std::tuple{"S", 13, 36.3}}) {
        AddPayment(t, kind, cislo, amount);
    }
    addRow(
        t.mtExpPla2,
        {{"Kod", "KČ"}, {"TypMJ", "H"}, {"Popis", "Koruny"}, {"Mnozstvi", 1}, {"TypPlatid", "H"}});
    addRow(
        t.mtExpPla2,
        {{"Kod", "EUR"}, {"TypMJ", "V"}, {"Popis", "Eura"}, {"Mnozstvi", 1}, {"TypPlatid", "V"}});
    addRow(t.mtExpPla3, {{"Kod", "EUR"}, {"Datum", 42728.0}, {"Kurz", 27.02}, {"Typ", "P"}});
    addRow(t.mtExpPla3, {{"Kod", "EUR"}, {"Datum", 42727.0}, {"Kurz", 27.1}, {"Typ", "P"}});
    return t;
}

TEST(SameImportBytes, DocumentAndDirectWritesAreTheOnesWrittenWithTablesWhole) {
    SalesImportAgenda agenda;
    fixIdentities(agenda);
    auto file = shopFile();
    agenda.writeShopFile(file, 4);

    SalesImportState state;
    const RegionalFormats formats = RegionalFormats::czech();
    ASSERT_EQ(BuildSalesPreview(agenda.money(), agenda.registry, formats, {}, state), Outcome::Done)
        << agenda.reporter.logText();
    state.gridEditable = true;
    // The grid in number order: PA160001 PA160002 PA160003 PA160004 ...
    RemovePreviewDocument(state, 3);
    ASSERT_EQ(CheckDuplicateDocuments(agenda.money(), state), Outcome::Done);
    SalesImportResult result;
    ASSERT_EQ(RunSalesImport(agenda.money(), agenda.registry, formats, state, ImportFileChoice{},
                             {}, result),
              Outcome::Done)
        << agenda.reporter.logText();

    std::map<std::string, std::string> written;
    written["Prodejky.xml"] = readBytes(fs::path(agenda.context.tempFolder) / "#Prodejky.xml");
    for (const char* table :
         {"ROK.2016/SZOBDOKL", "ROK.2016/SZOBPOL", "ROK.2016/CISRADY", "SZMJ", "MENYOBD"}) {
        written[fs::path(table).filename().string() + ".txt"] = dumpTable(agenda, table);
    }
    std::string protocol;
    for (const std::string& line : result.protocol.lines) {
        protocol += line + "\n";
    }
    written["protocol.txt"] = protocol;
    for (const auto& [name, bytes] : written) {
        EXPECT_EQ(bytes, readBytes(kGolden / name)) << name;
    }
}

}  // namespace
}  // namespace velorin::central::test
