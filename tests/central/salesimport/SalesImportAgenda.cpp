/*
 * Builds the world a sales import test runs in and the input it reads. The constructor sets up the
 * program folder, the user, the print templates and shop 1, and fills the shared `context` that
 * the other methods take their paths from. The free functions put rows into a set of shop tables,
 * and `writeShopFile` then saves that set with its descriptor into the temporary folder, so rows
 * have to be added first. Afterwards `open` and `count` read back what was booked, while the wrap
 * and restore pair swaps `mons3` for a script and back.
 */
#include "SalesImportAgenda.h"

#include "SalesTestTables.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "money/installation/Installation.h"

namespace velorin::central::test {

namespace fs = std::filesystem;

SalesImportAgenda::SalesImportAgenda() {
    const fs::path program = root / "Money S3";
    money::installImportProgram(program, fs::path(VELORIN_BIN_DIR) / "mons3");
    // The copied installation still names the data root it was made in.
    IniFile(program / "MonS3.ini")
        .WriteString("Directory", "DATAROOT", (program / "DATA").string() + "/");
    // The password stored for the user and the one put into `context` below come from the same
    // constant; they have to agree for the import to log in.
    money::UserOptions user;
    user.programDir = program;
    user.name = "Novák";
    user.password = kUserPassword;
    money::addUser(user);
    const fs::path templates = root / "Velorin" / "PrintFrm";
    fs::create_directories(templates);
    for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
        fs::copy_file(
            fs::path(VELORIN_TEST_DATA_DIR) / "../src/central/salesimport/templates" / name,
            templates / name);
    }
    // The folders end in a slash because users of `context` append file names directly, as `open`
    // does with `agendaFolder`.
    context.printTemplatesFolder = templates.string() + "/";
    context.moneyMainFolder = program.string() + "/";
    context.dataRoot = (program / "DATA").string() + "/";
    context.agendaCode = "CEN";
    context.yearCode = "2016";
    context.userPassword = kUserPassword;
    // The ID has to stay 1: `writeShopFile` names shop 1 as the sender.
    addShop(1, "Prodejna Brno", "PA16;", 0);
}

void SalesImportAgenda::writeShopFile(transfer::ShopToCentralTables& tables,
                                      int transferNumber) const {
    const fs::path temp(context.tempFolder);
    for (auto& [table, declaration] : tables.inSaveOrder()) {
        table->saveToFile(temp / declaration->fileName);
    }
    // This table is not part of the set passed in, so it is saved separately from a freshly
    // created one.
    transfer::shopToCentral::kontrDokl().create().saveToFile(temp / "KontrDokl.dat");
    IniFile ini(temp / "Prenos.def", RegionalFormats::czech());
    ini.WriteString("MAIN", "Typ", "PROD>CEN");
    ini.WriteInteger("MAIN", "IDPrenosu", transferNumber);
    ini.WriteInteger("MAIN", "IDProdejny", 1);
    ini.WriteString("MAIN", "DatPrenosu", "24.12.2016");
    ini.WriteString("MAIN", "CasPrenosu", "18:30:05");
    ini.WriteString("MAIN", "NazevProdejny", "Brno");
    ini.WriteInteger("MAIN", "IDVer", 5);
    ini.WriteBool("MAIN", "Zprava", false);
    ini.WriteString("MAIN", "MetodaExp", "všechny dosud neexportované prodejky");
    ini.WriteString("MAIN", "GUIDCentraly", kCentralGuid);
    writeFile(temp / "zprava.txt", "");
}

std::unique_ptr<money::TBFTable> SalesImportAgenda::open(const std::string& relativePath,
                                                         const std::string& index) const {
    auto table = money::CreateTBFTable();
    // The index is set only once the table is open, and an empty index name skips that step.
    // Either failure throws, so callers never have to check for a null table.
    if (table->Open(context.agendaFolder + relativePath) != money::kStatusOk ||
        (!index.empty() && table->SetIndex(index) != money::kStatusOk)) {
        throw std::runtime_error("cannot open " + relativePath);
    }
    return table;
}

