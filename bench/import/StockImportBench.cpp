// Cost of the shop's stock import (constants, stores, the stock items of N
// cards on 3 stores with their cards, the snapshot of every touched table and
// the reconciliation documents of the changed quantities) on a shop that
// already holds the same items, half of them with another quantity, beside
// the limit on this machine: one transaction of the sqlite3 C API that
// upserts the same rows into the same table files (items by store and card,
// cards by number). The central's file is written into the shop's temporary
// folder first (its own phase); the import loads it as the bridge does.
// Each phase runs as a child process so its wall time and peak memory are
// its own; the limit runs on a copy of the agenda as it was before the import.
//
//   stock_import_bench [--cards N ...] [--keep DIR]
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SilentUserInterface.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/table/TableFileWriter.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Reporter.h"
#include "money/TableFile.h"
#include "money/installation/Installation.h"
#include "shop/import/CentralFileTables.h"
#include "shop/import/StockImport.h"

namespace fs = std::filesystem;
using namespace velorin;

namespace {

using bench::ChildResult;
using bench::runChild;

// The store numbers run from 1 to kStores. forEachItem uses the same constant, so no item refers
// to a store that writeFile has not written.
constexpr int kStores = 3;

fs::path agendaOf(const fs::path& dir) {
    return dir / "prog" / "DATA" / "AGENDA.PRO";
}
fs::path tempOf(const fs::path& dir) {
    return dir / "Temp";
}

// The synthetic central's stock item of `card` (1..N) in `store` in round 1
// (what the shop holds) or 2 (the measured file): every second item
// changes, half of those up, half down.
struct Item {
    int card = 0;
    int store = 0;
    double quantity = 0;
    std::string name, shortName;
    double price = 0;
};

// The result depends on the arguments alone, so the written file and the limit get identical rows
// without sharing any data. Card 3 in store 1 has the sum 4: quantity 14 in round 1 and 17 in
// round 2. Card 4 in store 2 has the sum 6: 16, then 15. Card 1 in store 2 has the sum 3 and keeps
// 13.
Item itemOf(int card, int store, int round) {
    Item item;
    item.card = card;
    item.store = store;
    // The starting quantity lies between 10 and 59, so taking 1 off in round 2 leaves at least 9
    // and no item goes negative.
    item.quantity = 10 + (card + store) % 50;
    if (round == 2 && (card + store) % 4 == 0)
        item.quantity += 3;
    else if (round == 2 && (card + store) % 4 == 2)
        item.quantity -= 1;
    item.name = "Zboží " + std::to_string(card);
    item.shortName = "Z" + std::to_string(card);
    item.price = 10.0 + card % 1000;
    return item;
}

// The stores a card is kept in: one for every card, a second for every other
// card (1.5 items a card, as a chain's central of 3 stores has about).
template <typename Visit>
void forEachItem(int cards, int round, Visit visit) {
    // Cards come in ascending order and the items of one card directly after each other. 10,000
    // cards give 15,000 items.
    for (int card = 1; card <= cards; ++card) {
        // Card 1 goes to store 2, card 2 to store 3 and card 3 to store 1, which spreads the cards
        // evenly.
        const int first = 1 + card % kStores;
        visit(itemOf(card, first, round));
        // The second store is the next one, wrapping from 3 to 1, so it always differs from the
        // first. Card 2 is kept in stores 3 and 1, and the pair of store and card stays unique.
        if (card % 2 == 0)
            visit(itemOf(card, 1 + (first % kStores), round));
    }
}

// Writes the central's file of N cards into the temporary folder: the
// stores whole, the stock items a piece at a time, the other tables empty.
int writeFile(const fs::path& dir, int cards, int round) {
    // Only the store and the item tables get rows. The round changes nothing but the item
    // quantities.
    transfer::CentralToShopTables tables;
    for (int store = 1; store <= kStores; ++store) {
        MemTable& t = tables.mtExpSkl;
        t.append();
        t.field("IDSkladu") = store;
        t.field("Nazev") = "Sklad " + std::to_string(store);
        t.field("KodSkladu") = "S" + std::to_string(store);
        t.field("Minus") = false;
        t.field("Neupoz") = false;
        t.field("VyberCen") = "P";
        t.field("VyberDod") = "F";
        t.field("Zpusob") = "A";
        t.field("ProdCenyD") = true;
        t.field("Prepocet") = "N";
        t.field("TypSkladu") = false;
        t.field("ProdejCeni") = true;
        t.field("Slave") = 0;
        t.field("SlaveMask") = 0;
        t.post();
    }
    // The declaration is compared by address in the loop below to leave out the item table, whose
    // file is written by the TableFileWriter instead.
    const auto& zas = transfer::centralToShop::expZas();
    for (const auto& [table, declaration] : tables.inSaveOrder())
        if (declaration != &zas)
            table->saveToFile(tempOf(dir) / declaration->fileName);
    MemTable& t = tables.mtExpZas;
    // The writer takes the layout of the same table that is filled below, so the file's columns
    // and the rows handed over agree.
    TableFileWriter writer(tempOf(dir) / zas.fileName, t.layout());
    forEachItem(cards, round, [&](const Item& item) {
        t.append();
        t.field("Cislo") = item.card;
        t.field("Sklad") = item.store;
        t.field("Popis") = item.name;
        t.field("Skupina") = 1;
        t.field("Zkrat") = item.shortName;
        t.field("MJ") = "ks";
        t.field("DruhZas") = "Z";
        t.field("NakDPH") = 21.0;
        t.field("ProdDPH") = 21.0;
        t.field("Zasoba") = item.quantity;
        t.field("TypKarty") = 1;
        t.field("RozdilZas") = 0.0;
        t.field("DesMist") = 2;
        t.field("Zkratka0") = "MO";
        t.field("Cena01") = item.price;
        t.post();
        // Rows are passed on as soon as 1024 have gathered, so the item table does not grow with
        // the number of cards. Nothing in this loop empties t; the count starts again only because
        // write takes the rows over.
        if (t.recordCount() >= 1024)
            writer.write(t);
    });
    // Writes the rest that never reached 1024. Of 15,000 items, 14 full pieces take 14,336 and 664
    // are left for this call, which must come before finish.
    writer.write(t);
    writer.finish();
    return 0;
}

// The folder is wiped first, so a run into a folder kept from earlier starts from an empty shop.
// The installation has to exist before the agenda is created in it, as both use the same program
// folder.
int prepare(const fs::path& dir) {
    fs::remove_all(dir);
    money::initInstallation({dir / "prog", "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = dir / "prog";
    options.code = "PRO";
    options.name = "Prodejna";
    // runImport opens ROK.2026, so the year created here and the folder name there have to change
    // together.
    options.years = {"2026"};
    options.shop = true;
    money::createAgenda(options);
    fs::create_directories(tempOf(dir));
    IniFile descriptor(tempOf(dir) / "Prenos.def", RegionalFormats::czech());
    descriptor.WriteString("MAIN", "Typ", "CEN>PROD");
    descriptor.WriteString("Global", "Účetní rok", "2026");
    descriptor.WriteString("Global", "Kód měny", "CZK");
    descriptor.WriteString("Export/Import", "Číslo slave", "1");
    return 0;
}

// Used for both rounds: round 1 fills the empty shop before the measurement, round 2 is the
// measured import.
int runImport(const fs::path& dir, int round) {
    bench::SilentUserInterface ui;
    Reporter reporter(dir / "VlrPLog.txt", ui);
    reporter.setAutomaticMode(true);
    shop::StockImportOptions options;
    options.agendaFolder = agendaOf(dir).string() + "/";
    options.yearFolder = (agendaOf(dir) / "ROK.2026").string() + "/";
    options.tempFolder = tempOf(dir);
    options.settingsFile = agendaOf(dir) / "VlrPSet.ini";
    options.formats = RegionalFormats::czech();
    shop::CentralFileValues& file = options.file;
    // The round doubles as the transfer number, so the measured import carries number 2 and
    // follows number 1 already taken in by the shop.
    file.transferNumber = round;
    file.transferDate = *DateNumbers::fromDate(2026, 12, 14);
    file.shopId = 1;
    file.shopName = "Prodejna";
    file.centralGuid = "{11111111-2222-3333-4444-555555555555}";
    transfer::CentralToShopTables tables;
    // Loading happens in the measured child too, so its time and memory count towards the import.
    // On failure the text goes to stderr and the exit code is 1.
    if (const OutcomeText loaded = shop::LoadCentralFileTables(options.tempFolder, tables);
        failed(loaded)) {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    MoneyTableSet money(4);
    shop::StockImport import;
    if (failed(import.Run(options, tables, money, reporter))) {
        std::cerr << reporter.logText() << "\n";
        return 1;
    }
    return 0;
}

// The limit: one transaction per table file, each row an UPDATE of its key
// and an INSERT when there was none.
class Upsert {
  public:
    // Opens the table file, prepares both statements and leaves a transaction open until commit is
    // called. A file that can't be opened ends the whole child process with code 1.
    Upsert(const fs::path& table, std::vector<std::string> keys, std::vector<std::string> values)
        : keys_(std::move(keys)), values_(std::move(values)) {
        int status = 0;
        // Opening also supplies schema_, which column() searches. It therefore has to come before
        // any SQL text is put together.
        db_ = money::tablefile::openDatabase(money::tablefile::resolvePath(table.string()), status,
                                             schema_);
        if (!db_) {
            std::cerr << "cannot open " << table << " (" << status << ")\n";
            std::exit(1);
        }
        // Builds the lists for both statements. With the key Cislo and the values Cislo and Popis,
        // in columns a and b, the texts are "UPDATE records SET a = ?, b = ? WHERE a = ?" and
        // "INSERT INTO records(a, b) VALUES (?, ?)". The order of values_ and keys_ fixes the
        // parameter numbers that Binder counts on.
        std::string set, where, columns, params;
        for (const std::string& name : values_) {
            set += (set.empty() ? "" : ", ") + column(name) + " = ?";
            columns += (columns.empty() ? "" : ", ") + column(name);
            params += params.empty() ? "?" : ", ?";
        }
        for (const std::string& name : keys_)
            where += (where.empty() ? "" : " AND ") + column(name) + " = ?";
        update_ = prepare("UPDATE records SET " + set + " WHERE " + where);
        insert_ = prepare("INSERT INTO records(" + columns + ") VALUES (" + params + ")");
        // Without an explicit transaction SQLite would commit after each statement, and the limit
        // would measure those commits rather than the writing of rows.
        exec("BEGIN");
    }
    sqlite3_stmt* update() { return update_.get(); }
    sqlite3_stmt* insert() { return insert_.get(); }
    int keyCount() const { return static_cast<int>(keys_.size()); }
    // Binder::key needs this number to find the first parameter after the values.
    int valueCount() const { return static_cast<int>(values_.size()); }
    // Expects all parameters of both statements to be bound for the current row, since it is not
    // known beforehand which of them will take effect.
    void run() {
        check(sqlite3_step(update_.get()), SQLITE_DONE);
        // A statement has to be reset before its parameters can be bound again for the next row.
        sqlite3_reset(update_.get());
        // SQLite counts the rows an UPDATE matched, even when the new values equal the old ones.
        // Zero therefore means that the key is absent, not that nothing differed.
        if (sqlite3_changes(db_.get()) == 0) {
            check(sqlite3_step(insert_.get()), SQLITE_DONE);
            sqlite3_reset(insert_.get());
        }
    }
    // Has to be called once after the last row; closing the database with the transaction still
    // open would roll everything back.
    void commit() { exec("COMMIT"); }

  private:
    // The columns in the file are named by position, so a field name is first looked up in the
    // schema and its index gives the column. An unknown name ends the process, so a misspelt field
    // can't quietly drop out of the measurement.
    std::string column(const std::string& name) const {
        for (std::size_t i = 0; i < schema_.size(); ++i)
            if (schema_[i].name == name)
                return money::tablefile::columnName(static_cast<int>(i));
        std::cerr << "no field " << name << "\n";
        std::exit(1);
    }
    // The returned handle owns the statement. A text SQLite rejects ends the process with its
    // message.
    money::StatementHandle prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(db_.get()) << "\n";
            std::exit(1);
        }
        return money::StatementHandle(statement);
    }
    void exec(const char* sql) { check(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr)); }
    // The expected code is a parameter because a finished step reports SQLITE_DONE, while
    // sqlite3_exec reports SQLITE_OK. Any other result ends the process, and the open transaction
    // is not committed.
    void check(int rc, int expected = SQLITE_OK) {
        if (rc != expected) {
            std::cerr << sqlite3_errmsg(db_.get()) << "\n";
            std::exit(1);
        }
    }

    std::vector<std::string> keys_, values_;
    money::TableSchema schema_;
    // Members are destroyed in reverse order, so the statements declared below go before the
    // connection they belong to.
    money::DatabaseHandle db_;
    money::StatementHandle update_, insert_;
};

// Binds the values of one row to both statements: the update takes the
// values, then the keys; the insert takes the values.
struct Binder {
    // Make a new Binder for each row, so that the position starts from 0 again. The calls must
    // follow the order of the value list given to Upsert.
    Upsert& upsert;
    int position = 0;
    void text(const std::string& value) {
        ++position;
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so value may go away before
        // the statement is run.
        sqlite3_bind_text(upsert.update(), position, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert.insert(), position, value.c_str(), -1, SQLITE_TRANSIENT);
    }
    void integer(int value) {
        // Parameters in SQLite are numbered from 1, so the counter is raised before it is used.
        ++position;
        sqlite3_bind_int(upsert.update(), position, value);
        sqlite3_bind_int(upsert.insert(), position, value);
    }
    void real(double value) {
        ++position;
        sqlite3_bind_double(upsert.update(), position, value);
        sqlite3_bind_double(upsert.insert(), position, value);
    }
    // Keys follow the values and exist in the update only. The stock table has 12 values, so its
    // keys 0 and 1 are parameters 13 and 14; the card table has 7, so its key is parameter 8.
    void key(int index, int value) {
        sqlite3_bind_int(upsert.update(), upsert.valueCount() + index + 1, value);
    }
};

int limit(const fs::path& dir, int cards) {
    // The keys are listed among the values as well, because an INSERT takes the values alone and
    // would otherwise leave store and card number unset.
    Upsert stock(agendaOf(dir) / "SKSEZZAS", {"Sklad", "Cislo"},
                 {"Sklad", "Cislo", "Skupina", "Druh zas.", "Zásoba", "Popis", "Zkrat", "MJ",
                  "NakDPH", "ProdDPH", "Zkratka0", "Cena01"});
    Upsert cardTable(agendaOf(dir) / "SKKMKART", {"Cislo"},
                     {"Cislo", "Popis", "Zkrat", "MJ", "DesMist", "SDPH Nákup", "SDPH Prod."});
    // Round 2 yields the same items as the measured file, generated on the fly instead of read
    // from disk.
    forEachItem(cards, 2, [&](const Item& item) {
        Binder s{stock};
        // From here to the price, the twelve calls follow the value list of stock one by one.
        // Moving a call or a name in only one of the two places puts values into the wrong
        // columns.
        s.integer(item.store);
        s.integer(item.card);
        s.integer(1);
        s.text("Z");
        s.real(item.quantity);
        s.text(item.name);
        s.text(item.shortName);
        s.text("ks");
        s.real(21.0);
        s.real(21.0);
        s.text("MO");
        s.real(item.price);
        s.key(0, item.store);
        s.key(1, item.card);
        stock.run();
        // A card kept in two stores passes here twice with the same values; the second time the
        // UPDATE finds its row.
        Binder c{cardTable};
        c.integer(item.card);
        c.text(item.name);
        c.text(item.shortName);
        c.text("ks");
        c.integer(2);
        c.real(21.0);
        c.real(21.0);
        c.key(0, item.card);
        cardTable.run();
    });
    // The two files are separate databases, each with its own transaction, so each needs its own
    // commit.
    stock.commit();
    cardTable.commit();
    return 0;
}

struct Row {
    int cards = 0;
    ChildResult ours;
    ChildResult limit;
};

// The child results are in KiB; 2048 gives 2.0 MiB.
double mib(long kib) {
    return kib / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program starts itself again for each phase, with the phase name as first argument. The
    // path from /proc holds whatever the current folder is, but exists on Linux only.
    const std::string self = fs::canonical("/proc/self/exe").string();
    // The phases are told apart by the first argument and a minimum argument count. Anything that
    // matches none of them falls through to the driver below.
    if (argc >= 3 && std::string(argv[1]) == "prepare")
        return prepare(argv[2]);
    if (argc >= 5 && std::string(argv[1]) == "write")
        return writeFile(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc >= 4 && std::string(argv[1]) == "import")
        return runImport(argv[2], std::atoi(argv[3]));
    if (argc >= 4 && std::string(argv[1]) == "limit")
        return limit(argv[2], std::atoi(argv[3]));

    std::vector<int> sizes;
    // The random suffix keeps the folders of runs going on at the same time apart.
    fs::path base = fs::temp_directory_path() /
                    ("vlr-stock-import-bench-" + std::to_string(std::random_device()()));
    bool keep = false;
    // Options are read in pairs of name and value, so several sizes need --cards repeated:
    // "--cards 10000 --cards 50000". A last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--cards")
            sizes.push_back(std::atoi(argv[i + 1]));
        else if (option == "--keep")
            base = argv[i + 1], keep = true;
    }
    if (sizes.empty())
        sizes = {10000, 100000};

