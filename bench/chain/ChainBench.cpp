// Cost of the central's unattended runs for a chain of shops, through the
// real vlrcen: one run exporting for every shop (N shops, C stock cards in
// the central, each shop's store delivered to a folder), and one run importing N
// shop files of R receipts (5 lines, R/10 cash documents each) from one
// folder, mons3 booking each. Each run is a child process: wall time, CPU
// time (mons3 included) and peak memory, which stay per shop what they are
// for one shop: a run holds one shop's tables at a time.
//
//   chain_bench [--shops N ...] [--cards C] [--receipts R] [--keep DIR]
// Defaults: 10 and 40 shops, 10,000 cards, 1,000 receipts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SilentUserInterface.h"
#include "accounting/TBFTable.h"
#include "central/ShopRegistry.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/ui/Reporter.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "money/installation/ShopSampleData.h"
#include "shop/export/SalesExport.h"

namespace fs = std::filesystem;
using namespace velorin;

namespace {

using bench::ChildResult;
using bench::runChild;

// Goes into the central's VlrCSet.ini and into each shop export's options, so both ends of the
// transfer carry the same identity.
constexpr const char* kGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
// prepareCentral creates the user with it and runCentral logs in with it; the two must stay equal.
constexpr const char* kPassword = "heslo";

// Pads to two digits: 7 gives "07", 12 gives "12". From 100 on the result would be three
// characters, which is why main accepts 99 shops at most.
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}
fs::path programOf(const fs::path& dir) {
    return dir / "prog";
}
fs::path centralOf(const fs::path& dir) {
    return programOf(dir) / "DATA" / "AGENDA.CEN";
}
fs::path shopOf(const fs::path& dir) {
    return programOf(dir) / "DATA" / "AGENDA.PRO";
}
fs::path bridgeOf(const fs::path& dir) {
    return dir / "vlrcen";
}
// Climbs two levels from the running program and down into "bin": /b/bench/chain_bench leads to
// /b/bin/<name>. It depends on /proc and on that layout of the build folder.
fs::path builtFile(const std::string& name) {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

// For setup steps that leave nothing to measure when they fail. std::exit skips the callers'
// destructors and main's clean-up, so the half-built folder stays on disk.
void check(bool ok, const std::string& what) {
    if (!ok) {
        std::cerr << "cannot " << what << "\n";
        std::exit(1);
    }
}

// The central with `cards` cards in three stores (the shops take store 1) and a card per shop
// (IDs 1..N, series S<nn>, delivery to "out"), the bridge's folder beside it.
void prepareCentral(const fs::path& dir, int shops, int cards) {
    // Starts from an empty folder each time, also under --keep. The copies at the end rely on it:
    // fs::copy_file without options throws when its target exists.
    fs::remove_all(dir);
    money::initInstallation({programOf(dir), "17.100", {}, {}});
    money::installImportProgram(programOf(dir), builtFile("mons3"));
    money::addUser({programOf(dir), "Novák", kPassword});
    // Two agendas with the same year, differing in code and in the shop flag: CEN is the central,
    // PRO the one shop agenda that later plays every shop.
    for (const auto& [code, shop] : {std::pair{"CEN", false}, std::pair{"PRO", true}}) {
        money::AgendaOptions options;
        options.programDir = programOf(dir);
        options.code = code;
        options.name = code;
        options.years = {"2026"};
        options.shop = shop;
        money::createAgenda(options);
    }
    // The shop holds the central's stock as if it had imported its file.
    money::generateCentralSample({centralOf(dir), 3, cards, 50, 1});
    // The arguments must match the central's apart from the folder, otherwise the receipts would
    // be drawn from other stock than the central holds.
    money::generateCentralSample({shopOf(dir), 3, cards, 50, 1});
    IniFile(centralOf(dir) / "VlrCSet.ini").WriteString("MAIN", "GUIDCentraly", kGuid);

    auto series = money::CreateTBFTable();
    check(series->Open((centralOf(dir) / "ROK.2026" / "CISRADY").string()) == money::kStatusOk,
          "open CISRADY");
    for (int n = 1; n <= shops; ++n) {
        // Two series per shop, for receipts (S) and cash documents (K), with the year at the end:
        // shop 7 gets S0726 and K0726. Only the S series has SJ set.
        for (const std::string& code : {"S" + twoDigits(n) + "26", "K" + twoDigits(n) + "26"}) {
            series->Append();
            series->SetFieldValue("Rada", code);
            series->SetFieldValue("Nazev", code);
            series->SetFieldValue("Cislo", 1);
            series->SetFieldValue("Nuly", true);
            series->SetFieldValue("PocetMist", 5);
            series->SetFieldValue("SJ", code[0] == 'S');
            check(series->Post() == money::kStatusOk, "add a series");
        }
    }
    series->Close();

    bench::SilentUserInterface ui;
    Reporter reporter(dir / "log.txt", ui);
    fs::create_directories(dir / "out");
    central::ShopRegistry registry(centralOf(dir).string() + "/", reporter);
    // A reference to the registry's own table, not a copy, so the rows added below are what Save
    // writes.
    MemTable& cardsTable = registry.mtProdejny();
    for (int n = 1; n <= shops; ++n) {
        cardsTable.append();
        cardsTable.field("ID") = FieldValue(std::int32_t{n});
        cardsTable.field("Nazev") = FieldValue("Prodejna " + twoDigits(n));
        // Both directions start as not yet done, and the last transfer IDs below start at 0, so
        // each shop card looks like one that has never exchanged a file.
        cardsTable.field("PoslExport") = FieldValue(std::string(central::kNotYetDone));
        cardsTable.field("PoslImport") = FieldValue(std::string(central::kNotYetDone));
        cardsTable.field("FiltrSkl") = FieldValue(std::string("1;"));
        // Shop 7 gets "S07#YY#;", which corresponds to the series S0726 created above, the year's
        // two digits taking the place of #YY#.
        cardsTable.field("CisRady") = FieldValue("S" + twoDigits(n) + "#YY#;");
        cardsTable.field("UlozitDoSl") = FieldValue(true);
        cardsTable.field("ExpSlozka") = FieldValue((dir / "out").string() + "/");
        // All the shops deliver into the same "out" folder, so the number in the name keeps their
        // files apart: PRENOSP7.S3C, PRENOSP12.S3C.
        cardsTable.field("NazevSoub") = FieldValue("PRENOSP" + std::to_string(n) + ".S3C");
        cardsTable.field("PoslIDExp") = FieldValue(std::int32_t{0});
        cardsTable.field("PoslIDImp") = FieldValue(std::int32_t{0});
        cardsTable.post();
    }
    check(succeeded(registry.Save()), "save the registry");
    // The folders come before the copies below, because fs::copy_file does not create the folder
    // it copies into.
    for (const char* folder : {"Temp", "LastExp", "Setting", "PrintFrm"}) {
        fs::create_directories(bridgeOf(dir) / folder);
    }
    for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
        fs::copy_file(builtFile(std::string("PrintFrm/") + name),
                      bridgeOf(dir) / "PrintFrm" / name);
    }
    // runCentral starts this copy, not the one in "bin", so the program runs beside its own Temp,
    // Setting and PrintFrm folders.
    fs::copy_file(builtFile("vlrcen"), bridgeOf(dir) / "vlrcen");
}

