// Cost of the central's import of a shop file for a shop file of N receipts
// of L lines and C cash documents, in two parts measured apart:
// - the bridge's part (unpacking, preview and checks, store and card
//   identities, "#Prodejky.xml", payment means, cash documents, payments,
//   verification, the card), beside its limit on this machine: the same
//   archive unpacked, the same rows read from the transfer tables, the same
//   XML bytes written, and the cash documents and payments written with the
//   sqlite3 C API, one transaction per file;
// - the stand-in's import run (mons3), which a real site does not run.
// Each runs as a process of its own so its time and peak memory are its own:
// the installed mons3 is a script that starts the benchmark again to run and
// measure the real one.
//
//   sales_import_bench [--receipts N ...] [--lines L] [--cash-documents C] [--keep DIR]
//                      [--runs R]
// The import and the limit run R times by turns (default 3); the fastest of
// each is shown.
#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SalesBenchOptions.h"
#include "SilentUserInterface.h"
#include "central/operations/CentralBridgeOperations.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/table/TableFileReader.h"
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
    // mons3 measured on its own: the script runs it through this benchmark.
    fs::rename(programOf(dir) / "mons3", programOf(dir) / "mons3.real");
    {
        std::ofstream script(programOf(dir) / "mons3");
        script << "#!/bin/sh\nexec '" << fs::canonical("/proc/self/exe").string() << "' mons3 '"
               << (programOf(dir) / "mons3.real").string() << "' '" << (dir / "mons3.txt").string()
               << "' \"$@\"\n";
    }
    fs::permissions(programOf(dir) / "mons3", fs::perms::owner_all);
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
    // The bridge's own peak: the wait's figures take mons3's in.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::ofstream(dir / "bridge.txt") << std::atol(line.c_str() + 6) << "\n";
        }
    }
    return 0;
}

// The stand-in's run, started by the installed script: measured as a child,
// its figures added to `results` ("seconds cpu peak anonymous" a line).
int measureMons3(const std::string& real, const std::string& results, int argc, char** argv) {
    std::vector<std::string> args = {real};
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    const ChildResult run = runChild(args);
    std::ofstream(results, std::ios::app) << run.seconds << " " << run.cpuSeconds << " "
                                          << run.peakKiB << " " << run.peakAnonKiB << "\n";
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

// Appends the rows the import added to `from`'s table file to the same file
// of `into`, one transaction.
bool copyNewRows(const fs::path& from, const fs::path& into) {
    int status = 0;
    money::TableSchema schema;
    const money::DatabaseHandle handle = money::tablefile::openDatabase(into, status, schema);
    if (!handle) {
        return false;
    }
    sqlite3* db = handle.get();
    return exec(db, "ATTACH DATABASE '" + from.string() + "' AS imported") && exec(db, "BEGIN") &&
           exec(db,
                "INSERT INTO main.records SELECT * FROM imported.records WHERE "
                "rowid > (SELECT ifnull(max(rowid), 0) FROM main.records)") &&
           exec(db, "COMMIT") && exec(db, "DETACH DATABASE imported");
}

// The bridge's limit: the shop file unpacked, every record of its tables
// read, the XML bytes the import wrote written again, and the cash documents
// and payments the import added copied from the imported agenda `from` into
// the untouched agenda `into`.
int limit(const fs::path& dir, const fs::path& from, const fs::path& into) {
    const fs::path scratch = dir / "limit-files";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    int error = 0;
    zip_t* zip = zip_open((dir / "PRODEJ.S3P").c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return 1;
    }
    std::vector<char> buffer(1 << 20);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_file_t* member = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        std::ofstream out(scratch / zip_get_name(zip, static_cast<zip_uint64_t>(i), 0),
                          std::ios::binary);
        for (zip_int64_t n; (n = zip_fread(member, buffer.data(), buffer.size())) > 0;) {
            out.write(buffer.data(), n);
        }
        zip_fclose(member);
    }
    zip_close(zip);
    transfer::ShopToCentralTables tables;
    long long records = 0;
    for (auto& [table, declaration] : tables.inSaveOrder()) {
        TableFileReader reader(scratch / declaration->fileName, table->layout());
        while (reader.next(*table)) {
            if (table->recordCount() >= 1024) {
                table->emptyTable();
            }
            ++records;
        }
    }
    {
        std::ifstream xml(bridgeOf(dir) / "Temp" / "#Prodejky.xml", std::ios::binary);
        std::ofstream out(scratch / "#Prodejky.xml", std::ios::binary);
        while (xml.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               xml.gcount() > 0) {
            out.write(buffer.data(), xml.gcount());
        }
    }
    for (const char* table : {"SZOBDOKL.DAT", "SZOBPOL.DAT"}) {
        if (!copyNewRows(from / "ROK.2026" / table, into / "ROK.2026" / table)) {
            return 1;
        }
    }
    return records > 0 ? 0 : 1;
}

