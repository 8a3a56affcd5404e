/*
 * Builds a small shop agenda on disk for the sales-export tests, fills it with records and reads
 * back what an export left behind. Creating the shop comes first, since it lays out the folders
 * and settings that the other methods take their paths from. Record helpers put together a list of
 * fields with defaults and pass it to one batched writer, which finds the agenda or year folder
 * through the table catalogue; address records are written directly because they carry a GUID.
 * Tables that cannot be opened or posted into throw, so a broken setup ends the test before its
 * expectations run.
 */
#include "SalesFixture.h"

#include "accounting/TableBatch.h"

#include <map>
#include <stdexcept>

#include "ShopImportFixture.h"
#include "accounting/TBFTable.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/platform/NewGuid.h"
#include "common/text/DateNumbers.h"
#include "shop/transport/SendArchive.h"

namespace velorin::shop::test {

namespace fs = std::filesystem;

// The result of fromDate is dereferenced at once, so the arguments must form a real calendar date.
double Day(int year, int month, int day) {
    return *DateNumbers::fromDate(year, month, day);
}

SalesShop SalesShop::create(const fs::path& root, money::TableForms forms) {
    const ShopAgenda agenda = ShopAgenda::create(root, money::ConfigForm::Ini, forms);
    SalesShop shop;
    shop.root = root;
    shop.agenda = agenda.agenda;
    shop.year = agenda.year;
    const fs::path bridge = agenda.programDir / "Vln_prod";
    shop.temp = bridge / "Temp";
    shop.lastExport = bridge / "LastExp";
    shop.archive = bridge / "Archiv";
    // create_directories also makes the missing parent "Vln_prod" and accepts folders that are
    // already there.
    for (const auto& folder : {shop.temp, shop.lastExport, shop.archive})
        fs::create_directories(folder);
    IniFile settings(shop.settingsFile(), RegionalFormats::czech());
    settings.WriteInteger("MAIN", "IDProdejny", 7);
    settings.WriteString("MAIN", "NazevProdejny", "Prodejna Brno");
    return shop;
}

SalesExportOptions SalesShop::options() const {
    SalesExportOptions options;
    // Joining with an empty path adds a trailing separator, so a file name can be appended to
    // these strings directly.
    options.agendaFolder = (agenda / "").string();
    options.yearFolder = (year / "").string();
    options.tempFolder = (temp / "").string();
    options.lastExportFolder = (lastExport / "").string();
    options.yearCode = "2026";
    options.settingsFile = settingsFile();
    options.centralGuid = "{11111111-2222-3333-4444-555555555555}";
    options.fileNamePattern = "#DATUM#-PROD7-#CISLO#.S3P";
    options.formats = RegionalFormats::czech();
    // A fixed clock, so nothing that depends on the export time changes with the day the tests
    // run.
    options.clock = [] { return Day(2026, 12, 14) + 0.75; };
    return options;
}

// Each call is a batch of its own; use addMany when many records belong together.
void SalesShop::add(const std::string& table, const Fields& fields) const {
    addMany(table, {fields});
}

// The catalogue decides whether the table lies in the year or the agenda folder, and a name it
// does not know throws before anything is opened. The commit is reached only after every record
// has been posted.
void SalesShop::addMany(const std::string& table, const std::vector<Fields>& records) const {
    const money::CatalogueTable* entry = money::findMoneyTable(table);
    if (entry == nullptr)
        throw std::invalid_argument("no table " + table);
    const fs::path folder = entry->folder == money::TableFolder::Year ? year : agenda;
    auto t = money::CreateTBFTable();
    if (t->Open((folder / table).string()) != money::kStatusOk)
        throw std::runtime_error("cannot open " + table);
    {
        // The batch works on the open table, so this block ends its life before Close() is called.
        money::Batch batch(*t);
        for (const Fields& fields : records) {
            t->Append();
            for (const auto& [name, value] : fields) t->SetFieldValue(name, value);
            if (t->Post() != money::kStatusOk)
                throw std::runtime_error("cannot post into " + table);
        }
        batch.commit();
    }
    t->Close();
}

// Writes the header only; lines are added by addItem with the same number as `receipt`. The total
// follows from the number and not from the lines: receipt 3 gets 300.
void SalesShop::addReceipt(int number, const std::string& documentNumber, double date, int partner,
                           const Fields& more) const {
    Fields fields = {{"CDokladu", number},
                     {"CisloDokla", documentNumber},
                     {"Typ", "P"},
                     {"Datum ", money::Variant(DateNumbers::toMoneyDay(date))},
                     {"DRada", "PR26"},
                     {"Celkem", 100.0 * number},
                     {"Vystavil", "Pokladní"},
                     {"CAdresy", partner}};
    // Extra fields go after the defaults and are set in that order, so a caller can name a default
    // field again to give it another value.
    fields.insert(fields.end(), more.begin(), more.end());
    add("SKSEZDOK", fields);
}

void SalesShop::addItem(int receipt, int line, int store, int card, const Fields& more) const {
    Fields fields = {{"TypDokladu", "S"},     {"CDokladu", receipt},
                     {"CisloPoloz", line},    {"CSkladu", store},
                     {"CKmenKarty", card},    {"Nazev", "Zboží " + std::to_string(card)},
                     {"PocetMJ", 1.0 * line}, {"Cena", 10.5},
                     {"DPH", 21.0},           {"PLU", "000" + std::to_string(card)}};
    fields.insert(fields.end(), more.begin(), more.end());
    add("SKSEZPOL", fields);
}

// `Vydej` follows the parity of the number: document 2 gets true, document 3 false. The total is
// 500 for either.
void SalesShop::addCashDocument(int number, const std::string& documentNumber, double date,
                                const Fields& more) const {
    Fields fields = {{"Cislo", number},
                     {"Doklad", documentNumber},
                     {"DRada", "PP26"},
                     {"DatVyst", money::Variant(DateNumbers::toMoneyDay(date))},
                     {"Vydej", number % 2 == 0},
                     {"Celkem", 500.0},
                     {"Popis", "Vklad do pokladny"}};
    fields.insert(fields.end(), more.begin(), more.end());
    add("SZOBDOKL", fields);
}

// The amount goes into both `Castka` and `MnozstviMJ`. Type "V" is also what addPaymentMeans
// writes, so the same code in both calls refers to the same means.
void SalesShop::addPayment(const std::string& kind, int document, const std::string& code,
                           double amount) const {
    add("SZOBPOL", {{"TypDokladu", kind},
                    {"CDokladu", document},
                    {"KodMj", code},
                    {"TypMj", "V"},
                    {"Castka", amount},
                    {"MnozstviMJ", amount}});
}

void SalesShop::addPaymentMeans(const std::string& code, const std::string& description) const {
    add("SZMJ", {{"Kod", code}, {"TypMJ", "V"}, {"Popis", description}, {"Mnozstvi", 1}});
}

// Appends without looking for an earlier rate, so calls with the same code and other dates build
// up a rate history.
void SalesShop::addRate(const std::string& code, double date, double rate,
                        const std::string& type) const {
    add("MENYOBD", {{"Kod", code},
                    {"Datum", money::Variant(DateNumbers::toMoneyDay(date))},
                    {"Kurz", rate},
                    {"Typ", type}});
}

// Opens the table itself instead of calling add, because the GUID is set through SetGuidField and
// its text is returned for the test to compare.
std::string SalesShop::addAddress(int number, const std::string& name) const {
    const money::Guid guid = velorin::NewGuid();
    auto t = money::CreateTBFTable();
    if (t->Open((agenda / "ADRESARF").string()) != money::kStatusOk)
        throw std::runtime_error("cannot open ADRESARF");
    t->Append();
    t->SetFieldValue("Cislo", number);
    t->SetFieldValue("Nazev", name);
    t->SetFieldValue("Misto", "Brno");
    t->SetGuidField("GUID", guid);
    if (t->Post() != money::kStatusOk)
        throw std::runtime_error("cannot post into ADRESARF");
    t->Close();
    return guid.toString();
}

// Chooses the folder by the same rule as addMany, so it reads the very file the records were
// written to. The table name has to be in the catalogue.
std::vector<std::map<std::string, std::string>> SalesShop::rows(const std::string& table) const {
    const money::CatalogueTable* entry = money::findMoneyTable(table);
    const fs::path folder = entry->folder == money::TableFolder::Year ? year : agenda;
    return TableRows(folder / table);
}

// Unpacks the whole archive into `folder`, then loads each table from the file name in its
// declaration.
transfer::ShopToCentralTables ReadTransferFile(const fs::path& file, const fs::path& folder) {
    fs::create_directories(folder);
    TransferArchive(file).extractAll(folder);
    transfer::ShopToCentralTables tables;
    for (const auto& [table, declaration] : tables.inSaveOrder())
        table->loadFromFile(folder / declaration->fileName);
    // The control table is loaded into a local table just to check that it has no rows; its file
    // must therefore be in the archive too.
    MemTable control = transfer::shopToCentral::kontrDokl().create();
    control.loadFromFile(folder / transfer::shopToCentral::kontrDokl().fileName);
    if (!control.isEmpty())
        throw std::runtime_error("KontrDokl.dat holds rows");
    return tables;
}

// A missing file and a table without rows give the same empty list; a test that has to tell them
// apart must check for the file itself.
std::vector<std::string> SendArchiveRows(const fs::path& tableFile) {
    std::vector<std::string> rows;
    if (!fs::exists(tableFile))
        return rows;
    MemTable table(SendArchiveLayout());
    table.loadFromFile(tableFile);
    for (const Record& row : table.records())
        rows.push_back(row.asString("FileName") + ">" + row.asString("FTPName"));
    return rows;
}

// Repeated numbers are kept, so a document exported twice shows up twice.
std::vector<std::string> DocumentNumbers(const MemTable& mtExpDokl) {
    std::vector<std::string> numbers;
    for (const Record& row : mtExpDokl.records()) numbers.push_back(row.asString("Doklad"));
    return numbers;
}

}  // namespace velorin::shop::test