// N shop files of `receipts` receipts in "in", made by one shop agenda
// under each shop's ID in turn.
void prepareShopFiles(const fs::path& dir, int shops, int receipts) {
    fs::create_directories(dir / "in");
    bench::SilentUserInterface ui;
    Reporter reporter(dir / "shop-log.txt", ui);
    for (int n = 1; n <= shops; ++n) {
        // 1,000 receipts bring 100 cash documents; the integer division gives none below 10
        // receipts. The last value is the shop's number, so it differs from file to file.
        money::ShopSampleOptions sample{shopOf(dir), receipts, receipts / 10, 5,
                                        static_cast<std::uint32_t>(n)};
        sample.series = "S" + twoDigits(n);
        sample.cashSeries = "K" + twoDigits(n);
        money::generateShopSample(sample);
        IniFile settings(shopOf(dir) / "VlrPSet.ini");
        // One ini file serves all the shops in turn, so both keys are written again before each
        // export: the ID of the shop being played, and a last transfer ID of 0 whatever the
        // previous round left there.
        settings.WriteInteger("MAIN", "IDProdejny", n);
        settings.WriteInteger("MAIN", "IDPoslExpPrenosu", 0);
        shop::SalesExportOptions options;
        options.agendaFolder = shopOf(dir).string() + "/";
        options.yearFolder = (shopOf(dir) / "ROK.2026").string() + "/";
        options.tempFolder = (dir / "shoptemp").string() + "/";
        options.lastExportFolder = (dir / "shoplast").string() + "/";
        fs::create_directories(options.tempFolder);
        fs::create_directories(options.lastExportFolder);
        options.yearCode = "2026";
        options.settingsFile = shopOf(dir) / "VlrPSet.ini";
        options.centralGuid = kGuid;
        options.fileNamePattern = "PRODEJ.S3P";
        // Tables and exporter are created anew in each round, so no rows in memory pass from one
        // shop's file to the next.
        transfer::ShopToCentralTables tables;
        MoneyTableSet moneyTables(4);
        shop::SalesExport exporter;
        if (failed(exporter.Run(options, tables, moneyTables, reporter))) {
            std::cerr << reporter.logText() << "\n";
            std::exit(1);
        }
        // The export is picked up under a fixed name, the same for each shop, so it is copied out
        // before the next round under a name of its own: PRODEJ07.S3P for shop 7.
        fs::copy_file(fs::path(options.lastExportFolder) / "EXPFILE.S3P",
                      dir / "in" / ("PRODEJ" + twoDigits(n) + ".S3P"),
                      fs::copy_options::overwrite_existing);
    }
}

