// Cost of the central's import of a shop file end to end (unpacking, preview
// and checks, store and card identities, "#Prodejky.xml", the run of mons3,
// payment means, cash documents, payments, verification, the card) for a
// shop file of N receipts of L lines and C cash documents, beside the limit
// on this machine: writing the same rows into the same table files with the
// sqlite3 C API, one transaction per file. Each phase runs as a child process
// so its wall time and peak memory are its own (the import's peak is the
// larger of the bridge's and mons3's).
//
//   sales_import_bench [--receipts N ...] [--lines L] [--cash-documents C] [--keep DIR]
//                      [--runs R]
// The import and the limit run R times by turns (default 3); the fastest of
// each is shown.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SalesBenchOptions.h"
#include "SilentUserInterface.h"
#include "central/operations/CentralBridgeOperations.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/ui/Reporter.h"
#include "money/TableFile.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "money/installation/ShopSampleData.h"
#include "shop/export/SalesExport.h"

namespace fs = std::filesystem;
using namespace velorin;

namespace {

using bench::ChildResult;
using bench::runChild;

constexpr const char* kGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
constexpr const char* kPassword = "heslo";

fs::path programOf(const fs::path& dir) {
    return dir / "prog";
}
fs::path centralOf(const fs::path& dir) {
    return dir / "prog" / "DATA" / "AGENDA.CEN";
}
fs::path shopOf(const fs::path& dir) {
    return dir / "prog" / "DATA" / "AGENDA.PRO";
}
fs::path bridgeOf(const fs::path& dir) {
    return dir / "vlrcen";
}

// Programs and templates of the build tree, beside the benchmark's folder.
fs::path builtFile(const std::string& name) {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

// The central (sampled like the shop's stock), its shop card 1, mons3, and
// the shop's sales exported into "PRODEJ.S3P"; the central agenda is kept
// in "pristine" so every run starts from it.
int prepare(const fs::path& dir, int receipts, int lines, int cash) {
    fs::remove_all(dir);
    money::initInstallation({programOf(dir), "17.100", {}, {}});
    money::installImportProgram(programOf(dir), builtFile("mons3"));
    money::addUser({programOf(dir), "Novák", kPassword});
    for (const auto& [code, shop] : {std::pair{"CEN", false}, std::pair{"PRO", true}}) {
        money::AgendaOptions options;
        options.programDir = programOf(dir);
        options.code = code;
        options.name = code;
        options.years = {"2026"};
        options.shop = shop;
        money::createAgenda(options);
    }
    money::generateCentralSample({centralOf(dir)});
    money::generateShopSample({shopOf(dir), receipts, cash, lines, 1});

    bench::SilentUserInterface ui;
    Reporter reporter(dir / "log.txt", ui);
    {
        central::ShopRegistry registry(centralOf(dir).string() + "/", reporter);
        MemTable& cards = registry.mtProdejny();
        cards.append();
        cards.field("ID") = FieldValue(std::int32_t{1});
        cards.field("Nazev") = FieldValue(std::string("Prodejna"));
        cards.field("PoslIDImp") = FieldValue(std::int32_t{0});
        cards.post();
        if (failed(registry.Save())) {
            return 1;
        }
    }
    IniFile(shopOf(dir) / "VlrPSet.ini").WriteInteger("MAIN", "IDProdejny", 1);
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
    transfer::ShopToCentralTables tables;
    MoneyTableSet moneyTables(4);
    shop::SalesExport exporter;
    if (failed(exporter.Run(options, tables, moneyTables, reporter))) {
        std::cerr << reporter.logText() << "\n";
        return 1;
    }
    fs::copy_file(fs::path(options.lastExportFolder) / "EXPFILE.S3P", dir / "PRODEJ.S3P");
    for (const char* folder : {"Temp", "LastExp", "Setting", "PrintFrm"}) {
        fs::create_directories(bridgeOf(dir) / folder);
    }
    for (const char* name : {"_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
        fs::copy_file(builtFile(std::string("PrintFrm/") + name),
                      bridgeOf(dir) / "PrintFrm" / name);
    }
    fs::copy(centralOf(dir), dir / "pristine", fs::copy_options::recursive);
    return 0;
}

void restoreCentral(const fs::path& dir, const fs::path& into) {
    fs::remove_all(into);
    fs::copy(dir / "pristine", into, fs::copy_options::recursive);
}

// The wizard's import path without windows: prepare, check, run.
int runImport(const fs::path& dir) {
    central::CentralContext context;
    context.programFolder = bridgeOf(dir).string() + "/";
    context.tempFolder = (bridgeOf(dir) / "Temp").string() + "/";
    context.lastExportFolder = (bridgeOf(dir) / "LastExp").string() + "/";
    context.printTemplatesFolder = (bridgeOf(dir) / "PrintFrm").string() + "/";
    context.moneyMainFolder = programOf(dir).string() + "/";
    context.dataRoot = (programOf(dir) / "DATA").string() + "/";
    context.agendaFolder = centralOf(dir).string() + "/";
    context.yearFolder = (centralOf(dir) / "ROK.2026").string() + "/";
    context.agendaCode = "CEN";
    context.yearCode = "2026";
    context.userPassword = kPassword;
    context.centralGuid = kGuid;
    context.automaticMode = true;
    bench::SilentUserInterface ui;
    Reporter reporter(dir / "VlrCLog.txt", ui);
    reporter.setAutomaticMode(true);
    MoneyTableSet moneyTables(3);
    central::CentralBridgeOperations operations(context, reporter, moneyTables,
                                                RegionalFormats::czech());
    if (failed(operations.loadShopRegistry()) ||
        failed(operations.prepareImport((dir / "PRODEJ.S3P").string())) ||
        failed(operations.checkImport()) || failed(operations.runImport({}))) {
        std::cerr << reporter.logText() << "\n";
        return 1;
    }
    if (operations.importProtocol().errorsFound) {
        std::cerr << "the verification found errors:\n" << reporter.logText() << "\n";
        return 1;
    }
    std::printf("%d\n", operations.previewDocumentCount());
    return 0;
}

bool exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::cerr << sql << ": " << (error ? error : "?") << "\n";
        sqlite3_free(error);
        return false;
    }
    return true;
}

// The limit: every row the import added (and the stock items it changed)
// copied from the imported agenda `from` into the same table files of the
// untouched agenda `into`, one transaction per file.
int limit(const fs::path& from, const fs::path& into) {
    for (const char* folder : {"", "ROK.2026"}) {
        for (const auto& entry : fs::directory_iterator(into / folder)) {
            const fs::path target = entry.path();
            if (target.extension() != ".DAT") {
                continue;
            }
            int status = 0;
            money::TableSchema schema;
            const money::DatabaseHandle handle =
                money::tablefile::openDatabase(target, status, schema);
            if (!handle) {
                continue;
            }
            sqlite3* db = handle.get();
            const std::string source = (from / folder / target.filename()).string();
            const bool stock = target.stem() == "SKSEZZAS";
            const bool ok =
                exec(db, "ATTACH DATABASE '" + source + "' AS imported") && exec(db, "BEGIN") &&
                exec(db, stock ? "REPLACE INTO main.records SELECT * FROM imported.records"
                               : "INSERT INTO main.records SELECT * FROM imported.records WHERE "
                                 "rowid > (SELECT ifnull(max(rowid), 0) FROM main.records)") &&
                exec(db, "COMMIT") && exec(db, "DETACH DATABASE imported");
            if (!ok) {
                return 1;
            }
        }
    }
    return 0;
}

struct Row {
    int receipts = 0;
    ChildResult ours;
    ChildResult limit;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    if (argc >= 6 && std::string(argv[1]) == "prepare")
        return prepare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 3 && std::string(argv[1]) == "import")
        return runImport(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "limit")
        return limit(argv[2], argv[3]);

