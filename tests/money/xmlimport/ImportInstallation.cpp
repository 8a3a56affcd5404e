/*
 * Builds a small installation on disk for import tests and reads back what a run has booked. The
 * constructor has buildSampleCentral create the central first, since the tables must exist before
 * open can reach them, and then fills in stores, cards and stock items. The processing
 * configuration file and the record naming it come last. Each count or stock call opens its table
 * anew, so it keeps no table open between runs.
 */
#include "ImportInstallation.h"

#include <fstream>

#include "support/SampleCentralLibrary.h"

namespace money::test {

namespace fs = std::filesystem;

namespace {

// Throws on a refused record, so that a broken setup stops the test at once and does not surface
// later as a wrong count.
void post(TBFTable& table) {
    if (table.Post() != kStatusOk) {
        throw EngineError("post failed");
    }
}

}  // namespace

ImportInstallation::ImportInstallation(bool updatePartners) {
    // The central without sample data: the stores, cards and partners follow.
    velorin::testing::SampleCentralOptions central;
    central.programFolder = "Money";
    central.name = "Centrála";
    central.year = "2016";
    central.users = {{"Novák", kPassword}};
    central.sample = false;
    velorin::testing::buildSampleCentral(folder_.path(), central);
    fs::create_directories(tempDir());

    auto stores = open("AGENDA.CEN/SKSEZSKL");
    for (const auto& [number, name, guid] :
         {std::tuple{1, "Hlavní sklad", kStore1Guid}, std::tuple{2, "Druhý sklad", kStore2Guid}}) {
        stores->Append();
        stores->SetFieldValue("Číslo", number);
        stores->SetFieldValue("Název", name);
        stores->SetGuidField("GUID", *Guid::parse(guid));
        post(*stores);
    }
    auto cards = open("AGENDA.CEN/SKKMKART");
    for (const auto& [number, name, guid] :
         {std::tuple{5, "Kolo", kCard5Guid}, std::tuple{6, "Zvonek", kCard6Guid}}) {
        cards->Append();
        cards->SetFieldValue("Cislo", number);
        cards->SetFieldValue("Popis", name);
        cards->SetGuidField("GUID", *Guid::parse(guid));
        post(*cards);
    }
    auto items = open("AGENDA.CEN/SKSEZZAS");
    // Store 2 holds card 5 only. The pair (2, 6) has no stock item, so stock(2, 6) gives -9999
    // until one is added.
    for (const auto& [store, card, quantity] :
         {std::tuple{1, 5, 10.0}, std::tuple{1, 6, 3.0}, std::tuple{2, 5, 1.0}}) {
        items->Append();
        items->SetFieldValue("Sklad", store);
        items->SetFieldValue("Cislo", card);
        items->SetFieldValue("Zásoba", quantity);
        post(*items);
    }
    installProcessingConfig(updatePartners);
    writeImportConfiguration();
}

void ImportInstallation::installProcessingConfig(bool updatePartners) const {
    const fs::path file = dataRoot() / "XMLDE/Config/Command/Import/#P_KonfigZpracImport.xml";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before an import reads it. Truncating lets a later call replace the earlier choice.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KonfigZpracImport Zkratka=\"#P\">\n"
        << "<Adresar Aktualizovat=\"" << (updatePartners ? 1 : 0) << "\"/>\n"
        << "</KonfigZpracImport>\n";
}

void ImportInstallation::writeImportConfiguration() const {
    auto t = open("AGENDA.CEN/XMLSEZEI");
    t->Append();
    t->SetFieldValue("Cislo", 1);
    // Type and abbreviation together make the "I#P" that ImportParameters passes after /fc.
    t->SetFieldValue("Typ", "I");
    t->SetFieldValue("Zkratka", "#P");
    // The path is relative to the data folder and written with backslashes; it must name the file
    // installProcessingConfig writes.
    t->SetFieldValue("CmdCfg", "XMLDE\\Config\\Command\\Import\\#P_KonfigZpracImport.xml");
    post(*t);
}

std::unique_ptr<TBFTable> ImportInstallation::open(const std::string& relativePath,
                                                   const std::string& index) const {
    auto table = CreateTBFTable();
    if (table->Open((dataRoot() / relativePath).string()) != kStatusOk) {
        throw EngineError("cannot open " + relativePath);
    }
    if (!index.empty() && table->SetIndex(index) != kStatusOk) {
        throw EngineError("cannot index " + relativePath);
    }
    return table;
}

int ImportInstallation::count(const std::string& relativePath) const {
    return open(relativePath)->RecordCount();
}

double ImportInstallation::stock(int store, int card) const {
    auto items = open("AGENDA.CEN/SKSEZZAS", "Sklad+Cislo");
    if (items->SeekKeys({store, card}) != kStatusFound) {
        // An impossible quantity makes the caller's comparison fail where a missing item could
        // pass for an empty one.
        return -9999;
    }
    return items->Value("Zásoba").toDouble();
}

std::string ImportParameters(const fs::path& report, const std::string& agenda,
                             const std::string& year, const std::string& password,
                             const fs::path& xml) {
    // The paths are quoted but the password is not. As kPassword holds blanks and ends in "/a",
    // neither a blank nor a slash marks its end; only the /fmE and /ff after it do.
    return "/eXXXML /fcI#P /ftD /fw- /fr\"" + report.string() + "\" /a" + agenda + " /r" + year +
           " /p" + password + " /fmE /ff\"" + xml.string() + "\"";
}

}  // namespace money::test
