/*
 * Builds a small central installation in a temporary folder and supplies what a start-up needs
 * from outside: the parameter string, the environment and the users. The constructor copies the
 * sample central and remembers its paths; tests then change files or members before they ask for
 * the environment.
 */
#include "CentralFixture.h"

#include <fstream>
#include <iterator>

#include "accounting/MoneyPassword.h"
#include "accounting/TBFTable.h"
#include "common/text/Codec.h"
#include "support/SampleCentralLibrary.h"

namespace velorin::central::test {

namespace fs = std::filesystem;

CentralFixture::CentralFixture() {
    velorin::testing::SampleCentralOptions options;
    options.name = "Sklad Čechy s.r.o.";
    options.ico = "12345678";
    options.earlierYears = {"2025"};
    // No sample data is wanted, so that the tests' own users are the only ones.
    options.sample = false;
    const velorin::testing::SampleCentral central =
        velorin::testing::copySampleCentral(root, options);
    programFolder = root / "Velorin";
    fs::create_directories(programFolder);
    moneyMain = central.program;
    dataRoot = central.dataRoot;
    agendaFolder = central.agenda;
    yearFolder = central.year;
}

void CentralFixture::writeFile(const fs::path& file, const std::string& text) {
    // Binary mode keeps the "\r\n" of the texts as written on every platform, and an existing file
    // is replaced whole.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << toWin1250(text);
}

std::string CentralFixture::readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return fromWin1250(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string CentralFixture::parameterString(const std::string& omit,
                                            const std::string& extra) const {
    // Two values are awkward on purpose: the password contains "=" and the configuration name
    // contains "/".
    const std::pair<std::string, std::string> items[] = {
        {"MAIN", moneyMain.string()},      {"AKTROK", yearFolder.string()}, {"MVERZE", version},
        {"AKTDATUMM", "14.12.2026"},       {"AKTHESLO", "tajne=heslo"},     {"AKTJMENO", "Novák"},
        {"AKTCFGNAME", "Účetní/centrála"},
    };
    std::string text;
    for (const auto& [name, value] : items) {
        // The default empty `omit` matches no name, so the full set is written, each item as
        // "?NAME=value?NAME" and a space.
        if (name != omit) {
            text += "?" + name + "=" + value + "?" + name + " ";
        }
    }
    return text + extra;
}

StartupEnvironment CentralFixture::environment(const std::string& parameters) const {
    StartupEnvironment environment;
    environment.programFolder = programFolder.string();
    environment.arguments = {parameters};
    environment.formats = RegionalFormats::czech();
    environment.openInShell = [this](const std::string& path) {
        // The method is const but has to record the opened document. The callback keeps `this`, so
        // the fixture must outlive the environment.
        const_cast<CentralFixture*>(this)->opened.push_back(path);
    };
    // A fixed clock lets tests compare log lines literally.
    environment.now = [] { return std::string("14.12.2026 10:00:00"); };
    return environment;
}

// Writes the rights as given (the installation's own addUser takes only "A" or
// "N"), so a test can store what an older Money left in the table.
void CentralFixture::addUser(const std::string& name, const std::string& password,
                             const std::string& exportRight, const std::string& importRight) const {
    auto table = money::CreateTBFTable();
    if (table->Open((dataRoot / "PRISTUP").string()) != money::kStatusOk) {
        // Throwing stops the test here instead of letting it run on without its user.
        throw std::runtime_error("PRISTUP does not open");
    }
    table->Append();
    table->SetFieldValue("Jmeno", name);
    // The table holds passwords scrambled, so the plain one must be converted before it is stored.
    table->SetFieldValue("Password", money::ScrambleMoneyPassword(password));
    table->SetFieldValue("SkRegExpor", exportRight);
    table->SetFieldValue("SkRegImpor", importRight);
    table->Post();
    table->Close();
}

}  // namespace velorin::central::test
