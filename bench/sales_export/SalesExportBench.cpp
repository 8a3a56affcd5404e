// Cost of the shop's sales export (reading receipts with their lines, cash
// documents, payments, partners and payment means into the transfer tables,
// marking every document, saving the files and packing "EXPFILE.S3P") on a
// shop with N receipts of L lines and C cash documents, beside the limit on
// this machine: a full scan of the same Money tables with the sqlite3 C API
// plus `zip -9` of the same files, and beside the same export with every
// table filled whole in memory before it is saved (as before the documents,
// lines, partners and payments were streamed into their files). Each phase
// runs as a child process so its wall time and peak memory are its own;
// every export starts unmarked.
//
//   sales_export_bench [--receipts N ...] [--lines L] [--cash-documents C] [--keep DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SalesBenchOptions.h"
#include "SilentUserInterface.h"
#include "accounting/TBFTable.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/ui/Reporter.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"
#include "money/installation/Installation.h"
#include "money/installation/ShopSampleData.h"
#include "shop/export/SalesExport.h"

namespace fs = std::filesystem;
using namespace velorin;

namespace {

using bench::ChildResult;
using bench::runChild;

fs::path agendaOf(const fs::path& dir) {
    return dir / "prog" / "DATA" / "AGENDA.PRO";
}
// Receipts and cash documents lie in the year folder, while the marks, partners and settings lie
// in the agenda above it; scan picks its tables from both.
fs::path yearOf(const fs::path& dir) {
    return agendaOf(dir) / "ROK.2026";
}
fs::path tempOf(const fs::path& dir) {
    return dir / "prog" / "Vln_prod" / "Temp";
}
fs::path lastExportOf(const fs::path& dir) {
    return dir / "prog" / "Vln_prod" / "LastExp";
}

int prepare(const fs::path& dir, int receipts, int lines, int cash) {
    fs::remove_all(dir);
    money::initInstallation({dir / "prog", "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = dir / "prog";
    options.code = "PRO";
    options.name = "Prodejna";
    options.years = {"2026"};
    options.shop = true;
    money::createAgenda(options);
    // The sample takes the cash documents before the lines, the reverse of this function's own
    // parameters. All of them are plain ints, so the compiler would not notice a swap.
    money::generateShopSample({agendaOf(dir), receipts, cash, lines, 1});
    fs::create_directories(tempOf(dir));
    // Both folders are made here because runExport only names them in its options: the tables are
    // saved in the first, and the archive is read from the second.
    fs::create_directories(lastExportOf(dir));
    IniFile settings(agendaOf(dir) / "VlrPSet.ini");
    settings.WriteInteger("MAIN", "IDProdejny", 7);
    settings.WriteString("MAIN", "NazevProdejny", "Prodejna");
    return 0;
}

// No marks and no transfer number: the next default export takes everything.
void unmark(const fs::path& dir) {
    // Has to run before each export. An export marks the documents it took, so a following one
    // would find nothing left to do and its time would mean nothing.
    money::CreateTableFile((agendaOf(dir) / "XMLENTEX").string(),
                           money::moneyTableSchema("XMLENTEX"));
    IniFile(agendaOf(dir) / "VlrPSet.ini").WriteInteger("MAIN", "IDPoslExpPrenosu", 0);
}

// Both variants run the same code with the same options; whole changes only how the transfer
// tables reach their files.
int runExport(const fs::path& dir, bool whole) {
    bench::SilentUserInterface ui;
    Reporter reporter(dir / "VlrPLog.txt", ui);
    reporter.setAutomaticMode(true);
    shop::SalesExportOptions options;
    options.agendaFolder = agendaOf(dir).string() + "/";
    options.yearFolder = yearOf(dir).string() + "/";
    options.tempFolder = tempOf(dir).string() + "/";
    options.lastExportFolder = lastExportOf(dir).string() + "/";
    options.yearCode = "2026";
    options.settingsFile = agendaOf(dir) / "VlrPSet.ini";
    options.fileNamePattern = "#DATUM#-PROD7-#CISLO#.S3P";
    transfer::ShopToCentralTables tables;
    // True writes the large tables to their files while they are filled; false keeps them whole in
    // memory until they are saved.
    tables.stream = !whole;
    MoneyTableSet money(4);
    shop::SalesExport exporter;
    // A failed export prints the collected log to stderr and ends the child with code 1.
    if (failed(exporter.Run(options, tables, money, reporter))) {
        std::cerr << reporter.logText() << "\n";
        return 1;
    }
    std::printf("%d\n", exporter.exportedCount());
    return 0;
}

// The reading half of the limit. It touches the year's and the agenda's tables without building
// any transfer table, and a negative cell count becomes exit code 1.
int scan(const fs::path& dir) {
    std::vector<fs::path> tables;
    for (const char* name : {"SKSEZDOK", "SKSEZPOL", "SZOBDOKL", "SZOBPOL"})
        tables.push_back(yearOf(dir) / name);
    for (const char* name : {"XMLENTEX", "ADRESARF", "SZMJ", "MENYOBD"})
        tables.push_back(agendaOf(dir) / name);
    const long long cells = bench::scanTables(tables);
    std::printf("%lld\n", cells);
    return cells < 0 ? 1 : 0;
}

// The limit is made of two children, scan and zip, which are kept apart here and joined only when
// the tables are printed.
struct Row {
    int receipts = 0;
    ChildResult ours;
    ChildResult whole;
    ChildResult scan;
    ChildResult zip;
    std::uintmax_t oursBytes = 0, zipBytes = 0;
};

}  // namespace

// Acts as the driver or as one phase, depending on the first argument. The driver starts this same
// executable for every phase but the zip, which is the system's own program.
int main(int argc, char** argv) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    if (argc >= 6 && std::string(argv[1]) == "prepare")
        return prepare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 3 && std::string(argv[1]) == "export")
        return runExport(argv[2], false);
    if (argc >= 3 && std::string(argv[1]) == "export-whole")
        return runExport(argv[2], true);
    if (argc >= 3 && std::string(argv[1]) == "scan")
        return scan(argv[2]);

