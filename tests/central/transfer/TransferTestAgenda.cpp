#include "TransferTestAgenda.h"

#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"

namespace velorin::central::test {

namespace fs = std::filesystem;

namespace {

fs::path freshRoot() {
    std::random_device random;
    return fs::temp_directory_path() / ("vlr-transfer-" + std::to_string(random()));
}

// The Money part is made once per process and copied for every test.
fs::path moneyTemplate(money::ConfigForm form) {
    static std::map<money::ConfigForm, fs::path> made;
    auto found = made.find(form);
    if (found != made.end()) {
        return found->second;
    }
    const fs::path templ = freshRoot();
    const fs::path program = templ / "Money S3";
    money::InitOptions init;
    init.programDir = program;
    money::initInstallation(init);
    money::AgendaOptions agenda;
    agenda.programDir = program;
    agenda.code = "CEN";
    agenda.name = "Sklad Čechy s.r.o.";
    agenda.years = {"2016"};
    agenda.config = form;
    agenda.ico = "12345678";
    agenda.dic = "CZ12345678";
    const fs::path agendaDir = money::createAgenda(agenda);
    money::SampleOptions sample;
    sample.agendaDir = agendaDir;
    sample.stores = 1;
    sample.cards = 5;
    sample.addresses = 2;
    money::generateCentralSample(sample);
    {
        money::MoneyConfigFile year(agendaDir / "ROK.2016" / "Rok.ini", form);
        year.writeString("Global", "Plátce DPH", "1");
        year.writeString("Global", "Kód měny", "CZK");
        year.writeString("Účetnictví", "Sklad_ZaokDPHProd", "2");
        year.save();
    }
    made[form] = templ;
    static struct Cleanup {
        std::map<money::ConfigForm, fs::path>* folders;
        ~Cleanup() {
            for (const auto& [ignoredForm, folder] : *folders) {
                std::error_code ignored;
                fs::remove_all(folder, ignored);
            }
        }
    } cleanup{&made};
    return templ;
}

}  // namespace

TransferTestAgenda::TransferTestAgenda(money::ConfigForm form)
    : root(freshRoot()), reporter(root / "VlrCLog.txt", ui), registry("", reporter) {
    fs::create_directories(root);
    fs::copy(moneyTemplate(form), root, fs::copy_options::recursive);
    const fs::path agendaDir = root / "Money S3" / "DATA" / "AGENDA.CEN";
    const fs::path bridge = root / "Velorin";
    fs::create_directories(bridge / "Temp");
    fs::create_directories(bridge / "LastExp");
    context.programFolder = bridge.string() + "/";
    context.tempFolder = (bridge / "Temp").string() + "/";
    context.lastExportFolder = (bridge / "LastExp").string() + "/";
    context.agendaFolder = agendaDir.string() + "/";
    context.yearFolder = (agendaDir / "ROK.2016").string() + "/";
    context.yearName = "2016";
    context.centralGuid = kCentralGuid;
    context.slaveNumber = 0;
    registry.setAgendaFolder(context.agendaFolder);
}

TransferTestAgenda::~TransferTestAgenda() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void TransferTestAgenda::addShop(int id, const std::string& name, const std::string& series,
                                 int lastExport) {
    MemTable& cards = registry.mtProdejny();
    cards.append();
    cards.field("ID") = FieldValue(static_cast<std::int32_t>(id));
    cards.field("Nazev") = FieldValue(name);
    cards.field("CisRady") = FieldValue(series);
    cards.field("PoslIDExp") = FieldValue(static_cast<std::int32_t>(lastExport));
    cards.field("PoslIDImp") = FieldValue(std::int32_t{0});
    cards.field("Kontrola") = FieldValue(true);
    cards.field("ZakEditAdr") = FieldValue(false);
    cards.field("SkladDoMinusu") = FieldValue(true);
    cards.field("NazevSoub") = FieldValue(std::string("PRODEJNA.S3C"));
    cards.field("EmailAdr") = FieldValue(std::string("prodejna@example.cz"));
    cards.post();
    if (!registry.Save() || !registry.SelectShop(id)) {
        throw std::runtime_error("the test registry cannot be saved");
    }
}

std::string TransferTestAgenda::readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TransferTestAgenda::writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velorin::central::test
