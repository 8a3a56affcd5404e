// Cost of a stock export (filling the ten transfer tables, the big ones
// straight into their files, saving the others and packing them) on a central
// with N stock cards in S stores (all of them exported) and 10,000 addresses,
// beside the limit on this machine: a full scan of the same Money tables with
// the sqlite3 C API plus `zip -9` of the same table files; beside the same
// export with every table filled whole in memory first (as it was before the
// tables were streamed) and beside it packed the earlier way (libzip, zlib
// level 9), and beside it packed on one thread (what the archive's threads
// buy), the packing alone on one thread and on as many as pay. Each phase
// runs as a child process so its wall time and peak memory are its own.
//
//   export_bench [--cards N ...] [--stores S] [--addresses N] [--keep DIR]
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SilentUserInterface.h"
#include "central/ShopRegistry.h"
#include "central/export/StockExport.h"
#include "common/archive/TransferArchive.h"
#include "common/platform/Processors.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"

namespace fs = std::filesystem;
using namespace velorin;

namespace {

using bench::ChildResult;
using bench::runChild;

// The Money tables the export reads.
const char* const kMoneyTables[] = {"SKSEZSKL", "SKSEZZAS", "SKKMKART", "SKSEZSAD",
                                    "SKSZPOPL", "SKSEZSKP", "SZMJ",     "MENYOBD",
                                    "ADSKUP",   "ADRESARF", "SKSEZCEN"};

// Whether two files hold the same bytes, read a little at a time: the
// parent's memory is inherited by every child it starts (their peaks count
// it), so it must stay small.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> x(1 << 16);
    std::vector<char> y(1 << 16);
    while (first && second) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount() ||
            !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// This path has to match what prepare() creates from programDir and the agenda code "CEN".
fs::path agendaOf(const fs::path& dir) {
    return dir / "prog" / "DATA" / "AGENDA.CEN";
}
fs::path outOf(const fs::path& dir) {
    return dir / "out";
}

int prepare(const fs::path& dir, int cards, int addresses, int stores) {
    fs::remove_all(dir);
    money::initInstallation({dir / "prog", "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = dir / "prog";
    options.code = "CEN";
    options.name = "Centrála";
    options.years = {"2026"};
    money::createAgenda(options);
    money::generateCentralSample({agendaOf(dir), stores, cards, addresses, 1});
    return 0;
}

// The earlier packing: libzip with zlib's deflate at level 9, member by member.
void packWithLibzip(const fs::path& archive, const std::vector<fs::path>& files) {
    int code = 0;
    zip_t* zip = zip_open(archive.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (zip == nullptr) {
        std::cerr << "cannot create " << archive << "\n";
        std::exit(1);
    }
    // libzip only records the files here; it reads and compresses them in zip_close(), so they
    // must stay in place until then.
    for (const auto& file : files) {
        zip_source_t* source = zip_source_file(zip, file.string().c_str(), 0, -1);
        // A null source skips zip_file_add() and gives -1, so both failures end in the same
        // branch.
        const zip_int64_t index =
            source == nullptr
                ? -1
                : zip_file_add(zip, file.filename().string().c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                                  ZIP_CM_DEFLATE, 9) != 0) {
            std::cerr << "cannot add " << file << "\n";
            std::exit(1);
        }
    }
    if (zip_close(zip) != 0) {
        std::cerr << "cannot write " << archive << "\n";
        std::exit(1);
    }
}

// The export as the central runs it, minus the descriptor and the delivery;
// `whole` fills every table in memory before saving it, `earlierPacking`
// packs with libzip as before (from whole tables); `packThreads` is handed to
// the packing (0: as many as pay).
int runExport(const fs::path& dir, int stores, bool whole, bool earlierPacking,
              unsigned packThreads = 0) {
    central::CentralContext context;
    context.agendaFolder = agendaOf(dir).string() + "/";
    context.automaticMode = true;
    context.tempFolder = outOf(dir).string() + "/";
    MemTable card(central::ShopRegistryLayout());
    card.append();
    card.field("ID") = 1;
    card.field("ExpPoslNC") = true;
    card.field("ExpAdrFirem") = true;
    card.field("KopieCH") = true;
    card.field("CenHlad") = "MO";
    card.post();
    MemTable filter(central::StoreFilterLayout());
    for (int store = 1; store <= stores; ++store) {
        filter.append();
        filter.field("Cislo") = store;
        filter.post();
    }

    bench::SilentUserInterface ui;
    Reporter reporter(dir / "VlrCLog.txt", ui);
    reporter.setAutomaticMode(true);
    transfer::CentralToShopTables tables;
    tables.stream = !whole && !earlierPacking;
    MoneyTableSet money(3);
    fs::create_directories(outOf(dir));

    const auto t0 = std::chrono::steady_clock::now();
    if (failed(central::StockExport().FillTables(context, card.current(), filter, {}, tables, money,
                                                 reporter))) {
        std::cerr << reporter.logText() << "\n";
        return 1;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const MemTable* byFile[] = {&tables.mtExpPopl, &tables.mtExpSady, &tables.mtExpSkl,
                                &tables.mtExpSkup, &tables.mtExpZas,  &tables.mtExpPla2,
                                &tables.mtExpPla3, &tables.mtExpAdr,  &tables.mtExpASkup,
                                &tables.mtExpHlad};
    std::vector<fs::path> files;
    const auto& order = transfer::centralToShop::tablesInArchiveOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        files.push_back(outOf(dir) / order[i]->fileName);
        if (tables.written.count(order[i]->fileName) == 0)
            byFile[i]->saveToFile(files.back());
    }
    const auto t2 = std::chrono::steady_clock::now();
    if (earlierPacking)
        packWithLibzip(outOf(dir) / "~exp-libzip.tmp", files);
    else
        TransferArchive::pack(outOf(dir) / (whole              ? "~exp-whole.tmp"
                                            : packThreads == 1 ? "~exp-one.tmp"
                                                               : "~exp.tmp"),
                              files, packThreads);
    const auto t3 = std::chrono::steady_clock::now();
    auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::printf("%zu %.3f %.3f %.3f\n", tables.recordCount(tables.mtExpZas), secs(t0, t1),
                secs(t1, t2), secs(t2, t3));
    return 0;
}

// Packs the table files the last export left on `threads` threads.
int pack(const fs::path& dir, unsigned threads) {
    std::vector<fs::path> files;
    for (const auto* t : transfer::centralToShop::tablesInArchiveOrder())
        files.push_back(outOf(dir) / t->fileName);
    TransferArchive::pack(outOf(dir) / ("~pack-" + std::to_string(threads) + ".tmp"), files,
                          threads);
    return 0;
}

// Every row and column of the same Money tables through the sqlite3 C API.
int scan(const fs::path& dir) {
    std::vector<fs::path> tables;
    for (const char* name : kMoneyTables) tables.push_back(agendaOf(dir) / name);
    const long long cells = bench::scanTables(tables);
    std::printf("%lld\n", cells);
    // A negative count stands for a failed scan and becomes exit code 1.
    return cells < 0 ? 1 : 0;
}

struct Row {
    int cards = 0;
    ChildResult first;      // gives 10 % of the addresses their GUIDs
    ChildResult ours;       // steady state
    ChildResult whole;      // the same, every table whole in memory first
    ChildResult earlier;    // the same, packed with libzip
    ChildResult oneThread;  // the same, packed on one thread
    ChildResult packOne;    // the packing alone, one thread
    ChildResult packMany;   // the packing alone, as many threads as pay
    ChildResult scan;
    ChildResult zip;
    std::uintmax_t oursBytes = 0, earlierBytes = 0, zipBytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    if (argc >= 3 && std::string(argv[1]) == "prepare")
        return prepare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 4 && std::string(argv[1]) == "export")
        return runExport(argv[2], std::atoi(argv[3]), false, false);
    if (argc >= 4 && std::string(argv[1]) == "export-whole")
        return runExport(argv[2], std::atoi(argv[3]), true, false);
    if (argc >= 4 && std::string(argv[1]) == "export-libzip")
        return runExport(argv[2], std::atoi(argv[3]), true, true);
    if (argc >= 4 && std::string(argv[1]) == "export-one-thread")
        return runExport(argv[2], std::atoi(argv[3]), false, false, 1);
    if (argc >= 4 && std::string(argv[1]) == "pack")
        return pack(argv[2], static_cast<unsigned>(std::atoi(argv[3])));
    if (argc >= 3 && std::string(argv[1]) == "scan")
        return scan(argv[2]);

    std::vector<int> sizes;
    int addresses = 10000;
    int stores = 3;
    fs::path base =
        fs::temp_directory_path() / ("vlr-export-bench-" + std::to_string(std::random_device()()));
    bool keep = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--cards")
            sizes.push_back(std::atoi(argv[i + 1]));
        else if (option == "--stores")
            stores = std::atoi(argv[i + 1]);
        else if (option == "--addresses")
            addresses = std::atoi(argv[i + 1]);
        else if (option == "--keep")
            base = argv[i + 1], keep = true;
    }
    if (sizes.empty())
        sizes = {10000, 100000};

    std::vector<Row> rows;
    for (int cards : sizes) {
        const fs::path dir = base / std::to_string(cards);
        std::cerr << "preparing " << cards << " cards ...\n";
        runChild({self, "prepare", dir.string(), std::to_string(cards), std::to_string(addresses),
                  std::to_string(stores)});
        const std::string storeCount = std::to_string(stores);
        Row row;
        row.cards = cards;
        row.first = runChild({self, "export", dir.string(), storeCount});
        row.ours = runChild({self, "export", dir.string(), storeCount});
        row.whole = runChild({self, "export-whole", dir.string(), storeCount});
        row.earlier = runChild({self, "export-libzip", dir.string(), storeCount});
        row.oneThread = runChild({self, "export-one-thread", dir.string(), storeCount});
        row.packMany = runChild({self, "pack", dir.string(), "0"});
        row.packOne = runChild({self, "pack", dir.string(), "1"});
        // The same files (and times) packed both ways.
        if (!sameBytes(outOf(dir) / "~pack-1.tmp", outOf(dir) / "~pack-0.tmp")) {
            std::cerr << "packing on one thread wrote other bytes\n";
            return 1;
        }
        row.scan = runChild({self, "scan", dir.string()});
        std::vector<std::string> zip = {"zip", "-9", "-j", "-q", (dir / "limit.zip").string()};
        const auto& order = velorin::transfer::centralToShop::tablesInArchiveOrder();
        for (const auto* t : order) zip.push_back((outOf(dir) / t->fileName).string());
        row.zip = runChild(zip);
        row.oursBytes = fs::file_size(outOf(dir) / "~exp.tmp");
        row.earlierBytes = fs::file_size(outOf(dir) / "~exp-libzip.tmp");
        row.zipBytes = fs::file_size(dir / "limit.zip");
        rows.push_back(row);
    }

    std::printf("\n%8s | %-24s | %-24s | %-24s | %-24s | %-24s | %6s | %6s\n", "cards",
                "first export (new GUIDs)", "export (fill+save+pack)", "same, tables whole",
                "same, libzip packing", "limit (sqlite + zip -9)", "ratio", "libzip");
    auto cell = [](const ChildResult& c) {
        std::printf(" %7.2f s %9.1f MiB |", c.seconds, c.peakKiB / 1024.0);
    };
    for (const Row& r : rows) {
        const double limit = r.scan.seconds + r.zip.seconds;
        ChildResult limitCell{limit, std::max(r.scan.peakKiB, r.zip.peakKiB)};
        std::printf("%8d |", r.cards);
        cell(r.first);
        cell(r.ours);
        cell(r.whole);
        cell(r.earlier);
        cell(limitCell);
        std::printf(" %5.2fx | %5.2fx\n", r.ours.seconds / limit, r.earlier.seconds / limit);
    }
    std::printf("\nCPU time (user + system of every thread)\n%8s | %10s | %10s | %10s | %6s\n",
                "cards", "export", "libzip", "limit", "ratio");
    for (const Row& r : rows) {
        const double limit = r.scan.cpuSeconds + r.zip.cpuSeconds;
        std::printf("%8d | %8.2f s | %8.2f s | %8.2f s | %5.2fx\n", r.cards, r.ours.cpuSeconds,
                    r.earlier.cpuSeconds, limit, r.ours.cpuSeconds / limit);
    }
    std::printf(
        "\nwhat the archive's threads buy (%u processors usable)\n%8s | %-24s | %-24s | %6s | "
        "%-24s | %-24s | %6s\n",
        usableProcessors(), "cards", "export, packing threaded", "export, packing 1 thread",
        "saved", "packing alone, threaded", "packing alone, 1 thread", "saved");
    for (const Row& r : rows) {
        std::printf("%8d |", r.cards);
        cell(r.ours);
        cell(r.oneThread);
        std::printf(" %5.0f%% |", 100.0 * (1 - r.ours.seconds / r.oneThread.seconds));
        cell(r.packMany);
        cell(r.packOne);
        std::printf(" %5.0f%%\n", 100.0 * (1 - r.packMany.seconds / r.packOne.seconds));
    }
    std::printf("\n%8s | %14s | %14s | %14s\n", "cards", "archive (ours)", "libzip", "zip -9");
    for (const Row& r : rows) {
        std::printf("%8d | %11.2f MB | %11.2f MB | %11.2f MB\n", r.cards, r.oursBytes / 1e6,
                    r.earlierBytes / 1e6, r.zipBytes / 1e6);
    }
    std::printf(
        "\nanonymous memory (heap and stacks, sampled; the peaks above also count the "
        "pages of the program, its libraries and any mapped file)\n%8s | %10s | %12s | %10s\n",
        "cards", "export", "tables whole", "limit");
    for (const Row& r : rows) {
        std::printf("%8d | %6.1f MiB | %8.1f MiB | %6.1f MiB\n", r.cards,
                    r.ours.peakAnonKiB / 1024.0, r.whole.peakAnonKiB / 1024.0,
                    std::max(r.scan.peakAnonKiB, r.zip.peakAnonKiB) / 1024.0);
    }
    if (rows.size() >= 2) {
        const Row& a = rows.front();
        const Row& b = rows.back();
        std::printf(
            "\ngrowth %d -> %d cards: export %.2fx, limit %.2fx (cards %.1fx); "
            "peak memory %.2fx (tables whole %.2fx)\n",
            a.cards, b.cards, b.ours.seconds / a.ours.seconds,
            (b.scan.seconds + b.zip.seconds) / (a.scan.seconds + a.zip.seconds),
            double(b.cards) / a.cards, double(b.ours.peakKiB) / a.ours.peakKiB,
            double(b.whole.peakKiB) / a.whole.peakKiB);
    }
    if (!keep)
        fs::remove_all(base);
    return 0;
}