// vlrcen started as the launcher starts it, with `switches` in its parameter file.
ChildResult runCentral(const fs::path& dir, const std::string& switches) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the child starts. Opening it also empties it, so the import run does not see the
    // export's switches.
    std::ofstream(bridgeOf(dir) / "~param1", std::ios::binary)
        << "[MAIN]\r\nPARAM=?AKTHESLO=" << kPassword << "?AKTHESLO" << switches
        << "?/ERRORCLOSE=?/ERRORCLOSE\r\n";
    // Each value stands between two copies of its key. The user is the one prepareCentral added,
    // the date is fixed inside the agenda's only year, and the last argument names the parameter
    // file written above.
    return runChild(
        {(bridgeOf(dir) / "vlrcen").string(), "?MAIN=" + programOf(dir).string() + "/?MAIN",
         "?AKTROK=" + (centralOf(dir) / "ROK.2026").string() + "?AKTROK", "?MVERZE=17,100?MVERZE",
         "?AKTDATUMM=14.12.2026?AKTDATUMM", "?AKTJMENO=Novák?AKTJMENO",
         "?AKTCFGNAME=Hlavní?AKTCFGNAME", "?/AUTOEXPIMP=~param1?/AUTOEXPIMP"});
}

// The two measured runs for one number of shops; one line of the printed table.
struct Row {
    int shops = 0;
    ChildResult exported;
    ChildResult imported;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before the first child starts, since children inherit the environment. The offscreen
    // platform lets Qt run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VELORIN_AUTOCLOSE_SECONDS", "0", 1);
    std::vector<int> sizes;
    int cards = 10000;
    int receipts = 1000;
    fs::path base = fs::temp_directory_path() / "vlr-chain-bench";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shops" && i + 1 < argc) {
            // Takes values up to the next argument that begins with a dash: "--shops 10 40 --cards
            // 500" gives 10 and 40 and leaves --cards to the outer loop.
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                sizes.push_back(std::atoi(argv[++i]));
            }
        } else if (arg == "--cards" && i + 1 < argc) {
            cards = std::atoi(argv[++i]);
        } else if (arg == "--receipts" && i + 1 < argc) {
            receipts = std::atoi(argv[++i]);
        } else if (arg == "--keep" && i + 1 < argc) {
            base = argv[++i];
            keep = true;
        } else {
            // An option given last without its value also ends here, since each branch above
            // requires a following argument.
            std::cerr << "usage: chain_bench [--shops N ...] [--cards C] [--receipts R] "
                         "[--keep DIR]\n";
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = {10, 40};
    }
    std::vector<Row> rows;
    for (int shops : sizes) {
        // Also catches text that is not a number, which std::atoi turns into 0.
        if (shops < 1 || shops > 99) {
            std::cerr << "--shops takes 1 to 99\n";
            return 2;
        }
        const fs::path dir = base / std::to_string(shops);
        std::cerr << "preparing " << shops << " shops, " << cards << " cards, " << receipts
                  << " receipts a file ...\n";
        // The order matters: prepareCentral empties the folder and creates the shop agenda that
        // prepareShopFiles then fills.
        prepareCentral(dir, shops, cards);
        prepareShopFiles(dir, shops, receipts);
        Row row;
        row.shops = shops;
        std::cerr << "exporting ...\n";
        // The star asks for every shop in one run. The import afterwards works on the same
        // central, in the state the export left it.
        row.exported = runCentral(dir, "?/IDPRODEJNY=*?/IDPRODEJNY");
        std::cerr << "importing ...\n";
        row.imported = runCentral(dir, "?/ISLOZKA=" + (dir / "in").string() + "?/ISLOZKA");
        rows.push_back(row);
    }
    // The results go to stdout and the progress messages to stderr, so the table can be redirected
    // alone.
    std::printf("\n%6s | %-34s | %-34s\n", "shops", "export for every shop",
                "import of every file");
    for (const Row& r : rows) {
        std::printf("%6d | %7.2f s %7.2f s CPU %7.1f MiB | %7.2f s %7.2f s CPU %7.1f MiB\n",
                    r.shops, r.exported.seconds, r.exported.cpuSeconds, r.exported.peakKiB / 1024.0,
                    r.imported.seconds, r.imported.cpuSeconds, r.imported.peakKiB / 1024.0);
    }
    // Taken from the last size given, not an average over the rows: 80 s for 40 shops prints 2.000
    // s. There is at least one row here, because sizes is never empty.
    std::printf("per shop: export %.3f s, import %.3f s (%d cards, %d receipts)\n",
                rows.back().exported.seconds / rows.back().shops,
                rows.back().imported.seconds / rows.back().shops, cards, receipts);
    if (!keep) {
        fs::remove_all(base);
    }
    return 0;
}