    std::vector<Row> rows;
    for (int cards : sizes) {
        const std::string n = std::to_string(cards);
        const fs::path dir = base / n;
        const fs::path limitDir = base / (n + "-limit");
        std::cerr << "preparing a shop with the items of " << cards << " cards ...\n";
        // The order matters: the round 1 file must be imported before round 2 is written over it
        // in the same temporary folder. Afterwards the shop holds round 1 and the file holds round
        // 2.
        runChild({self, "prepare", dir.string()});
        runChild({self, "write", dir.string(), n, "1"});
        runChild({self, "import", dir.string(), "1"});
        runChild({self, "write", dir.string(), n, "2"});
        // The copy has to be taken before the measured import, or the limit would update rows that
        // already have their new quantities. A folder left from a kept run is removed first, since
        // fs::copy fails on files that already exist.
        fs::remove_all(limitDir);
        fs::copy(dir, limitDir, fs::copy_options::recursive);
        Row row;
        row.cards = cards;
        std::cerr << "importing ...\n";
        row.ours = runChild({self, "import", dir.string(), "2"});
        std::cerr << "limit ...\n";
        row.limit = runChild({self, "limit", limitDir.string(), n});
        rows.push_back(row);
        // Deleting after each size means that the disk holds the shop and its copy for one size at
        // a time.
        if (!keep) {
            fs::remove_all(dir);
            fs::remove_all(limitDir);
        }
    }

