#include "CentralFixture.h"

#include <fstream>
#include <iterator>

#include "common/text/Codec.h"
#include "money/TBFTable.h"
#include "money/catalogue/MoneyPassword.h"
#include "money/catalogue/MoneyTables.h"

namespace velorin::central::test {

namespace fs = std::filesystem;

CentralFixture::CentralFixture() {
    programFolder = root / "Velorin";
    moneyMain = root / "Money S3";
    dataRoot = moneyMain / "Data";
    agendaFolder = dataRoot / "AGENDA.CEN";
    yearFolder = agendaFolder / "ROK.2026";
    fs::create_directories(programFolder);
    fs::create_directories(yearFolder);
    fs::create_directories(agendaFolder / "ROK.2025");
    writeFile(agendaFolder / "Agenda.ini",
              "[Údaje o firmě]\r\nNázev-obchodní=Sklad Čechy s.r.o.\r\nIČO=12345678\r\n"
              "[Export/Import]\r\nStav=NORMAL\r\n");
    writeFile(yearFolder / "Rok.ini", "[Global]\r\nÚčetní rok=2026\r\n");
    writeFile(agendaFolder / "ROK.2025" / "Rok.ini", "[Global]\r\nÚčetní rok=2025\r\n");
    money::CreateTableFile((dataRoot / "PRISTUP").string(), money::moneyTableSchema("PRISTUP"));
}

void CentralFixture::writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << toWin1250(text);
}

std::string CentralFixture::readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return fromWin1250(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string CentralFixture::parameterString(const std::string& omit,
                                            const std::string& extra) const {
    const std::pair<std::string, std::string> items[] = {
        {"MAIN", moneyMain.string()},      {"AKTROK", yearFolder.string()}, {"MVERZE", version},
        {"AKTDATUMM", "14.12.2026"},       {"AKTHESLO", "tajne=heslo"},     {"AKTJMENO", "Novák"},
        {"AKTCFGNAME", "Účetní/centrála"},
    };
    std::string text;
    for (const auto& [name, value] : items) {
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
        const_cast<CentralFixture*>(this)->opened.push_back(path);
    };
    environment.now = [] { return std::string("14.12.2026 10:00:00"); };
    return environment;
}

void CentralFixture::addUser(const std::string& name, const std::string& password,
                             const std::string& exportRight, const std::string& importRight) const {
    auto table = money::CreateTBFTable();
    if (table->Open((dataRoot / "PRISTUP").string()) != money::kStatusOk) {
        throw std::runtime_error("PRISTUP does not open");
    }
    table->Append();
    table->SetFieldValue("Jmeno", name);
    table->SetFieldValue("Password", money::ScrambleMoneyPassword(password));
    table->SetFieldValue("SkRegExpor", exportRight);
    table->SetFieldValue("SkRegImpor", importRight);
    table->Post();
    table->Close();
}

}  // namespace velorin::central::test