    // 10,000 and 20,000 receipts are the sizes handed over as the default, and the last text names
    // the temporary folder.
    const bench::SalesBenchOptions options =
        bench::ParseSalesBenchOptions(argc, argv, "vlr-sales-export-bench-", {10000, 20000});
    std::vector<Row> rows;
    for (int receipts : options.sizes) {
        const fs::path dir = options.base / std::to_string(receipts);
        // The number of cash documents is worked out anew for each size from its number of
        // receipts.
        const int cash = options.cashDocuments(receipts);
        std::cerr << "preparing " << receipts << " receipts, " << cash << " cash documents ...\n";
        runChild({self, "prepare", dir.string(), std::to_string(receipts),
                  std::to_string(options.lines), std::to_string(cash)});
        Row row;
        row.receipts = receipts;
        // One export to warm the file cache, then the measured one.
        unmark(dir);
        runChild({self, "export", dir.string()});
        // The warm-up export has marked everything, so the marks are cleared again; the same is
        // needed before the export with whole tables.
        unmark(dir);
        row.ours = runChild({self, "export", dir.string()});
        unmark(dir);
        row.whole = runChild({self, "export-whole", dir.string()});
        // Comes after the exports, so the scan also finds the tables in the file cache and neither
        // side pays for a cold disk.
        row.scan = runChild({self, "scan", dir.string()});
        // Packs the files that the last export left in the temporary folder, so it can't run
        // before one. -9 asks for the strongest compression, -j drops the folder names and -q
        // keeps zip quiet.
        std::vector<std::string> zip = {"zip", "-9", "-j", "-q", (dir / "limit.zip").string()};
        for (const std::string& name : transfer::shopToCentral::archiveMembers())
            zip.push_back((tempOf(dir) / name).string());
        row.zip = runChild(zip);
        // The archive was last written by the export with whole tables, so this is the size of
        // that one.
        row.oursBytes = fs::file_size(lastExportOf(dir) / "EXPFILE.S3P");
        row.zipBytes = fs::file_size(dir / "limit.zip");
        rows.push_back(row);
    }

    std::printf("\n%9s | %-24s | %-24s | %-24s | %6s | %6s\n", "receipts", "export (all steps)",
                "same, tables whole", "limit (sqlite + zip -9)", "ratio", "CPU");
    for (const Row& r : rows) {
        // The scan and the zip run one after the other, so their times add up: 2 s and 3 s make a
        // limit of 5 s. Their memory is never in use together, so the larger of the two peaks is
        // printed instead of the sum.
        const double limit = r.scan.seconds + r.zip.seconds;
        const double limitCpu = r.scan.cpuSeconds + r.zip.cpuSeconds;
        std::printf(
            "%9d | %7.2f s %9.1f MiB | %7.2f s %9.1f MiB | %7.2f s %9.1f MiB | %5.2fx | "
            "%5.2fx\n",
            r.receipts, r.ours.seconds, r.ours.peakKiB / 1024.0, r.whole.seconds,
            r.whole.peakKiB / 1024.0, limit, std::max(r.scan.peakKiB, r.zip.peakKiB) / 1024.0,
            r.ours.seconds / limit, r.ours.cpuSeconds / limitCpu);
        // Sizes are divided by 1e6 and shown as MB, unlike memory, which is shown in MiB of
        // 1,048,576 bytes.
        std::printf(
            "%9s | CPU %6.2f s            | CPU %6.2f s            | CPU %6.2f s            | "
            "archive %.2f MB, zip -9 %.2f MB\n",
            "", r.ours.cpuSeconds, r.whole.cpuSeconds, limitCpu, r.oursBytes / 1e6,
            r.zipBytes / 1e6);
    }
    std::printf(
        "\nanonymous memory (heap and stacks, sampled; the peaks above also count the "
        "pages of the program, its libraries and any mapped file)\n%9s | %10s | %12s | %10s\n",
        "receipts", "export", "tables whole", "limit");
    // As above, the limit's figure is the larger of its two children.
    for (const Row& r : rows) {
        std::printf("%9d | %6.1f MiB | %8.1f MiB | %6.1f MiB\n", r.receipts,
                    r.ours.peakAnonKiB / 1024.0, r.whole.peakAnonKiB / 1024.0,
                    std::max(r.scan.peakAnonKiB, r.zip.peakAnonKiB) / 1024.0);
    }
    // Growth needs two sizes to compare. With the defaults the receipts grow 2.0x; a memory factor
    // near 1 then shows that the peak does not depend on the number of receipts.
    if (rows.size() >= 2) {
        const Row& a = rows.front();
        const Row& b = rows.back();
        std::printf(
            "\ngrowth %d -> %d receipts: export %.2fx, limit %.2fx (receipts %.1fx); "
            "peak memory %.2fx (tables whole %.2fx)\n",
            a.receipts, b.receipts, b.ours.seconds / a.ours.seconds,
            (b.scan.seconds + b.zip.seconds) / (a.scan.seconds + a.zip.seconds),
            double(b.receipts) / a.receipts, double(b.ours.peakKiB) / a.ours.peakKiB,
            double(b.whole.peakKiB) / a.whole.peakKiB);
    }
    // The shops of all sizes stay on disk until this point, so a run needs room for them together.
    if (!options.keep)
        fs::remove_all(options.base);
    return 0;
}