// The figures a file of one line of numbers holds.
std::vector<double> readNumbers(const fs::path& file) {
    std::ifstream in(file);
    std::vector<double> numbers;
    for (double n; in >> n;) {
        numbers.push_back(n);
    }
    return numbers;
}

struct Row {
    int receipts = 0;
    ChildResult bridge;  // the import less mons3's run
    ChildResult mons3;
    ChildResult limit;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    if (argc >= 6 && std::string(argv[1]) == "prepare")
        return prepare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 3 && std::string(argv[1]) == "import")
        return runImport(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "limit")
        return limit(argv[2], centralOf(argv[2]), fs::path(argv[2]) / "limit");
    if (argc >= 4 && std::string(argv[1]) == "mons3")
        return measureMons3(argv[2], argv[3], argc - 4, argv + 4);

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
            fs::remove(dir / "mons3.txt");
            const ChildResult import = runChild({self, "import", dir.string()});
            const std::vector<double> mons3 = readNumbers(dir / "mons3.txt");
            const std::vector<double> bridgePeak = readNumbers(dir / "bridge.txt");
            if (mons3.size() != 4 || bridgePeak.size() != 1) {
                std::cerr << "mons3 or the bridge left no figures\n";
                return 1;
            }
            ChildResult bridge;
            bridge.seconds = import.seconds - mons3[0];
            bridge.cpuSeconds = import.cpuSeconds - mons3[1];
            bridge.peakKiB = static_cast<long>(bridgePeak[0]);
            bridge.peakAnonKiB = import.peakAnonKiB;
            restoreCentral(dir, dir / "limit");
            const ChildResult limit = runChild({self, "limit", dir.string()});
            if (run == 0 || bridge.seconds < row.bridge.seconds) {
                row.bridge = bridge;
                row.mons3 = {mons3[0], static_cast<long>(mons3[2]), mons3[1],
                             static_cast<long>(mons3[3])};
            }
            if (run == 0 || limit.seconds < row.limit.seconds)
                row.limit = limit;
        }
        rows.push_back(row);
    }

    std::printf("\nthe bridge's part\n%9s | %-36s | %-24s | %6s | %6s\n", "receipts",
                "import less mons3: resident, anonymous", "limit", "ratio", "CPU");
    for (const Row& r : rows) {
        std::printf("%9d | %7.2f s %9.1f MiB %9.1f MiB | %7.2f s %9.1f MiB | %5.2fx | %5.2fx\n",
                    r.receipts, r.bridge.seconds, r.bridge.peakKiB / 1024.0,
                    r.bridge.peakAnonKiB / 1024.0, r.limit.seconds, r.limit.peakKiB / 1024.0,
                    r.bridge.seconds / r.limit.seconds, r.bridge.cpuSeconds / r.limit.cpuSeconds);
    }
    std::printf("\nthe stand-in's import run (mons3)\n%9s | %-36s\n", "receipts",
                "time, CPU, resident, anonymous");
    for (const Row& r : rows) {
        std::printf("%9d | %7.2f s %7.2f s %9.1f MiB %9.1f MiB\n", r.receipts, r.mons3.seconds,
                    r.mons3.cpuSeconds, r.mons3.peakKiB / 1024.0, r.mons3.peakAnonKiB / 1024.0);
    }
    if (!options.keep)
        fs::remove_all(options.base);
    return 0;
}