    const bench::SalesBenchOptions options =
        bench::ParseSalesBenchOptions(argc, argv, "vlr-sales-import-bench-", {10000});
    std::vector<Row> rows;
    for (int receipts : options.sizes) {
        const fs::path dir = options.base / std::to_string(receipts);
        const int cash = options.cashDocuments(receipts);
        std::cerr << "preparing " << receipts << " receipts, " << cash << " cash documents ...\n";
        runChild({self, "prepare", dir.string(), std::to_string(receipts),
                  std::to_string(options.lines), std::to_string(cash)});
        Row row;
        row.receipts = receipts;
        // One import to warm the file cache, then the measured ones and the
        // limit by turns: the machine's own speed drifts, and the fastest run
        // of each side is the one least disturbed.
        runChild({self, "import", dir.string()});
        for (int run = 0; run < options.runs; ++run) {
            restoreCentral(dir, centralOf(dir));
            const ChildResult ours = runChild({self, "import", dir.string()});
            restoreCentral(dir, dir / "limit");
            const ChildResult limit =
                runChild({self, "limit", centralOf(dir).string(), (dir / "limit").string()});
            if (run == 0 || ours.seconds < row.ours.seconds)
                row.ours = ours;
            if (run == 0 || limit.seconds < row.limit.seconds)
                row.limit = limit;
        }
        rows.push_back(row);
    }

    std::printf("\n%9s | %-24s | %-24s | %6s | %6s\n", "receipts", "import (all steps)",
                "limit (sqlite, 1 tx/file)", "ratio", "CPU");
    for (const Row& r : rows) {
        std::printf("%9d | %7.2f s %9.1f MiB | %7.2f s %9.1f MiB | %5.2fx | %5.2fx\n", r.receipts,
                    r.ours.seconds, r.ours.peakKiB / 1024.0, r.limit.seconds,
                    r.limit.peakKiB / 1024.0, r.ours.seconds / r.limit.seconds,
                    r.ours.cpuSeconds / r.limit.cpuSeconds);
    }
    if (!options.keep)
        fs::remove_all(options.base);
    return 0;
}