int SalesImportAgenda::count(const std::string& relativePath) const {
    // Each call opens the table anew and drops it at the end of the statement, so a test can poll
    // the count while another process is writing.
    return open(relativePath)->RecordCount();
}

void SalesImportAgenda::wrapImportProgram(const std::string& body) const {
    const fs::path program = fs::path(context.moneyMainFolder) / "mons3";
    const fs::path real = fs::path(context.moneyMainFolder) / "mons3.real";
    // Only the first wrap moves the program aside. On a second wrap `mons3` is already a script,
    // and renaming it would overwrite the real program.
    if (!fs::exists(real)) {
        fs::rename(program, real);
    }
    fs::remove(program);
    // The path is quoted because the program folder, "Money S3", contains a blank. `body` follows
    // the assignment and can therefore use $REAL.
    writeFile(program, "#!/bin/sh\nREAL=\"" + real.string() + "\"\n" + body);
    fs::permissions(program, fs::perms::owner_all);
}

// Needs an earlier `wrapImportProgram`: without "mons3.real" the rename throws, and `mons3` has
// been removed by then.
void SalesImportAgenda::restoreImportProgram() const {
    const fs::path program = fs::path(context.moneyMainFolder) / "mons3";
    fs::remove(program);
    fs::rename(fs::path(context.moneyMainFolder) / "mons3.real", program);
}

void AddReceipt(transfer::ShopToCentralTables& tables, int id, const std::string& doklad, int cislo,
                double total, int card, double quantity) {
    addRow(tables.mtExpDokl, {{"ID", id},
                              {"Doklad", doklad},
                              {"Cislo", cislo},
                              {"Typ", "P"},
                              {"Datum", *DateNumbers::fromDate(2016, 12, 24)},
                              {"Celkem", total},
                              {"DRada", "PA16"},
                              {"Vystavil", "Eva"}});
    // The unit price is derived from the total: 100 for 2 pieces gives 50 each. `quantity` must
    // not be zero.
    addRow(tables.mtExpPol, {{"IDDokl", id},
                             {"Nazev", "Zboží " + std::to_string(card)},
                             {"PocetMJ", quantity},
                             {"CenaMJ", total / quantity},
                             {"IDSkladu", 1},
                             {"IDKarty", card}});
    // All items lie in store 1, so the store row is added with the first receipt only.
    if (!tables.mtExpSkl.locate("IDSkladu", FieldValue(std::int32_t{1}))) {
        addRow(tables.mtExpSkl, {{"IDSkladu", 1}});
    }
}

void AddCashDocument(transfer::ShopToCentralTables& tables, int id, const std::string& doklad,
                     int cislo, const std::string& rada, int dCislo, double total) {
    addRow(tables.mtExpDokl, {{"ID", id},
                              {"Doklad", doklad},
                              {"Cislo", cislo},
                              {"Typ", "X"},
                              {"Datum", *DateNumbers::fromDate(2016, 12, 24)},
                              {"Celkem", total},
                              {"CelkemPen", total},
                              {"DRada", rada},
                              {"DCislo", dCislo},
                              {"Vydej", false},
                              {"PopisX", "Vklad"},
                              {"Vystavil", "Eva"},
                              {"KomuOdKoho", "Banka"},
                              {"DruhUDokl", "V"}});
}

// The payment refers to its document by kind and shop number, not by the row's `ID`. Nothing
// checks that such a document exists, so a test can also add a payment without an owner.
void AddPayment(transfer::ShopToCentralTables& tables, const char* kind, int cislo, double amount) {
    addRow(tables.mtExpPla1, {{"TypDokladu", kind},
                              {"CDokladu", cislo},
                              {"Vydaj", false},
                              {"TypMj", "H"},
                              {"Castka", amount},
                              {"MnozstviMJ", amount},
                              {"KodMj", "KČ"}});
}

}  // namespace velorin::central::test
