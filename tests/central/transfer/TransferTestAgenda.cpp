/*
 * Builds a sample agenda on disk for transfer tests and fills the context with the paths that lead
 * into it. The constructor copies the sample, changes the year's settings, makes the bridge
 * folders and then points the registry at the agenda. After that, addShop stores a shop card and
 * selects it, so the registry and the context describe the same agenda. The static file helpers
 * work on raw bytes and use none of this state.
 */
#include "TransferTestAgenda.h"

#include <fstream>
#include <iterator>

#include "support/SampleCentralLibrary.h"

namespace velorin::central::test {

namespace fs = std::filesystem;

// Members are initialised in the header's declaration order, so root and ui must stay declared
// before reporter, and reporter before registry.
TransferTestAgenda::TransferTestAgenda(money::ConfigForm form, int stores, int cards, int addresses)
    : reporter(root / "VlrCLog.txt", ui), registry("", reporter) {
    velorin::testing::SampleCentralOptions options;
    options.name = "Sklad Čechy s.r.o.";
    options.year = "2016";
    options.configAsTables = form == money::ConfigForm::Table;
    options.ico = "12345678";
    options.dic = "CZ12345678";
    options.stores = stores;
    options.cards = cards;
    options.addresses = addresses;
    const fs::path agendaDir = velorin::testing::copySampleCentral(root, options).agenda;
    {
        money::MoneyConfigFile year(agendaDir / "ROK.2016" / "Rok.ini", form);
        year.writeString("Global", "Plátce DPH", "1");
        year.writeString("Global", "Kód měny", "CZK");
        year.writeString("Účetnictví", "Sklad_ZaokDPHProd", "2");
        year.save();
    }
    const fs::path bridge = root / "Velorin";
    fs::create_directories(bridge / "Temp");
    fs::create_directories(bridge / "LastExp");
    // The folder strings end with a slash so that a file name can be appended directly.
    context.programFolder = bridge.string() + "/";
    context.tempFolder = (bridge / "Temp").string() + "/";
    context.lastExportFolder = (bridge / "LastExp").string() + "/";
    context.agendaFolder = agendaDir.string() + "/";
    context.yearFolder = (agendaDir / "ROK.2016").string() + "/";
    context.yearName = "2016";
    context.centralGuid = kCentralGuid;
    context.slaveNumber = 0;
    // The agenda path is known only after the sample copy, so the registry gets it here and not in
    // the initialiser list.
    registry.setAgendaFolder(context.agendaFolder);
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
    // SelectShop runs only if Save succeeded; either failure ends the test setup with an
    // exception.
    if (failed(registry.Save()) || !registry.SelectShop(id)) {
        throw std::runtime_error("the test registry cannot be saved");
    }
}

std::string TransferTestAgenda::readFile(const fs::path& file) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TransferTestAgenda::writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velorin::central::test