    std::printf("\n%9s | %-36s | %-24s | %6s | %6s\n", "cards",
                "import (all steps): resident, anon", "limit (sqlite3 upsert)", "ratio", "CPU");
    for (const Row& r : rows)
        std::printf("%9d | %7.2f s %9.1f MiB %9.1f MiB | %7.2f s %9.1f MiB | %5.2fx | %5.2fx\n",
                    r.cards, r.ours.seconds, mib(r.ours.peakKiB), mib(r.ours.peakAnonKiB),
                    r.limit.seconds, mib(r.limit.peakKiB), r.ours.seconds / r.limit.seconds,
                    r.ours.cpuSeconds / r.limit.cpuSeconds);
    // Compares the first and last sizes as given. From 10,000 to 100,000 cards the card factor is
    // 10.0x, and a time factor near it means that the cost grows in proportion.
    if (rows.size() >= 2) {
        const Row& a = rows.front();
        const Row& b = rows.back();
        std::printf(
            "\ngrowth %d -> %d cards: time %.2fx (CPU %.2fx), resident %.2fx, anonymous %.2fx; "
            "limit %.2fx (cards %.1fx)\n",
            a.cards, b.cards, b.ours.seconds / a.ours.seconds,
            b.ours.cpuSeconds / a.ours.cpuSeconds, double(b.ours.peakKiB) / a.ours.peakKiB,
            double(b.ours.peakAnonKiB) / a.ours.peakAnonKiB, b.limit.seconds / a.limit.seconds,
            double(b.cards) / a.cards);
    }
    if (!keep)
        fs::remove_all(base);
    return 0;
}
