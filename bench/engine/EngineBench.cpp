// Speed of the table engine on a stock-item table of 100,000 records: append+post,
// seek by key and a walk in index order, each beside the same work done directly
// with the sqlite3 C API on the same kind of file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "accounting/ReadSnapshot.h"
#include "accounting/TBFTable.h"
#include "common/text/TextCase.h"
#include "money/TableCreation.h"

using namespace money;
namespace fs = std::filesystem;

namespace {

// Together they give stores 1 to 10 with item numbers 1 to 10,000 in each, so every pair of store
// and number occurs exactly once.
constexpr int kRecords = 100000;
constexpr int kStores = 10;

// The stock-item table with the fields the stock export reads.
TableSchema stockItemSchema() {
    // The order of the fields is fixed by position elsewhere: fillEngine indexes the schema, and
    // the direct runs use column numbers. These 18 fields take positions 0 to 17; inserting one
    // would shift all that follow.
    TableSchema s = {
        {"Sklad", FieldType::Integer, 0},    {"Cislo", FieldType::Integer, 0},
        {"Popis", FieldType::Text, 50},      {"Skupina", FieldType::Integer, 0},
        {"Zkrat", FieldType::Text, 20},      {"MJ", FieldType::Text, 10},
        {"UzivCode", FieldType::Text, 6},    {"Katalog", FieldType::Text, 20},
        {"BarCode", FieldType::Text, 20},    {"Druh zas.", FieldType::Text, 1},
        {"NakDPH", FieldType::Float, 0},     {"ProdDPH", FieldType::Float, 0},
        {"Zásoba", FieldType::Float, 0},     {"Pozn", FieldType::Memo, 0},
        {"Posl.N.Cen", FieldType::Float, 0}, {"ProcSlevNe", FieldType::Boolean, 0},
        {"PlatnoDo", FieldType::Date, 0},    {"GUID", FieldType::Guid, 0},
    };
    // The second string is the text width, or "b" for a boolean family.
    const char* families[][2] = {
        {"Zkratka", "10"}, {"SDPH", "b"}, {"Zaok", "1"}, {"Mena", "4"}, {"SpusobZao", "1"}};
    // The ten fields of a family lie side by side, so field n is the family's start plus n:
    // Zkratka from 18, SDPH from 28, Zaok from 38, Mena from 48, SpusobZao from 58.
    for (const auto& family : families)
        for (int n = 0; n <= 9; ++n) {
            std::string name = family[0] + std::to_string(n);
            if (family[1][0] == 'b')
                s.push_back({name, FieldType::Boolean, 0});
            else
                s.push_back({name, FieldType::Text, std::stoi(family[1])});
        }
    // Cena01 to Cena91 take positions 68 to 77, which makes 78 fields in all.
    for (int n = 0; n <= 9; ++n)
        s.push_back({"Cena" + std::to_string(n) + "1", FieldType::Float, 0});
    return s;
}

// The values of record k (same for the engine and the direct runs).
struct ItemValues {
    int sklad, cislo;
    std::string popis;
    double zasoba;
};
ItemValues itemValues(int k) {
    // Record 12345 gets store 6, number 1235 and a stock of 26 (12345 % 97). Seeks recompute the
    // key from k in this way, so they need no list of the keys written.
    return {1 + k % kStores, 1 + k / kStores, "Zboží č. " + std::to_string(k) + " – šroubek",
            static_cast<double>(k % 97)};
}

// Record numbers in a shuffled order, as stock items arrive in practice.
const std::vector<int>& insertionOrder() {
    // Built once, on the first call, and shuffled with a fixed seed, so the engine and the direct
    // runs insert the same records in the same order.
    static const std::vector<int> order = [] {
        std::vector<int> v(kRecords);
        for (int i = 0; i < kRecords; ++i) v[i] = i;
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
        return v;
    }();
    return order;
}

// The random number in the name gives each run of the program a folder of its own. It is created
// on the first call, and main deletes it.
fs::path benchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() /
                     ("velorin-engine-bench-" + std::to_string(std::random_device()()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Leaves the new record unposted; the caller must call Post. Fields are set by name, so finding
// them is part of the engine's measured time.
void fillEngine(TBFTable& t, int k, const TableSchema& schema) {
    ItemValues v = itemValues(k);
    t.Append();
    t.SetFieldValue("Sklad", v.sklad);
    t.SetFieldValue("Cislo", v.cislo);
    t.SetFieldValue("Popis", v.popis);
    t.SetFieldValue("Zásoba", v.zasoba);
    t.SetFieldValue("MJ", "ks");
    t.SetFieldValue("Druh zas.", "Z");
    for (int n = 0; n <= 9; ++n) {
        // The positions are those of stockItemSchema: 18, 48 and 68 are where the families
        // Zkratka, Mena and Cena begin.
        t.SetFieldValue(schema[18 + n].name, "HL" + std::to_string(n));  // Zkratka n
        t.SetFieldValue(schema[48 + n].name, "CZK");                     // Mena n
        t.SetFieldValue(schema[68 + n].name, 10.0 * n + v.zasoba);       // Cena n1
    }
}

int collate(void*, int la, const void* a, int lb, const void* b) {
    // SQLite passes lengths and does not promise a terminating zero, hence the views built from
    // pointer and length.
    return velorin::compareNoCase(std::string_view(static_cast<const char*>(a), la),
                                  std::string_view(static_cast<const char*>(b), lb));
}

sqlite3* openDirect(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A collation belongs to the connection, not to the file, so it is registered on each open,
    // before any statement that might need it is prepared.
    sqlite3_create_collation_v2(db, "VLRNOCASE", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_busy_timeout(db, 10000);
    // With WAL and synchronous=NORMAL a commit does not wait for the disk each time, which weighs
    // heavily on the runs with one transaction per insert. The mapping is 256 MiB; the negative
    // cache size counts KiB, so 32 MiB.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                 "PRAGMA mmap_size=268435456; PRAGMA cache_size=-32768",
                 nullptr, nullptr, nullptr);
    return db;
}

// ------------------------------------------------------------------ append + post

// Argument 1: all Posts in one batch (as a tool writing sample data does).
void BM_AppendPost_Engine(benchmark::State& state) {
    const TableSchema schema = stockItemSchema();
    for (auto _ : state) {
        // Creating the file, opening it and setting the index lie inside the timed loop, as the
        // corresponding steps do in the direct run.
        std::string path = (benchDir() / "APPEND.DAT").string();
        CreateTableFile(path, schema);
        auto t = CreateTBFTable();
        t->Open(path);
        // Chosen before the first Post, just as insertDirect creates its index before the first
        // insert, so that both sides pay for index upkeep record by record.
        t->SetIndex("Sklad+Cislo");
        if (state.range(0))
            t->BeginBatch();
        for (int k : insertionOrder()) {
            fillEngine(*t, k, schema);
            // Marks the whole run as failed but does not leave the inner loop; the remaining
            // records are still tried.
            if (t->Post() != kStatusOk)
                state.SkipWithError("Post failed");
        }
        if (state.range(0))
            t->CommitBatch();
    }
    // One iteration writes all the records, so the reported rate is records per second, not
    // passes.
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Inserts all records with plain SQL into a file laid out as the engine's, with
// the engine's index on "Sklad+Cislo". Returns false when an insert failed.
bool insertDirect(sqlite3* db, const TableSchema& schema) {
    sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS ix_0_1 ON records(c0, c1)", nullptr, nullptr,
                 nullptr);
    std::string sql = "INSERT INTO records VALUES(";
    // One placeholder per schema field, 78 in all; without a column list the count must match the
    // table's columns.
    for (std::size_t i = 0; i < schema.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // Bound below with SQLITE_STATIC, which makes SQLite keep the pointer instead of a copy, so
    // these strings must stay unchanged until the last step.
    std::vector<std::string> zkratky;
    for (int n = 0; n <= 9; ++n) zkratky.push_back("HL" + std::to_string(n));
    static const char kNullGuid[16] = {};
    bool ok = true;
    for (int k : insertionOrder()) {
        ItemValues v = itemValues(k);
        // First gives every column an empty or zero value, then the lines below bind the filled
        // ones again; the later binding wins. Parameters count from 1, hence the + 1.
        for (std::size_t i = 0; i < schema.size(); ++i) {
            int p = static_cast<int>(i) + 1;
            switch (schema[i].type) {
                case FieldType::Text:
                case FieldType::Memo:
                    sqlite3_bind_text(st, p, "", 0, SQLITE_STATIC);
                    break;
                case FieldType::Guid:
                    sqlite3_bind_blob(st, p, kNullGuid, 16, SQLITE_STATIC);
                    break;
                case FieldType::Float:
                case FieldType::Date:
                    sqlite3_bind_double(st, p, 0);
                    break;
                default:
                    // Integers and booleans.
                    sqlite3_bind_int(st, p, 0);
            }
        }
        sqlite3_bind_int(st, 1, v.sklad);
        sqlite3_bind_int(st, 2, v.cislo);
        // Copied by SQLite, because v ends with this round while a binding outlives sqlite3_reset.
        sqlite3_bind_text(st, 3, v.popis.data(), static_cast<int>(v.popis.size()),
                          SQLITE_TRANSIENT);
        // Parameter numbers are one above the schema positions: Zásoba at 12 is 13, MJ at 5 is 6,
        // and the families start at 19, 49 and 69.
        sqlite3_bind_double(st, 13, v.zasoba);
        sqlite3_bind_text(st, 6, "ks", 2, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, "Z", 1, SQLITE_STATIC);
        for (int n = 0; n <= 9; ++n) {
            sqlite3_bind_text(st, 19 + n, zkratky[n].data(), static_cast<int>(zkratky[n].size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(st, 49 + n, "CZK", 3, SQLITE_STATIC);
            sqlite3_bind_double(st, 69 + n, 10.0 * n + v.zasoba);
        }
        // After the first failure the short circuit skips all further steps, and the function
        // returns false.
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        // Without the reset, binding the next record's values would be refused as misuse.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
}

// Each insert is its own transaction, as each Post is (argument 1: one transaction).
void BM_AppendPost_Direct(benchmark::State& state) {
    const TableSchema schema = stockItemSchema();
    for (auto _ : state) {
        std::string path = (benchDir() / "APPEND-DIRECT.DAT").string();
        CreateTableFile(path, schema);
        sqlite3* db = openDirect(path);
        if (state.range(0))
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (!insertDirect(db, schema))
            state.SkipWithError("insert failed");
        // The commit is inside the timed loop, as CommitBatch is in the engine's run.
        if (state.range(0))
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The shared 100,000-record table that the seek and walk runs read, built once
// in one transaction (how it was written does not matter to the readers).
std::string sharedTable() {
    // Built on the first call and then reused. The readers call it before their timed loops, so
    // its cost does not enter their results. insertDirect also creates the index that they use.
    static const std::string file = [] {
        std::string path = (benchDir() / "SKSEZZAS.DAT").string();
        const TableSchema schema = stockItemSchema();
        CreateTableFile(path, schema);
        sqlite3* db = openDirect(path);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        insertDirect(db, schema);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }();
    return file;
}

// ------------------------------------------------------------------ seek by key

// Argument 1: every seek inside one read snapshot (one transaction).
void BM_Seek_Engine(benchmark::State& state) {
    auto t = CreateTBFTable();
    t->Open(sharedTable());
    t->SetIndex("Sklad+Cislo");
    // Filled only for argument 1. Declared after the table, so it is destroyed before the table it
    // was made from.
    std::optional<ReadSnapshot> snapshot;
    if (state.range(0) == 1)
        snapshot.emplace(*t);
    // The same seed as in the direct run, so both look up the same sequence of keys.
    std::mt19937 rng(7);
    std::int64_t found = 0;
    for (auto _ : state) {
        int k = static_cast<int>(rng() % kRecords);
        ItemValues v = itemValues(k);
        if (t->SeekTwo(v.sklad, v.cislo) == kStatusFound) {
            benchmark::DoNotOptimize(t->Value("Popis"));
            benchmark::DoNotOptimize(t->Value("Zásoba"));
            ++found;
        }
    }
    // Each k lies below kRecords, so its key exists and every seek must hit; a miss means the
    // times would not be those of successful reads.
    if (found != state.iterations())
        state.SkipWithError("a seek missed");
    state.SetItemsProcessed(state.iterations());
}

void BM_Seek_Direct(benchmark::State& state) {
    sqlite3* db = openDirect(sharedTable());
    sqlite3_stmt* st = nullptr;
    // Columns c2 and c12 are Popis and Zásoba, the two values the engine's run reads.
    sqlite3_prepare_v2(
        db, "SELECT c2, c12 FROM records WHERE c0 = ?1 AND c1 = ?2 ORDER BY rowid LIMIT 1", -1, &st,
        nullptr);
    // A plain BEGIN is deferred: the first SELECT opens the read transaction, which then lasts
    // until the COMMIT after the loop. With argument 0 each lookup has its own.
    if (state.range(0) == 1)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::mt19937 rng(7);
    std::int64_t found = 0;
    for (auto _ : state) {
        int k = static_cast<int>(rng() % kRecords);
        ItemValues v = itemValues(k);
        sqlite3_bind_int(st, 1, v.sklad);
        sqlite3_bind_int(st, 2, v.cislo);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // SQLite's pointer is valid only until the next step or reset, so the text is copied.
            std::string popis(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                              sqlite3_column_bytes(st, 0));
            benchmark::DoNotOptimize(popis);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
            ++found;
        }
        sqlite3_reset(st);
    }
    if (found != state.iterations())
        state.SkipWithError("a seek missed");
    if (state.range(0) == 1)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

// ------------------------------------------------------------------ walk in index order

void BM_Walk_Engine(benchmark::State& state) {
    auto t = CreateTBFTable();
    t->Open(sharedTable());
    t->SetIndex("Sklad+Cislo");
    std::int64_t records = 0;
    for (auto _ : state) {
        // Any status other than kStatusOk ends the walk, the end of the table as well as an error.
        for (int st = t->First(); st == kStatusOk; st = t->Next()) {
            benchmark::DoNotOptimize(t->Value("Cislo"));
            benchmark::DoNotOptimize(t->Value("Popis"));
            benchmark::DoNotOptimize(t->Value("Zásoba"));
            ++records;
        }
    }
    // Counts the records actually visited, since one iteration is a whole walk.
    state.SetItemsProcessed(records);
}

void BM_Walk_Direct(benchmark::State& state) {
    sqlite3* db = openDirect(sharedTable());
    sqlite3_stmt* st = nullptr;
    // An SQLite index entry ends with the rowid, so the index on c0 and c1 already delivers this
    // order without a sort. The leading rowid shifts the columns by one: Cislo is 2, Popis 3,
    // Zásoba 13.
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM records ORDER BY c0, c1, rowid", -1, &st, nullptr);
    std::int64_t records = 0;
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 2));
            std::string popis(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                              sqlite3_column_bytes(st, 3));
            benchmark::DoNotOptimize(popis);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 13));
            ++records;
        }
        // Rewinds the query so that the next iteration walks from the first record again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(records);
}

// One iteration is already 100,000 inserts, so it is not repeated.
BENCHMARK(BM_AppendPost_Engine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPost_Direct)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// A fixed count gives both seek runs the same number of lookups, while the walks below leave the
// count to the library.
BENCHMARK(BM_Seek_Engine)->Arg(0)->Arg(1)->Iterations(kRecords);
BENCHMARK(BM_Seek_Direct)->Arg(0)->Arg(1)->Iterations(kRecords);
BENCHMARK(BM_Walk_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Direct)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code form does not throw, so a file that cannot be deleted does not turn a
    // finished run into a crash.
    fs::remove_all(benchDir(), ec);
    return 0;
}
