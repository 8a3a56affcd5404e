/*
 * Builds both sides of a stock import and reads the outcome back. ShopAgenda::create() installs a
 * shop on disk, and options() points the import at its folders. CentralFile gathers stores and
 * items in memory; nothing reaches the disk until save() writes the tables and the descriptor, so
 * rows must be added before that. TableRows() and AgendaState() read tables through the
 * installation library's dump, which is why tests compare values as text.
 */
#include "ShopImportFixture.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "accounting/TBFTable.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/TransferTables.h"
#include "money/installation/Installation.h"
#include "money/installation/TableDump.h"

namespace velorin::shop::test {

namespace fs = std::filesystem;

// The installation must exist before the agenda, which is created inside its program folder.
ShopAgenda ShopAgenda::create(const fs::path& root, money::ConfigForm config,
                              money::TableForms forms) {
    ShopAgenda shop;
    shop.programDir = root / "Money";
    money::InitOptions init;
    init.programDir = shop.programDir;
    money::initInstallation(init);
    money::AgendaOptions agenda;
    agenda.programDir = shop.programDir;
    agenda.code = "PRO";
    agenda.name = "Prodejna Brno";
    agenda.years = {"2026"};
    agenda.config = config;
    agenda.shop = true;
    agenda.forms = forms;
    shop.agenda = money::createAgenda(agenda);
    // The folder name repeats the year given in agenda.years above, so the two must be changed
    // together.
    shop.year = shop.agenda / "ROK.2026";
    shop.temp = root / "Temp";
    // save() writes into an existing folder and does not create it.
    fs::create_directories(shop.temp);
    return shop;
}

// Appending an empty path adds just the separator, so callers can join a file name directly.
std::string ShopAgenda::agendaFolder() const {
    return (agenda / "").string();
}
std::string ShopAgenda::yearFolder() const {
    return (year / "").string();
}

// The central's values are handed over as given and not read from "Prenos.def". A test that
// changes them must pass the changed values here as well as save them.
StockImportOptions ShopAgenda::options(const CentralFileValues& file) const {
    StockImportOptions options;
    options.agendaFolder = agendaFolder();
    options.yearFolder = yearFolder();
    options.tempFolder = temp;
    options.settingsFile = settingsFile();
    options.file = file;
    options.formats = RegionalFormats::czech();
    return options;
}

// The defaults fit the agenda made by ShopAgenda::create(): the same shop name, and 2026 as the
// accounting year. A test overrides single values or erases descriptor keys before saving.
CentralFile::CentralFile() {
    values.transferNumber = 1;
    values.transferDate = *DateNumbers::fromDate(2026, 12, 14);
    values.shopId = 1;
    values.shopName = "Prodejna Brno";
    values.centralGuid = "{11111111-2222-3333-4444-555555555555}";
    values.seriesPrefixes = "PR26;";
    values.seriesLeadingZeros = "-1;";
    values.seriesDigits = "5;";
    values.seriesNames = "Prodejky;";
    descriptor[{"Global", "Účetní rok"}] = "2026";
    descriptor[{"Global", "Kód měny"}] = "CZK";
    descriptor[{"Export/Import", "Číslo slave"}] = "1";
}

// Name and code derive from the number, so store 2 is "Sklad 2" with code "S2". The validity
// covers the whole of 2026 and with it the default transfer date. A second call with the same
// number adds a second row.
void CentralFile::addStore(int store) {
    MemTable& t = tables.mtExpSkl;
    t.append();
    t.field("IDSkladu") = store;
    t.field("Nazev") = "Sklad " + std::to_string(store);
    t.field("KodSkladu") = "S" + std::to_string(store);
    t.field("Minus") = false;
    t.field("Neupoz") = false;
    t.field("VyberCen") = "P";
    t.field("VyberDod") = "F";
    t.field("Zpusob") = "A";
    t.field("ProdCenyD") = true;
    t.field("Prepocet") = "N";
    t.field("TypSkladu") = false;
    t.field("ProdejCeni") = true;
    t.field("PlatnoOd") = *DateNumbers::fromDate(2026, 1, 1);
    t.field("PlatnoDo") = *DateNumbers::fromDate(2026, 12, 31);
    t.field("Slave") = 0;
    t.field("SlaveMask") = 0;
    t.post();
}

// The store is not checked, so addStore() has to be called for it separately. The quantity may be
// zero or negative.
void CentralFile::addItem(int store, int card, double quantity, int type) {
    MemTable& t = tables.mtExpZas;
    t.append();
    t.field("Cislo") = card;
    t.field("Sklad") = store;
    t.field("Popis") = "Zboží " + std::to_string(card);
    t.field("Skupina") = 1;
    t.field("Zkrat") = "Z" + std::to_string(card);
    t.field("MJ") = "ks";
    t.field("DruhZas") = "Z";
    t.field("NakDPH") = 21.0;
    t.field("ProdDPH") = 21.0;
    t.field("Zasoba") = quantity;
    t.field("TypKarty") = type;
    // Stays 0 whatever the quantity is; the tests state a difference only through Zasoba against
    // the shop's stock.
    t.field("RozdilZas") = 0.0;
    t.field("DesMist") = 2;
    t.field("Zkratka0") = "MO";
    // The price depends on the card, 17 for card 7, so mixed-up cards would show.
    t.field("Cena01") = 10.0 + card;
    t.post();
}

void CentralFile::save(const fs::path& folder) const {
    // Tables without rows are written too, so the folder always has the full set.
    for (const auto& [table, definition] : tables.inSaveOrder())
        table->saveToFile(folder / definition->fileName);
    // Starting from no file keeps a key since erased from `descriptor` from lingering after an
    // earlier save. Removing a file that does not exist is no error.
    fs::remove(folder / "Prenos.def");
    IniFile ini(folder / "Prenos.def", RegionalFormats::czech());
    ini.WriteString("MAIN", "Typ", "CEN>PROD");
    ini.WriteInteger("MAIN", "IDPrenosu", values.transferNumber);
    ini.WriteInteger("MAIN", "IDProdejny", values.shopId);
    ini.WriteDate("MAIN", "DatPrenosu", values.transferDate);
    ini.WriteString("MAIN", "NazevProdejny", values.shopName);
    ini.WriteInteger("MAIN", "IDVer", 5);
    ini.WriteString("MAIN", "GUIDCentraly", values.centralGuid);
    ini.WriteString("SETTING", "PrefixCR", values.seriesPrefixes);
    ini.WriteString("SETTING", "NulyCR", values.seriesLeadingZeros);
    ini.WriteString("SETTING", "PocMistCR", values.seriesDigits);
    ini.WriteString("SETTING", "NazevCR", values.seriesNames);
    // Written last, so an entry here with the section and key of a value above takes its place.
    for (const auto& [key, value] : descriptor) ini.WriteString(key.first, key.second, value);
}

namespace {

// Binary mode keeps the line ends as they are, so a changed line end counts as a change. A file
// that cannot be opened reads as empty.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Two states are equal when the same files exist with the same content, so a created or deleted
// table shows as well as a changed one. Files with other extensions are left out.
std::map<std::string, std::string> AgendaState(const ShopAgenda& shop, bool ignoreSettingsTimes) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(shop.agenda)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path file = entry.path();
        const std::string name = file.lexically_relative(shop.agenda).generic_string();
        std::string ext = file.extension().string();
        // The extension is compared in upper case, so ".dat" and ".DAT" are both taken. The cast
        // to unsigned char is needed because toupper() is undefined for negative values.
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".DAT") {
            std::ostringstream dump;
            // The records are compared, not the bytes, so a table rewritten with the same records
            // in the same order counts as unchanged.
            money::dumpTable(file.string(), "", dump);
            state[name] = dump.str();
        } else if (ext == ".INI") {
            std::string text = readFile(file);
            if (ignoreSettingsTimes && file.filename() == "VlrPSet.ini") {
                std::istringstream lines(text);
                std::string line, kept;
                // Rebuilding the text gives every kept line a newline, even a last one that had
                // none. Both states must therefore be taken with the same `ignoreSettingsTimes`.
                while (std::getline(lines, line))
                    if (line.rfind("DatPoslImpPrenosu=", 0) != 0 &&
                        line.rfind("CasPoslImpPrenosu=", 0) != 0)
                        kept += line + "\n";
                text = kept;
            }
            state[name] = text;
        }
    }
    return state;
}

// The dump's first line names the fields and each further line is one record. With an index the
// rows come in its order, which tests rely on when they address rows by position.
std::vector<std::map<std::string, std::string>> TableRows(const fs::path& table,
                                                          const std::string& index) {
    std::ostringstream dump;
    money::dumpTable(table.string(), index, dump);
    std::istringstream lines(dump.str());
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    // Empty fields are kept, so "a", nothing and "b" between tabs give three parts. Dropping them
    // would shift the later values under the wrong names.
    const auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = text.find('\t', start);
            parts.push_back(text.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        return parts;
    };
    // An empty dump has no header line and gives no rows.
    if (std::getline(lines, line))
        header = split(line);
    while (std::getline(lines, line)) {
        const auto parts = split(line);
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two; a field missing from a short line gets no entry, and
        // at() on it throws.
        for (std::size_t i = 0; i < header.size() && i < parts.size(); ++i)
            row[header[i]] = parts[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace velorin::shop::test
