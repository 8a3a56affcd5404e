// Filling, reading, saving and loading a 100,000-record stock item table
// (mtExpZas) filled as an export fills it; reports records per second, the
// memory a record takes in the table, the file size and the size of the same
// file in a deflate level 9 ZIP (what the transfer file holds).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>

#include "common/archive/TransferArchive.h"
#include "common/transfer/TransferTables.h"

using namespace velorin;
namespace fs = std::filesystem;

namespace {

// Also the divisor for the memory per record and the base of each records_per_s counter, so
// changing it keeps all the figures consistent.
constexpr int kRecords = 100000;

// Every value comes from the record number i, so each call builds the same table and the
// benchmarks measure the same data.
MemTable makeStockItems() {
    MemTable t = transfer::centralToShop::expZas().create();
    const char* const words[] = {"Šroub", "Matice",  "Podložka", "Hřebík",   "Vrut",
                                 "Kolík", "Pružina", "Čep",      "Závlačka", "Nýt"};
    const char* const units[] = {"ks", "kg", "m", "bal"};
    for (int i = 0; i < kRecords; ++i) {
        t.append();
        t.field("Cislo") = i + 1;
        t.field("Sklad") = 1 + i % 3;
        // The different cycle lengths vary the text between records. Record i = 123 becomes
        // "Hřebík M6x43 pozinkovaný DIN 923".
        t.field("Popis") = std::string(words[i % 10]) + " M" + std::to_string(3 + i % 20) + "x" +
                           std::to_string(10 + i % 90) + " pozinkovaný DIN " +
                           std::to_string(900 + i % 100);
        t.field("Skupina") = 1 + i % 40;
        t.field("Zkrat") = "ZB" + std::to_string(100000 + i);
        t.field("MJ") = units[i % 4];
        t.field("UzivCode") = std::to_string(100000 + i % 900000).substr(0, 6);
        // 7 shares no factor with 100,000, so the catalogue numbers are all different but not in
        // rising order. The product stays below 700,000 and fits an int.
        t.field("Katalog") = "KAT-" + std::to_string(i * 7 % 100000);
        // The sum has ten digits and still fits an int, so with the prefix each code is 13
        // characters long.
        t.field("BarCode") = "859" + std::to_string(1000000000 + i);
        t.field("DruhZas") = "Z";
        t.field("NakDPH") = 12.5 + (i % 1000) / 100.0;
        t.field("ProdDPH") = 19.9 + (i % 1000) / 50.0;
        t.field("Zasoba") = static_cast<double>(i % 250);
        t.field("TypKarty") = 1;
        t.field("RozdilZas") = 0.0;
        // One record in ten gets a note, 10,000 in all; the others leave the field unset.
        if (i % 10 == 0) {
            t.field("Pozn") = "Skladovat v suchu.\r\nNeprodávat jednotlivě.";
        }
        t.field("BCTyp") = "E";
        t.field("TypZarDoby") = "M";
        t.field("ZarDoba") = 24;
        t.field("DesMist") = 2;
        t.field("Hmotnost") = 0.015 * (1 + i % 7);
        t.field("Objem") = 0.0;
        t.field("Zkratka0") = "Základní";
        t.field("SDPH0") = true;
        t.field("Zaok0") = "0";
        t.field("Mena0") = "Kč";
        t.field("SpusobZao0") = "M";
        // Level 0 has its fields set above because its texts differ; levels 1 to 3 share one
        // pattern.
        for (int level = 1; level <= 3; ++level) {
            const std::string n = std::to_string(level);
            t.field("Zkratka" + n) = "Hladina " + n;
            t.field("SDPH" + n) = true;
            t.field("Zaok" + n) = "0";
            t.field("Mena" + n) = "Kč";
            t.field("SpusobZao" + n) = "M";
        }
        // Prices are set for all ten levels, "Cena01" to "Cena91". For i = 0 they run from 19.9 to
        // 28.9.
        for (int level = 0; level <= 9; ++level) {
            t.field("Cena" + std::to_string(level) + "1") = 19.9 + level + (i % 100) / 10.0;
        }
        t.field("ProcSlevNe") = false;
        t.field("PoslNC") = 10.25;
        t.post();
    }
    return t;
}

// The folder has a fixed name and may already exist, which create_directories accepts. The save
// and the load benchmark write the same file in it.
fs::path benchFolder() {
    const fs::path dir = fs::temp_directory_path() / "velorin-memtable-bench";
    fs::create_directories(dir);
    return dir;
}

// Call it after the timed loop, with the file already written. The archive is packed from this one
// file, so the first member is the one whose compressed size counts.
void setSizes(benchmark::State& state, const fs::path& file) {
    const fs::path zip = file.parent_path() / "ImpZas.zip";
    TransferArchive::pack(zip, {file});
    const TransferArchive archive(zip);
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    state.counters["zip9_bytes"] = static_cast<double>(archive.members().front().compressedSize);
}

// Heap bytes in use (glibc).
double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

void BM_FillStockItems(benchmark::State& state) {
    double bytesPerRecord = 0;
    for (auto _ : state) {
        // The table of the previous iteration is destroyed at the end of the loop body, so the
        // difference covers just the new one. The figure reported is that of the last iteration.
        const double before = heapInUse();
        const MemTable table = makeStockItems();
        bytesPerRecord = (heapInUse() - before) / kRecords;
        benchmark::DoNotOptimize(table.recordCount());
    }
    // This flag multiplies the value by the iterations and divides by the time: 100,000 records at
    // 0.5 s per iteration show as 200,000 per second.
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["memory_per_record"] = bytesPerRecord;
}

// Every field of every record read by its index, as the importing side reads them.
void BM_ReadStockItems(benchmark::State& state) {
    // Built before the loop, so filling the table does not count as reading.
    const MemTable table = makeStockItems();
    for (auto _ : state) {
        for (const Record& record : table.records()) {
            for (std::size_t f = 0; f < table.fieldCount(); ++f) {
                const FieldValue value = record.value(f);
                // Nothing else uses the value, so without this the compiler could drop the reads
                // being measured.
                benchmark::DoNotOptimize(value);
            }
        }
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveStockItems(benchmark::State& state) {
    const MemTable table = makeStockItems();
    const fs::path file = benchFolder() / "ImpZas.dat";
    for (auto _ : state) {
        table.saveToFile(file);
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    // Runs after the loop and measures the file the last iteration left.
    setSizes(state, file);
}

void BM_LoadStockItems(benchmark::State& state) {
    const fs::path file = benchFolder() / "ImpZas.dat";
    // The benchmark writes its own input, so it also works when a filter leaves the save benchmark
    // out.
    makeStockItems().saveToFile(file);
    // The empty table comes from the same definition that makeStockItems uses, so its fields match
    // those in the file. It is reused for every load.
    MemTable table = transfer::centralToShop::expZas().create();
    for (auto _ : state) {
        table.loadFromFile(file);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    setSizes(state, file);
}

// The same without the disk: encoding and checking decoding alone.
void BM_EncodeStockItems(benchmark::State& state) {
    const MemTable table = makeStockItems();
    for (auto _ : state) {
        // Keeps the returned buffer alive for the compiler, which might otherwise remove encoding
        // whose result is unused.
        benchmark::DoNotOptimize(table.saveToBuffer());
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeStockItems(benchmark::State& state) {
    // Encoded once before the loop; each iteration decodes the same bytes.
    const std::string bytes = makeStockItems().saveToBuffer();
    MemTable table = transfer::centralToShop::expZas().create();
    for (auto _ : state) {
        table.loadFromBuffer(bytes);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Wall time is used throughout, since CPU time would leave out the waiting for the disk in the
// save and load runs.
BENCHMARK(BM_FillStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadStockItems)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
